// Text shaping and layout: the input is a text a player types or a file
// hands a label, set in a face at a size, wrapped within a box, drawn with
// an outline and a shadow, and walked by a text field's caret. Its first
// three bytes choose the size, the box and the style; the rest is the text
// (UTF-8, ill-formed too).
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/platform/WKTextRenderer.h"
#include "engine/platform/WKTextShaper.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

namespace {

// The faces a game's labels are set in: a Latin face with kerning, one
// without most scripts (every other letter from a fallback face).
const char* const kFonts[] = {"DejaVu Sans", "Nimbus Sans"};

// The bitmap drawn into: a label's, bounded so that an input's cost is
// its text's, not a canvas's.
constexpr int kWide = 256, kHigh = 96;

}  // namespace

// The fonts opened and the fallback faces' coverage gathered once.
void wkfuzz::Target::setUp() {
    for (const char* font : kFonts) {
        WKTextRenderer r;
        if (r.init(font, 16)) r.calculateStringSize("a \xd8\xb3 \xe0\xa4\x95 \xe6\x97\xa5", 0, 0);
    }
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    if (size < 3) return;
    const int pixelSize = 1 + data[0] % 48;
    const double boxWidth = data[1] < 16 ? 0.0 : static_cast<double>(data[1]);
    const uint8_t style = data[2];
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

    WKTextRenderer r;
    if (!r.init(kFonts[style & 1], pixelSize)) return;
    r.calculateStringSize(text.c_str(), boxWidth, (style & 2) ? kHigh : 0);
    r.layOut(text.c_str(), boxWidth);

    WKTextStyle paint;
    paint.stroke = (style & 4) != 0;
    paint.strokeSize = static_cast<float>(style >> 5);
    paint.shadow = (style & 8) != 0;
    paint.shadowOffsetX = 2;
    paint.shadowOffsetY = -2;
    paint.shadowBlur = static_cast<float>((style >> 4) & 3);
    std::vector<unsigned char> rgba(static_cast<size_t>(kWide) * kHigh * 4);
    WKTextMarkCost marks;
    marks.limit = 1 << 20;
    r.drawText(text.c_str(), rgba.data(), kWide, kHigh, WKRect(0, 0, kWide, kHigh), 1 + (style >> 6) % 3, paint,
               &marks);

    // A text field's line: its caret stops, a walk each way, a selection
    // over the middle, and deleting backwards from the end.
    const std::string line = text.substr(0, std::min<size_t>(text.size(), 4096));
    const std::vector<WKCaretStop> stops = r.caretStops(line.c_str());
    size_t at = stops.empty() ? 0 : stops.front().offset;
    for (int step : {1, -1}) {
        for (size_t i = 0; i < stops.size() + 1; ++i) at = WKTextShaper::caretMoved(stops, at, step);
    }
    r.selectionSpans(line.c_str(), line.size() / 4, line.size() - line.size() / 4);
    WKTextShaper::lastGraphemeStart(line);
}
