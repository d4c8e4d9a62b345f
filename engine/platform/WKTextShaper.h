#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace wick {

// One glyph of a shaped paragraph, in pixels at the size it was shaped at.
struct WKShapedGlyph {
    FT_FaceRec_* face;   // the face the glyph comes from (the text's own or a fallback)
    uint32_t index;      // glyph index in that face
    float advance;       // pen movement after the glyph
    float offsetX;       // drawn this far right of the pen
    float offsetY;       // and this far up
    uint32_t cluster;    // first code point of the cluster it belongs to
    uint8_t level;       // bidirectional embedding level: odd reads right to left
};

// A paragraph (text without line feeds) set as its fonts intend: glyphs in
// logical order (the order of the text, a right-to-left run's glyphs too),
// with where a line may or must end.
struct WKShapedParagraph {
    enum Break : uint8_t { kNoBreak = 0, kMayBreak = 1, kMustBreak = 2 };
    std::vector<uint32_t> text;         // the code points set (marks past the bound left out)
    std::vector<WKShapedGlyph> glyphs;  // ordered by cluster
    std::vector<uint8_t> breaks;        // per code point: may a line end after it
    bool rightToLeft = false;           // the paragraph's own direction
    size_t cutMarks = 0;                // marks past the bound left out
};

// Where a caret may stand in a one-line text: a boundary between two
// user-perceived characters (or an end), as the UTF-8 byte offset where
// typed text goes in, and the x (pixels from the line's left end) a caret
// there is drawn at.
struct WKCaretStop {
    size_t offset;
    float x;
};

// A stretch of a one-line text drawn as selected, from its left to its
// right edge (pixels from the line's left end).
struct WKSelectionSpan {
    float left;
    float right;
};

// Sets paragraphs of text: splits them into runs by direction, script and
// face, shapes each run (kerning, ligatures, marks placed as the font says),
// and finds the break opportunities by the Unicode line-breaking rules.
// Glyphs a face lacks come from the fallback the caller names for the code
// point. Built without the shaping libraries, it sets one glyph per code
// point with the font's kerning pairs and breaks at spaces and between
// ideographs.
//
// Shaped paragraphs are remembered per text, face and size, the most
// recently used within kRememberedBytes, and the most recent one too large
// for a share of that (a long text, kept on its own): a label measured and
// then drawn, or drawn again unchanged, is shaped once, and what is kept
// stays bounded whatever the texts' sizes. Main thread only.
class WKTextShaper {
public:
    // A face holding the code point, or null for none.
    using Fallback = FT_FaceRec_* (*)(uint32_t codePoint);

    // The most marks in a row on one character (the stream-safe text
    // format's bound): real text has one to three.
    static constexpr size_t kMaxMarksPerCharacter = 30;

    // True when built with HarfBuzz, FriBidi and libunibreak.
    static bool shapesText();

    // The paragraph set in the face at the pixel size (the face's size is
    // set to it). Never null.
    static std::shared_ptr<const WKShapedParagraph> shape(const std::vector<uint32_t>& text, FT_FaceRec_* face,
                                                          int pixelSize, Fallback fallback);

    // Where each user-perceived character (grapheme cluster) of the text
    // starts, as code point indices, ascending, with the text's length last.
    static std::vector<size_t> graphemeStarts(const std::vector<uint32_t>& text);

    // The byte offset in UTF-8 text where its last user-perceived character
    // starts (0 for empty text): what deleting one character backwards
    // removes from there on. Ill-formed bytes are read as the glyphs draw
    // them (wkDecodeUTF8Shown): each maximal subpart one character.
    static size_t lastGraphemeStart(const std::string& utf8);

    // The caret stops of UTF-8 text set on one line in the face at the
    // pixel size, one per boundary of its user-perceived characters, in the
    // text's order (offset 0 first, the text's length last). Each boundary
    // seen between two characters is one stop; where characters of two
    // directions meet it is the end of one and the start of the other, and
    // it takes the offset that has no other place. A ligature's width is
    // shared by the characters it draws.
    static std::vector<WKCaretStop> caretStops(const std::string& utf8, FT_FaceRec_* face, int pixelSize,
                                               Fallback fallback);
    // The offset of the stop next to the one at offset as seen: the nearest
    // to its right (step > 0) or left (step < 0); of stops drawn at the same
    // x, the nearest in the text's order. offset itself at the line's end.
    static size_t caretMoved(const std::vector<WKCaretStop>& stops, size_t offset, int step);
    // Where the bytes [start, end) of UTF-8 text set on one line are drawn:
    // the user-perceived characters wholly inside, as seen from the left, a
    // span for each stretch of them that stands side by side in one
    // direction run. A range that crosses a change of direction shows as
    // separate pieces.
    static std::vector<WKSelectionSpan> selectionSpans(const std::string& utf8, FT_FaceRec_* face, int pixelSize,
                                                       Fallback fallback, size_t start, size_t end);

    // The bytes the remembered paragraphs hold together, and the most one
    // of them may hold to share that room (about 20,000 characters).
    static constexpr size_t kRememberedBytes = size_t(8) << 20;
    static constexpr size_t kLargestRemembered = kRememberedBytes / 8;

    // Forgets the remembered paragraphs (fonts opened again, tests).
    static void forget();
    // Paragraphs shaped since the process started (not those remembered).
    static size_t shapedCount();
    // What the remembered paragraphs hold, in bytes: at most
    // kRememberedBytes, and the long text kept on its own.
    static size_t rememberedBytes();
};

}  // namespace wick
