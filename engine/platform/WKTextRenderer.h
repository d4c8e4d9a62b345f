#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/platform/WKTextShaper.h"

namespace wick {

// How text is painted: fill colour, optional outline and optional shadow.
// Colours are 0 to 1 and opaque. The shadow offset is in pixels, positive x
// to the right and positive y upwards; it is drawn in translucent black,
// blurred by roughly the blur radius.
struct WKTextStyle {
    float fillR = 1.0f, fillG = 1.0f, fillB = 1.0f;
    bool shadow = false;
    float shadowOffsetX = 0.0f, shadowOffsetY = 0.0f;
    float shadowBlur = 0.0f;
    bool stroke = false;
    float strokeR = 1.0f, strokeG = 1.0f, strokeB = 1.0f;
    float strokeSize = 0.0f;
};

// What drawing a text's marks (glyphs of no advance, drawn over the glyph
// before them: accents, tones, vowel signs) costs, in the pixels each
// rasterises; they add nothing to the bitmap's size, so the bitmap's pixels
// do not tell their cost. Drawing stops, and fails, past the limit.
struct WKTextMarkCost {
    long long limit = -1;    // -1: none
    long long pixels = 0;    // what the marks drawn cost
    bool overLimit = false;  // drawing stopped at the limit
};

// One glyph as a text is laid out: which glyph of which font file, where on
// its line (pixels from the line's left end and above its baseline), and
// the first character (code point index in its paragraph) of the cluster it
// draws.
struct WKTextGlyph {
    unsigned index;
    std::string fontFile;
    float x, y;
    size_t cluster;
    size_t paragraph;
    size_t line;  // within its paragraph
};

// The system text engine: fontconfig finds fonts, HarfBuzz sets them as
// they intend (kerning, ligatures, marks, both directions, fallback faces
// for scripts the font lacks), FreeType measures, wraps and draws. One renderer is one font at one pixel size. Main thread only
// (fonts are cached process-wide).
class WKTextRenderer {
public:
    // The most marks drawn in a row on one character (the stream-safe text
    // format's bound): real text has one to three. Marks past it are left
    // out of the layout, with one log line per text drawn.
    static constexpr size_t kMaxMarksPerCharacter = WKTextShaper::kMaxMarksPerCharacter;

    WKTextRenderer();
    ~WKTextRenderer();

    // The font file for a name: a font file the name itself points at (a
    // resource name or a path), else the font fontconfig gives for the name's
    // bare form (last path component, no extension, "Family-Style" understood),
    // else the system sans font. Empty when there is no font at all. The
    // answers for the last 64 names asked are remembered: asking one again
    // costs no lookup (a lookup costs milliseconds of fontconfig matching).
    static std::string findFontFile(const char* fontName);
    // The family name of the font in a file ("" when it cannot be read).
    static std::string familyOfFontFile(const std::string& path);

    // Opens the font for the name at the size (pixels); false for a size
    // below 1 or when no font can be opened.
    bool init(const char* fontName, int pixelSize);
    const std::string& fontFile() const { return m_fontFile; }
    // Distance between two baselines, in pixels.
    float lineHeight() const;

    // The size of UTF-8 text: lines split at line feeds, each wrapped at
    // words within the box width and kept within the box height (0 for no
    // limit); the widest line by the sum of the line heights, each raised to
    // the next whole number.
    WKSize calculateStringSize(const char* text, double boxWidth, double boxHeight) const;

    // The glyphs the text draws, line by line, each line left to right as
    // seen (a right-to-left run from its end), wrapped within the width (0
    // for no limit) as drawText wraps it.
    std::vector<WKTextGlyph> layOut(const char* text, double boxWidth) const;

    // Where a caret may stand in the UTF-8 text set on one line: see
    // WKTextShaper::caretStops (x in pixels from the line's left end).
    std::vector<WKCaretStop> caretStops(const char* text) const;
    // Where the bytes [start, end) of the text set on one line are drawn:
    // see WKTextShaper::selectionSpans.
    std::vector<WKSelectionSpan> selectionSpans(const char* text, size_t start, size_t end) const;

    // Draws the text into a premultiplied RGBA buffer (rows from the top, row
    // stride width x 4), laid out in the rectangle (pixels from the top-left
    // corner): wrapped at words within its width, as many lines as fit in its
    // height, each line aligned by hAlign (1 left, 2 right, 3 centre; other
    // values left). Drawing is clipped to the buffer. With marks, what the
    // marks drawn cost is told there, and drawing past its limit fails.
    bool drawText(const char* text, unsigned char* rgba, int width, int height, const WKRect& rect, int hAlign,
                  const WKTextStyle& style, WKTextMarkCost* marks = nullptr) const;

    // Glyphs FreeType has rendered (filled or outlined) since the process
    // started. A glyph once rendered is kept, per face, pixel size and
    // outline, within a few megabytes, the least recently used let go
    // first: a text changed by one character renders that one's glyph.
    static size_t glyphsRendered();

private:
    WKTextRenderer(const WKTextRenderer&) = delete;
    WKTextRenderer& operator=(const WKTextRenderer&) = delete;

    void* m_face;  // FT_Face, owned by the process-wide cache
    int m_pixelSize;
    std::string m_fontFile;
};

}  // namespace wick
