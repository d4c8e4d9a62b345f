// Fonts in the browser: no fontconfig, a table of the faces the page ships
// (at the same paths as on Debian, so a label measures the same on both).
#include <strings.h>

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

// The page ships no faces for other scripts: a code point the text's face
// lacks is drawn as that face's missing glyph.
void hostFontFilesForChar(uint32_t, std::vector<std::string>*, int) {}

}  // namespace wick
