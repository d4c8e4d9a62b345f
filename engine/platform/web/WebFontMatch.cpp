// Fonts in the browser: no fontconfig, a table of the faces the page ships
// (at the same paths as on Debian, so a label measures the same on both).
#include <strings.h>
#include <sys/stat.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unordered_set>

#include "engine/base/WKLog.h"
#include "engine/platform/host/text/HostFontMatch.h"

namespace wick {

namespace {

struct BundledFace {
    const char* name;  // a family or PostScript name the table answers
    const char* style;  // null: any style
    const char* family;
    const char* postscript;
    const char* file;
};

// Names the desktop's fontconfig answers with these faces on Debian.
const BundledFace kFaces[] = {
    {"Helvetica", "Bold", "Nimbus Sans", "NimbusSans-Bold", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf"},
    {"Helvetica", nullptr, "Nimbus Sans", "NimbusSans-Regular", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"},
    {"Nimbus Sans", "Bold", "Nimbus Sans", "NimbusSans-Bold", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf"},
    {"Nimbus Sans", nullptr, "Nimbus Sans", "NimbusSans-Regular", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"},
    {"NimbusSans-Bold", nullptr, "Nimbus Sans", "NimbusSans-Bold", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf"},
    {"NimbusSans-Regular", nullptr, "Nimbus Sans", "NimbusSans-Regular", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"},
    {"DejaVu Sans", "Bold", "DejaVu Sans", "DejaVuSans-Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"DejaVuSans-Bold", nullptr, "DejaVu Sans", "DejaVuSans-Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
};
// What every other name gets, as fontconfig's default sans face.
const BundledFace kDefault = {"DejaVu Sans", nullptr, "DejaVu Sans", "DejaVuSans",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

}  // namespace

bool hostMatchFont(const char* family, const char* style, HostFontMatch* out, const char* postscript) {
    const char* name = family ? family : postscript;
    const BundledFace* found = &kDefault;
    for (const BundledFace& face : kFaces) {
        if (name && strcasecmp(face.name, name) == 0 && (!face.style || (style && strcasecmp(face.style, style) == 0))) {
            found = &face;
            break;
        }
    }
    out->file = found->file;
    out->family = found->family;
    out->postscript = found->postscript;
    return true;
}

namespace {

// The faces a code point the text's own face lacks is looked for in, best
// first, as fontconfig orders them on Debian: the bundled defaults, then
// the faces a page bundles for a script only when its program's text holds
// that script (wick_web_page's TEXT), often cut down to the characters that
// text uses. Those absent from the page are passed over.
const char* const kFallbackFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
};
constexpr size_t kFallbackCount = sizeof kFallbackFiles / sizeof kFallbackFiles[0];

// Each fallback face opened once, on a FreeType library of its own, to
// answer which code points it has (null: not on the page, or unreadable).
struct FallbackFaces {
    FT_Library library = nullptr;
    FT_Face faces[kFallbackCount] = {};
    // The code points already named as missing, at most kNamed of them.
    static constexpr size_t kNamed = 256;
    std::unordered_set<uint32_t> named;

    FallbackFaces() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return;
        }
        for (size_t i = 0; i < kFallbackCount; ++i) {
            struct stat st;
            if (stat(kFallbackFiles[i], &st) != 0 || !S_ISREG(st.st_mode) ||
                FT_New_Face(library, kFallbackFiles[i], 0, &faces[i]) != 0) {
                faces[i] = nullptr;
            }
        }
    }
};

FallbackFaces& fallbackFaces() {
    // Never destroyed: faces of it may be asked about to the process's end.
    static FallbackFaces& faces = *new FallbackFaces();
    return faces;
}

}  // namespace

void hostFontFilesForChar(uint32_t cp, std::vector<std::string>* files, int most) {
    FallbackFaces& fallback = fallbackFaces();
    for (size_t i = 0; i < kFallbackCount && static_cast<int>(files->size()) < most; ++i) {
        if (fallback.faces[i] && FT_Get_Char_Index(fallback.faces[i], cp) != 0) {
            files->push_back(kFallbackFiles[i]);
        }
    }
    if (!files->empty() || cp < 0x20 || fallback.named.size() > FallbackFaces::kNamed) {
        return;
    }
    // Once per code point: the text's own face draws its missing glyph.
    if (fallback.named.size() == FallbackFaces::kNamed) {
        fallback.named.insert(cp);
        WKLog("WKTextRenderer: more characters no face on the page has; no more are named");
    } else if (fallback.named.insert(cp).second) {
        WKLog("WKTextRenderer: no face on the page has U+%04X: drawn as its font's missing glyph (its script's face "
              "is bundled when the text of wick_web_page's TEXT files holds it)",
              static_cast<unsigned>(cp));
    }
}

}  // namespace wick
