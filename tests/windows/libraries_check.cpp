// Runs under wine: the libraries scripts/windows builds for Windows link
// into one static program and work there. SDL opens a hidden window with a
// desktop GL context (what the engine takes on Windows) and the cleared
// colour is read back; zlib, libpng, FreeType, tinyxml2, libsndfile and Box2D
// each do one real thing. Prints one line a library and exits 0 when all
// of them did what they should.
// The program has its own main.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_opengl.h>
#include <box2d/box2d.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <sndfile.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Puts each library through a small task and prints a line with its version or result. The checks
// are independent: each hands its outcome to report, which counts failures here, and a failed one
// does not stop those after it. main runs them in turn, prints the count and turns it into the
// exit status, so a script can go by the status alone.
int g_failures = 0;

void report(const char* name, bool ok, const std::string& detail) {
    std::printf("%s %s: %s\n", ok ? "ok  " : "FAIL", name, detail.c_str());
    if (!ok) {
        ++g_failures;
    }
}

// Needs SDL_SetMainReady to have been called, as SDL's own main is not used. A failure to start
// SDL, to open the window or to make the context is reported under the one name sdl2 with SDL's
// message.
void checkGL() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        report("sdl2", false, SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("check", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // A null window leaves the context null too, so the one test below covers both.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        report("sdl2", false, SDL_GetError());
        return;
    }
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    char detail[256];
    std::snprintf(detail, sizeof detail, "%s, pixel %d,%d,%d", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                  pixel[0], pixel[1], pixel[2]);
    // Green 0.5 scales to 127.5 of 255, which a driver may round either way, so 127 and 128 both
    // pass.
    report("sdl2", pixel[0] == 255 && (pixel[1] == 127 || pixel[1] == 128) && pixel[2] == 0, detail);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

void checkZlibAndPng() {
    std::string text(4000, 'w');
    // compressBound gives the most room the packed bytes can need. compress takes that size as the
    // capacity and puts the real length in its place, which is what uncompress and the printed
    // line use. backSize works in the same way.
    uLongf packedSize = compressBound(text.size());
    std::vector<Bytef> packed(packedSize);
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size());
    std::vector<Bytef> back(text.size());
    uLongf backSize = back.size();
    const bool zok = uncompress(back.data(), &backSize, packed.data(), packedSize) == Z_OK && backSize == text.size() &&
                     std::memcmp(back.data(), text.data(), text.size()) == 0;
    report("zlib", zok, std::string(zlibVersion()) + ", 4000 bytes to " + std::to_string(packedSize));

    png_image image;
    // libpng's simplified API wants the struct zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    // 3 x 2 pixels of 4 bytes make 24. The last two pixels have alpha 4 and 8, so a loss of the
    // alpha channel or a change to colours under low alpha would show in the comparison.
    const unsigned char pixels[24] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 255, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<unsigned char> file(1024);
    png_alloc_size_t fileSize = file.size();
    // fileSize goes in as the buffer's capacity and comes out as the PNG's length. The row stride
    // of 0 stands for tightly packed rows.
    bool pok = png_image_write_to_memory(&image, file.data(), &fileSize, 0, pixels, 0, nullptr) != 0;
    png_image read;
    std::memset(&read, 0, sizeof read);
    read.version = PNG_IMAGE_VERSION;
    unsigned char readBack[24] = {};
    pok = pok && png_image_begin_read_from_memory(&read, file.data(), fileSize) != 0;
    // Beginning the read fills in the format the PNG holds, so the wanted one is set only after it
    // and before the pixels are read.
    read.format = PNG_FORMAT_RGBA;
    pok = pok && png_image_finish_read(&read, nullptr, readBack, 0, nullptr) != 0 && std::memcmp(readBack, pixels, 24) == 0;
    report("libpng", pok, std::string(png_get_libpng_ver(nullptr)) + ", 3x2 written and read back");
}

// The font is optional. With none given, starting the library and reading its version counts as a
// pass, and no glyph is drawn.
void checkFreeType(const char* fontPath) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        report("freetype", false, "no library");
        return;
    }
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    std::string detail = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!fontPath) {
        report("freetype", true, detail + " (no font given)");
    } else if (FT_New_Face(library, fontPath, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, 24) != 0 ||
               FT_Load_Char(face, 'A', FT_LOAD_RENDER) != 0) {
        report("freetype", false, detail + ", cannot render 'A' from " + fontPath);
    } else {
        // 'A' has ink, so an empty bitmap means that rendering did not work even though the calls
        // succeeded.
        const bool ok = face->glyph->bitmap.width > 0 && face->glyph->bitmap.rows > 0;
        report("freetype", ok, detail + ", 'A' " + std::to_string(face->glyph->bitmap.width) + "x" +
                                   std::to_string(face->glyph->bitmap.rows) + " from " + face->family_name);
    }
    // The face stays null when no font was given or it could not be opened. It is released before
    // the library it belongs to.
    if (face) {
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

void checkTinyxml2() {
    tinyxml2::XMLDocument doc;
    // The elements are looked up only after a successful parse, as && stops at the first false.
    // The walk relies on the literal holding each of them.
    const bool ok = doc.Parse("<plist><dict><key>a</key><integer>7</integer></dict></plist>") == tinyxml2::XML_SUCCESS &&
                    doc.RootElement()->FirstChildElement("dict")->FirstChildElement("integer")->IntText() == 7;
    report("tinyxml2", ok, "a property list parsed");
}

void checkSndfile() {
    report("sndfile", std::strncmp(sf_version_string(), "libsndfile", 10) == 0, sf_version_string());
}

// Nothing lies below the box, so it falls freely from y 10. Sixty steps of 1/60 s at gravity 10
// take it down by about 10 * (60 * 61 / 2) / 3600 = 5.08, to about 4.92. The range of 4 to 9
// leaves room for differences in the solver but not for a body that stays put.
void checkBox2d() {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0.0f, 10.0f);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    body->CreateFixture(&box, 1.0f);
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
    }
    const float y = body->GetPosition().y;
    report("box2d", y < 9.0f && y > 4.0f, "a box fell to y " + std::to_string(y) + " in one second");
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    checkZlibAndPng();
    // The first argument, when there is one, is the path of the font to draw from.
    checkFreeType(argc > 1 ? argv[1] : nullptr);
    checkTinyxml2();
    checkSndfile();
    checkBox2d();
    checkGL();
    std::printf("%d failed\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
