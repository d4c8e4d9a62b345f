// Bunnymark: N bunnies moving and bouncing in a 1136 x 640 surface, timed.
//
//   bunnymark --mode sprite|batch|ceiling --host window|headless --n N [--k K]
//             [--projection 2d|3d] [--warmup W] [--textures T] [--atlas] [--stencil|--defaults]
//             [--render-texture] [--own-program | --own-fragment] [--tint] [--watch]
//             [--files [--no-pages]]
//
// The same simulation for every mode: a Park-Miller minimal standard
// generator (seed 12345) places each bunny's top-left corner and speed, then
// each frame moves it, pulls it down and bounces it off the walls and floor.
// - sprite:  one WKSprite per bunny in a layer (one draw per bunny);
// - batch:   the same sprites in one WKSpriteBatchNode (one draw);
// - ceiling: raw GL ES 2.0 on the same host, the N starting quads in one
//            static vertex buffer drawn with one glDrawArrays per frame and no
//            simulation: the bound the engine is measured against.
// --projection: the director's projection for the engine's modes (default
// 3d, the engine's default; the raw program always draws in 2-D).
// --textures T: the engine's modes draw T images of the bunny's size, each
// of its own colour, given to the bunnies in turn so that every bunny's
// neighbour in the draw order has another image (default 1); each image is
// a texture of its own, or with --atlas all T side by side in one texture
// (the batch mode needs one texture: more than one image needs --atlas).
// --files: the T images are PNG files, written to a temporary folder and
// loaded one by one through the texture cache (WKTextureCache::addImage), as
// a program loads its pictures: the cache packs them into an atlas page of
// its own unless --no-pages turns that off (setAtlasEnabled(false)). Not
// with --atlas. The line out then also gives load_us, the main thread's CPU
// microseconds for the T loads (reading, decoding, packing and uploading),
// and pages, the atlas pages that exist after them.
// --stencil: the view asks for an 8-bit stencil (default: no depth, no
// stencil). --defaults: the view asks for the buffers a program started by
// WKLauncher gets when it asks for nothing (WKLaunchOptions::depthFormat).
// --render-texture: the engine's modes draw the bunnies every frame into a
// render texture of the whole surface, cleared first, and show that on the
// screen at 1x (the cost of drawing through a texture against drawing
// straight).
// No vertical sync; W warm-up frames (default 60), then K timed frames. One
// line out:
//   engine=wick mode=M projection=P n=N k=K textures=T atlas=0|1
//   render_texture=0|1 total_s=T mean_ms=F fps=R draws=D orphans=O binds=B units=U
//   files=0|1 pages=P load_us=L
// where D is the draw calls a timed frame made: the engine's own draw
// counter for the engine's modes, the raw program's one draw for ceiling;
// O is the buffers given fresh storage (glBufferData without data) a timed
// frame; B the glBindBuffer and U the glActiveTexture calls a timed frame.
// Under valgrind's callgrind (run with --instr-atstart=no) only the timed
// frames are instrumented, each thread's cost up to the end of the last
// timed frame's raster work.
// --own-program: the engine's modes give every bunny a program of one's own,
// read from files holding the same stages as the engine's texture-and-colour
// sprite program (the cost of a program from files against the engine's).
// --own-fragment: the same, but from one fragment file holding the stage of
// the engine's texture-only program, which the engine draws untinted
// sprites with (WKGLProgram::createWithFragmentFile: the engine's sprite
// vertex stage with it).
// --tint: every bunny is tinted (colour 255, 255, 254), so that the engine's
// own program multiplies each texel by the colour, as a program of one's own
// holding that stage does.
// --watch: the engine's modes take files again while running, as the
// launcher's --watch does (WKResourceWatcher::start): the per-frame cost of
// watching, with nothing changing, against a run without it.
// Exit status 0 on success, 1 when no host could be made, 2 on bad options.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "engine/base/WKDrawCounter.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/wkShaders.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/gl/GLHost.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "engine/platform/linux/WKLauncher.h"
#include "engine/render/WKRenderTexture.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKAtlasPage.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

using namespace wick;

namespace {

unsigned long long s_orphans = 0;
unsigned long long s_binds = 0;
unsigned long long s_units = 0;

}  // namespace

// Stands in front of the GL library's (the engine is linked statically):
// counts the uploads that give a buffer fresh storage, then passes each on.
extern "C" void GL_APIENTRY(glBufferData)(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    static auto real = reinterpret_cast<void(GL_APIENTRY*)(GLenum, GLsizeiptr, const void*, GLenum)>(
        dlsym(RTLD_NEXT, "glBufferData"));
    if (!data) {
        ++s_orphans;
    }
    real(target, size, data, usage);
}

// The same for two calls a draw once repeated: binding a buffer and making a
// texture unit active.
extern "C" void GL_APIENTRY(glBindBuffer)(GLenum target, GLuint buffer) {
    static auto real = reinterpret_cast<void(GL_APIENTRY*)(GLenum, GLuint)>(dlsym(RTLD_NEXT, "glBindBuffer"));
    ++s_binds;
    real(target, buffer);
}

extern "C" void GL_APIENTRY(glActiveTexture)(GLenum unit) {
    static auto real = reinterpret_cast<void(GL_APIENTRY*)(GLenum)>(dlsym(RTLD_NEXT, "glActiveTexture"));
    ++s_units;
    real(unit);
}

namespace {

const int kWidth = 1136;
const int kHeight = 640;
const int kBunnyW = 26;
const int kBunnyH = 37;

struct Bunny {
    float x, y, vx, vy;
};

// Park-Miller minimal standard generator.
class MinStd {
public:
    double next() {
        m_seed = m_seed * 16807 % 2147483647;
        return static_cast<double>(m_seed) / 2147483647.0;
    }

private:
    uint64_t m_seed = 12345;
};

class Simulation {
public:
    explicit Simulation(int n) {
        m_bunnies.resize(static_cast<size_t>(n));
        for (Bunny& b : m_bunnies) {
            b.x = static_cast<float>(m_random.next() * (kWidth - kBunnyW));
            b.y = static_cast<float>(m_random.next() * (kHeight - kBunnyH));
            b.vx = static_cast<float>(m_random.next() * 10 - 5);
            b.vy = static_cast<float>(m_random.next() * 10 - 5);
        }
    }

    void step() {
        const float right = static_cast<float>(kWidth - kBunnyW);
        const float floor = static_cast<float>(kHeight - kBunnyH);
        for (Bunny& b : m_bunnies) {
            b.x += b.vx;
            b.y += b.vy;
            b.vy += 0.5f;
            if (b.x > right) {
                b.vx = -b.vx;
                b.x = right;
            } else if (b.x < 0) {
                b.vx = -b.vx;
                b.x = 0;
            }
            if (b.y > floor) {
                b.vy *= -0.85f;
                b.y = floor;
                if (m_random.next() > 0.5) {
                    b.vy -= static_cast<float>(m_random.next() * 6);
                }
            } else if (b.y < 0) {
                b.vy = 0;
                b.y = 0;
            }
        }
    }

    const std::vector<Bunny>& bunnies() const { return m_bunnies; }

private:
    MinStd m_random;
    std::vector<Bunny> m_bunnies;
};

// The bunny: an opaque body with a transparent border, so blending matters.
// `images` of them side by side, each of its own blue: image i is the
// bunny numbered first + i (the first bunny, 0, is the one of one texture).
std::vector<uint8_t> bunnyPixels(int images = 1, int first = 0) {
    const int width = kBunnyW * images;
    std::vector<uint8_t> pixels(static_cast<size_t>(width * kBunnyH * 4));
    for (int y = 0; y < kBunnyH; ++y) {
        for (int x = 0; x < width; ++x) {
            const int bx = x % kBunnyW;
            uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
            const bool inside = bx >= 2 && bx < kBunnyW - 2 && y >= 2 && y < kBunnyH - 2;
            p[0] = static_cast<uint8_t>(200 + bx);
            p[1] = static_cast<uint8_t>(120 + y * 2);
            p[2] = static_cast<uint8_t>(90 + 37 * (first + x / kBunnyW));
            p[3] = inside ? 255 : 0;
        }
    }
    return pixels;
}

struct Options {
    std::string mode = "sprite";
    std::string host = "window";
    std::string projection = "3d";
    int n = 1000;
    int k = 300;
    int warmup = 60;
    int textures = 1;
    bool atlas = false;
    // The view asks for an 8-bit stencil, to count what the stencil costs,
    // or for the launcher's default buffers.
    bool stencil = false;
    bool renderTexture = false;
    bool defaults = false;
    bool ownProgram = false;
    bool ownFragment = false;
    bool tint = false;
    bool watch = false;
    bool files = false;
    bool noPages = false;
};

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // The switches that take no value.
        const struct {
            const char* name;
            bool* on;
        } switches[] = {{"--atlas", &o->atlas},           {"--defaults", &o->defaults},
                        {"--stencil", &o->stencil},       {"--render-texture", &o->renderTexture},
                        {"--own-program", &o->ownProgram}, {"--own-fragment", &o->ownFragment},
                        {"--tint", &o->tint},             {"--watch", &o->watch},
                        {"--files", &o->files},           {"--no-pages", &o->noPages}};
        bool matched = false;
        for (const auto& sw : switches) {
            if (!std::strcmp(a, sw.name)) {
                *sw.on = true;
                matched = true;
            }
        }
        if (matched) {
            continue;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) return false;
        if (!std::strcmp(a, "--mode")) o->mode = v;
        else if (!std::strcmp(a, "--host")) o->host = v;
        else if (!std::strcmp(a, "--n")) o->n = std::atoi(v);
        else if (!std::strcmp(a, "--k")) o->k = std::atoi(v);
        else if (!std::strcmp(a, "--projection")) o->projection = v;
        else if (!std::strcmp(a, "--warmup")) o->warmup = std::atoi(v);
        else if (!std::strcmp(a, "--textures")) o->textures = std::atoi(v);
        else return false;
        ++i;
    }
    return (o->mode == "sprite" || o->mode == "batch" || o->mode == "ceiling") &&
           (o->host == "window" || o->host == "headless") && (o->projection == "2d" || o->projection == "3d") &&
           o->n > 0 && o->k > 0 && o->warmup >= 0 && o->textures > 0 && o->textures <= 64 &&
           (o->mode != "batch" || o->textures == 1 || o->atlas) && !(o->ownProgram && o->ownFragment) &&
           !(o->files && o->atlas) && (o->files || !o->noPages);
}

// The raw GL ES 2.0 program: the starting quads in one static buffer, one
// draw a frame, the same clear, blend and texture as the engine's.
class Ceiling {
public:
    bool init(const std::vector<Bunny>& bunnies) {
        static const char* vs =
            "attribute vec2 a_position; attribute vec2 a_uv; varying vec2 v_uv;\n"
            "void main() { v_uv = a_uv; gl_Position = vec4(a_position.x / 568.0 - 1.0,"
            " 1.0 - a_position.y / 320.0, 0.0, 1.0); }\n";
        static const char* fs =
            "precision mediump float; uniform sampler2D u_texture; varying vec2 v_uv;\n"
            "void main() { gl_FragColor = texture2D(u_texture, v_uv); }\n";
        m_program = glCreateProgram();
        const char* sources[2] = {vs, fs};
        const GLenum types[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (int i = 0; i < 2; ++i) {
            GLuint s = glCreateShader(types[i]);
            glShaderSource(s, 1, &sources[i], nullptr);
            glCompileShader(s);
            glAttachShader(m_program, s);
            glDeleteShader(s);
        }
        glBindAttribLocation(m_program, 0, "a_position");
        glBindAttribLocation(m_program, 1, "a_uv");
        glLinkProgram(m_program);
        GLint linked = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        if (!linked) return false;
        glUseProgram(m_program);
        glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);

        std::vector<uint8_t> pixels = bunnyPixels();
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kBunnyW, kBunnyH, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

        std::vector<float> v;
        v.reserve(bunnies.size() * 24);
        for (const Bunny& b : bunnies) {
            const float x0 = b.x, y0 = b.y, x1 = b.x + kBunnyW, y1 = b.y + kBunnyH;
            const float quad[24] = {x0, y0, 0, 0, x1, y0, 1, 0, x0, y1, 0, 1,
                                    x1, y0, 1, 0, x1, y1, 1, 1, x0, y1, 0, 1};
            v.insert(v.end(), quad, quad + 24);
        }
        m_vertices = static_cast<GLsizei>(bunnies.size() * 6);
        glGenBuffers(1, &m_buffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glViewport(0, 0, kWidth, kHeight);
        return true;
    }

    void frame() {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, m_vertices);
        ++m_draws;
    }

    unsigned int draws() const { return m_draws; }

private:
    GLuint m_program = 0;
    GLuint m_texture = 0;
    GLuint m_buffer = 0;
    GLsizei m_vertices = 0;
    unsigned int m_draws = 0;
};

// Draws its content into a render texture of the whole surface every frame,
// cleared first, and shows the texture in its place.
class ThroughTexture : public WKNode {
public:
    static ThroughTexture* create(WKNode* content) {
        ThroughTexture* node = new ThroughTexture();
        node->init();
        node->autorelease();
        node->m_pContent = content;
        content->retain();
        node->m_pTexture = WKRenderTexture::create(kWidth, kHeight);
        node->m_pTexture->setPosition(WKPoint(kWidth / 2.0f, kHeight / 2.0f));
        node->addChild(node->m_pTexture);
        return node;
    }
    ~ThroughTexture() override {
        if (m_pContent) m_pContent->release();
    }
    void visit() override {
        m_pTexture->beginWithClear(0, 0, 0, 0);
        m_pContent->visit();
        m_pTexture->end();
        WKNode::visit();
    }

private:
    WKNode* m_pContent = nullptr;
    WKRenderTexture* m_pTexture = nullptr;
};

// A program from files, written to a folder of the bench's own: both of the
// engine's texture-and-colour sprite stages, or (fragmentOnly) the
// texture-only program's fragment stage behind the engine's vertex stage.
WKGLProgram* ownProgram(bool fragmentOnly) {
    char folder[] = "/tmp/bunnymark-XXXXXX";
    if (!mkdtemp(folder)) {
        return nullptr;
    }
    const std::string vsh = std::string(folder) + "/own.vsh";
    const std::string fsh = std::string(folder) + "/own.fsh";
    std::ofstream(vsh) << wkPositionTextureColor_vert;
    std::ofstream(fsh) << (fragmentOnly ? wkPositionTexture_frag : wkPositionTextureColor_frag);
    WKGLProgram* program = fragmentOnly ? WKGLProgram::createWithFragmentFile(fsh.c_str())
                                        : WKGLProgram::createWithFiles(vsh.c_str(), fsh.c_str());
    std::remove(vsh.c_str());
    std::remove(fsh.c_str());
    rmdir(folder);
    if (program->lastBuildFailed()) {
        std::fprintf(stderr, "bunnymark: the program of its own does not build\n");
        std::exit(1);
    }
    return program;
}

// The engine's scene: a layer of sprites, or a batch node of them.
class EngineScene {
public:
    void init(const std::vector<Bunny>& bunnies, bool batched, int images, bool atlas, bool renderTexture,
              WKGLProgram* program, bool tint, bool files) {
        // One texture of all the images (the atlas), or one of each.
        std::vector<WKTexture2D*> textures;
        if (files) {
            textures = loadFiles(images);
        }
        for (int t = 0; t < (atlas ? 1 : images) && !files; ++t) {
            const int across = atlas ? images : 1;
            std::vector<uint8_t> pixels = bunnyPixels(across, t);
            WKTexture2D* texture = new WKTexture2D();
            texture->initWithData(pixels.data(), kWKTexture2DPixelFormat_RGBA8888,
                                  static_cast<unsigned int>(kBunnyW * across), kBunnyH,
                                  WKSize(static_cast<float>(kBunnyW * across), kBunnyH));
            texture->setAliasTexParameters();
            textures.push_back(texture);
        }
        WKScene* scene = WKScene::create();
        WKLayer* layer = WKLayer::create();
        scene->addChild(renderTexture ? static_cast<WKNode*>(ThroughTexture::create(layer)) : layer);
        WKNode* parent = layer;
        if (batched) {
            WKSpriteBatchNode* batch =
                WKSpriteBatchNode::createWithTexture(textures[0], static_cast<unsigned int>(bunnies.size()));
            layer->addChild(batch);
            parent = batch;
        }
        m_sprites.reserve(bunnies.size());
        for (size_t i = 0; i < bunnies.size(); ++i) {
            const int image = static_cast<int>(i % static_cast<size_t>(images));
            WKSprite* sprite =
                atlas ? WKSprite::createWithTextureRect(
                            textures[0], WKRect(static_cast<float>(kBunnyW * image), 0, kBunnyW, kBunnyH))
                      : WKSprite::createWithTexture(textures[static_cast<size_t>(image)]);
            // Positions are the top-left corner, y down as in the simulation.
            sprite->setAnchorPoint(WKPoint(0, 1));
            if (program) {
                sprite->setShaderProgram(program);
            }
            if (tint) {
                sprite->setColor(wkColor3B{255, 255, 254});
            }
            parent->addChild(sprite);
            m_sprites.push_back(sprite);
        }
        for (WKTexture2D* texture : textures) texture->release();
        WKDirector::sharedDirector()->runWithScene(scene);
        update(bunnies);
    }

    void update(const std::vector<Bunny>& bunnies) {
        for (size_t i = 0; i < bunnies.size(); ++i) {
            m_sprites[i]->setPosition(WKPoint(bunnies[i].x, static_cast<float>(kHeight) - bunnies[i].y));
        }
    }

    double loadMicroseconds() const { return m_loadMicroseconds; }

private:
    // The images as PNG files, loaded one by one through the texture cache.
    std::vector<WKTexture2D*> loadFiles(int images) {
        char folder[] = "/tmp/bunnymark-XXXXXX";
        if (!mkdtemp(folder)) {
            std::fprintf(stderr, "bunnymark: no temporary folder\n");
            std::exit(1);
        }
        std::vector<std::string> paths;
        for (int t = 0; t < images; ++t) {
            const std::vector<uint8_t> pixels = bunnyPixels(1, t);
            paths.push_back(std::string(folder) + "/bunny" + std::to_string(t) + ".png");
            if (!wkSavePixelsAsPNG(paths.back(), pixels.data(), kBunnyW, kBunnyH)) {
                std::fprintf(stderr, "bunnymark: cannot write %s\n", paths.back().c_str());
                std::exit(1);
            }
        }
        std::vector<WKTexture2D*> textures;
        const double start = threadSeconds();
        for (const std::string& path : paths) {
            WKTexture2D* texture = WKTextureCache::sharedTextureCache()->addImage(path.c_str());
            if (!texture) {
                std::fprintf(stderr, "bunnymark: cannot load %s\n", path.c_str());
                std::exit(1);
            }
            texture->setAliasTexParameters();
            texture->retain();
            textures.push_back(texture);
        }
        m_loadMicroseconds = (threadSeconds() - start) * 1e6;
        for (const std::string& path : paths) {
            std::remove(path.c_str());
        }
        rmdir(folder);
        return textures;
    }

    static double threadSeconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    std::vector<WKSprite*> m_sprites;
    double m_loadMicroseconds = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: bunnymark --mode sprite|batch|ceiling --host window|headless --n N [--k K]\n"
                     "                 [--projection 2d|3d] [--warmup W] [--textures T] [--atlas] [--stencil|--defaults]\n"
                     "                 [--render-texture] [--own-program | --own-fragment] [--tint] [--watch]\n"
                     "                 [--files [--no-pages]]\n"
                     "(T from 1 to 64; the batch mode with more than one needs --atlas)\n");
        return 2;
    }

    WKFileUtilsLinux::install();
    std::unique_ptr<SDLGLHost> window;
    std::unique_ptr<HeadlessGLHost> headless;
    GLHost* host = nullptr;
    // Neither host gets depth or stencil: nothing here clips or sorts by depth.
    if (o.host == "window") {
        window = SDLGLHost::create("bunnymark", kWidth, kHeight, false, 0, 0);
        host = window.get();
    } else {
        headless = HeadlessGLHost::create(kWidth, kHeight, 0, 0);
        host = headless.get();
    }
    if (!host) {
        std::fprintf(stderr, "bunnymark: no %s host\n", o.host.c_str());
        return 1;
    }

    Simulation sim(o.n);
    std::unique_ptr<EAGLView> view;
    Ceiling ceiling;
    EngineScene scene;
    WKDirector* director = nullptr;
    const bool engine = o.mode != "ceiling";
    if (engine) {
        // Nothing here draws with depth or stencil: the view asks for neither
        // unless told to.
        const unsigned int depthFormat =
            o.stencil ? kEAGLDepthFormatStencil8 : (o.defaults ? WKLaunchOptions().depthFormat : 0u);
        view = EAGLView::create(host, window.get(), kEAGLColorFormatRGBA8, depthFormat);
        if (!view) {
            std::fprintf(stderr, "bunnymark: no view\n");
            return 1;
        }
        director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        director->setProjection(o.projection == "2d" ? kWKDirectorProjection2D : kWKDirectorProjection3D);
        if (o.watch) {
            WKResourceWatcher::start();
        }
        WKTextureCache::sharedTextureCache()->setAtlasEnabled(!o.noPages);
        scene.init(sim.bunnies(), o.mode == "batch", o.textures, o.atlas, o.renderTexture,
                   o.ownProgram || o.ownFragment ? ownProgram(o.ownFragment) : nullptr, o.tint, o.files);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
        if (!ceiling.init(sim.bunnies())) {
            std::fprintf(stderr, "bunnymark: the raw program does not link\n");
            return 1;
        }
    }

    auto runFrame = [&]() {
        if (window) window->pumpEvents(nullptr);
        if (engine) {
            sim.step();
            scene.update(sim.bunnies());
            view->makeContextCurrent();
            director->mainLoop();
        } else {
            ceiling.frame();
            host->present();
        }
    };

    // The raw program counts its own draws; the engine's are read from the
    // director's frame statistics once the timed frames are done.
    auto drawsSoFar = [&]() { return engine ? 0u : ceiling.draws(); };
    for (int i = 0; i < o.warmup; ++i) runFrame();
    glFinish();
    CALLGRIND_START_INSTRUMENTATION;
    const unsigned int drawsBefore = drawsSoFar();
    const unsigned long long orphansBefore = s_orphans;
    const unsigned long long bindsBefore = s_binds;
    const unsigned long long unitsBefore = s_units;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < o.k; ++i) runFrame();
    glFinish();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The engine's timed frames draw alike: the last one's figures stand for each.
    const WKFrameStatsReport stats = engine ? director->getFrameStats() : WKFrameStatsReport();
    const unsigned int draws = engine ? stats.frame.draws * static_cast<unsigned int>(o.k) : drawsSoFar() - drawsBefore;
    const unsigned long long orphans = s_orphans - orphansBefore;
    const unsigned long long binds = s_binds - bindsBefore;
    const unsigned long long units = s_units - unitsBefore;
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf(
        "engine=wick mode=%s projection=%s n=%d k=%d textures=%d atlas=%d render_texture=%d total_s=%.4f "
        "mean_ms=%.4f fps=%.2f draws=%.2f orphans=%.2f binds=%.2f units=%.2f files=%d pages=%d load_us=%.1f\n",
        o.mode.c_str(), o.mode == "ceiling" ? "2d" : o.projection.c_str(), o.n, o.k, o.textures, o.atlas ? 1 : 0,
        o.renderTexture ? 1 : 0,
        total, total * 1000.0 / o.k, o.k / total, static_cast<double>(draws) / o.k,
        static_cast<double>(orphans) / o.k, static_cast<double>(binds) / o.k, static_cast<double>(units) / o.k,
        o.files ? 1 : 0, static_cast<int>(WKAtlasPage::pageCount()), scene.loadMicroseconds());
    if (engine) {
        const WKFrameFigures& f = stats.frame;
        std::printf("frame_stats: quads=%u vertices=%u texture_changes=%u program_changes=%u gl_calls=%u "
                    "fixed_steps=%u draw_ms=%.3f present_ms=%.3f cpu_ms=%.3f textures=%u texture_bytes=%llu\n",
                    f.quads, f.vertices, f.textureChanges, f.programChanges, f.glCalls, f.fixedSteps,
                    f.phaseMs[kWKFramePhaseDraw], f.phaseMs[kWKFramePhasePresent], f.cpuMs, stats.state.textures,
                    stats.state.textureBytes);
    }
    std::fflush(stdout);

    if (director) {
        WKResourceWatcher::stop();
        director->end();
        director->mainLoop();
    }
    view.reset();
    return 0;
}
