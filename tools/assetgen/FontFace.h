#pragma once

#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct _cairo_font_face cairo_font_face_t;

namespace assetgen {

// The game's one typeface, DejaVu Sans Bold (Debian's fonts-dejavu-core),
// found through fontconfig and opened with FreeType; Cairo draws captions
// with it and the font baker renders the bitmap fonts from it.
class FontFace {
public:
    // The face, opened on first use. Throws AssetError naming the font and its
    // package when fontconfig offers only a substitute.
    static FontFace& dejaVuSansBold();

    FT_Face ftFace() const { return m_face; }
    cairo_font_face_t* cairoFace() const { return m_cairoFace; }
    const std::string& path() const { return m_path; }

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

private:
    FontFace() = default;

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    cairo_font_face_t* m_cairoFace = nullptr;
    std::string m_path;
};

}  // namespace assetgen
