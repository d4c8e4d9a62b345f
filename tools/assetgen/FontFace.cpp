#include "tools/assetgen/FontFace.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include "tools/assetgen/AssetError.h"

namespace assetgen {

namespace {

const char* const kMissing = "missing font: DejaVu Sans Bold (Debian package fonts-dejavu-core)";

// The file of DejaVu Sans Bold itself; fontconfig answers every query with
// some font, so the family and weight of its answer are checked.
std::string locate() {
    if (!FcInit()) {
        throw AssetError("fontconfig could not start");
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:weight=bold:slant=0:width=100"));
    if (!pattern) {
        throw AssetError(kMissing);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    if (match) {
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        int weight = 0, width = 0, slant = 0;
        const bool ok = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch;
        FcPatternGetInteger(match, FC_WIDTH, 0, &width);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        if (ok && std::string(reinterpret_cast<const char*>(family)) == "DejaVu Sans" && weight >= FC_WEIGHT_BOLD &&
            slant == FC_SLANT_ROMAN && (width == 0 || width == FC_WIDTH_NORMAL)) {
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    if (path.empty()) {
        throw AssetError(kMissing);
    }
    return path;
}

}  // namespace

FontFace& FontFace::dejaVuSansBold() {
    // Kept for the whole run: Cairo's font caches hold the face until exit.
    static FontFace* s_face = nullptr;
    if (!s_face) {
        std::unique_ptr<FontFace> face(new FontFace());
        face->m_path = locate();
        if (FT_Init_FreeType(&face->m_library) != 0) {
            throw AssetError("FreeType could not start");
        }
        if (FT_New_Face(face->m_library, face->m_path.c_str(), 0, &face->m_face) != 0) {
            throw AssetError(std::string(kMissing) + ": cannot open " + face->m_path);
        }
        face->m_cairoFace = cairo_ft_font_face_create_for_ft_face(face->m_face, 0);
        s_face = face.release();
    }
    return *s_face;
}

FontFace::~FontFace() {
    // Only a face that failed half-way is destroyed; a complete one lives
    // until the process ends.
    if (m_face) {
        FT_Done_Face(m_face);
    }
    if (m_library) {
        FT_Done_FreeType(m_library);
    }
}

}  // namespace assetgen
