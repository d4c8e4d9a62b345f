// What a label's text changed by one character costs: a text of 200
// characters drawn once, then N times with its last character changed (a
// score counting up), each measured and drawn as a label renders it
// (WKTextRenderer::calculateStringSize, then drawText into a bitmap of that
// size; DejaVu Sans at 24 pixels). Glyphs once rendered are kept, so a
// change renders the glyph of its new character at most. A plain program;
// the changes are counted on their own under callgrind:
//
//   valgrind --tool=callgrind --instr-atstart=no build/rel/bench/bench_text_change latin|japanese [N]
//
// and it prints the glyphs FreeType rendered per change (counted by the
// renderer: the same on any machine).
#include <valgrind/callgrind.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/WKTextRenderer.h"

namespace {

// 199 characters of the kind, before the changing one.
std::string base(const char* kind) {
    std::string text;
    if (std::strcmp(kind, "latin") == 0) {
        const std::string words = "the quick brown fox jumps over the lazy dog ";
        while (text.size() < 199) text += words;
        text.resize(199);
    } else if (std::strcmp(kind, "japanese") == 0) {
        // "the weather is fine today" in Japanese, 3 bytes a character
        const std::string phrase =
            "\xe4\xbb\x8a\xe6\x97\xa5\xe3\x81\xaf\xe3\x81\x84\xe3\x81\x84\xe5\xa4\xa9\xe6\xb0\x97\xe3\x81\xa7\xe3\x81\x99";
        while (text.size() < 199 * 3) text += phrase;
        text.resize(199 * 3);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string text = argc > 1 ? base(argv[1]) : std::string();
    const int count = argc > 2 ? std::atoi(argv[2]) : 100;
    if (text.empty() || count < 1) {
        std::fprintf(stderr, "usage: bench_text_change latin|japanese [N]\n");
        return 2;
    }
    wick::WKTextRenderer renderer;
    if (!renderer.init("DejaVu Sans", 24)) {
        std::fprintf(stderr, "bench_text_change: no DejaVu Sans\n");
        return 1;
    }
    auto render = [&renderer](const std::string& t) {
        const wick::WKSize size = renderer.calculateStringSize(t.c_str(), 0, 0);
        const int w = static_cast<int>(std::ceil(size.width)), h = static_cast<int>(std::ceil(size.height));
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        renderer.drawText(t.c_str(), rgba.data(), w, h, wick::WKRect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                          1, wick::WKTextStyle());
    };
    // The text as first shown, and each digit once: fonts opened, fallback
    // faces found, libraries set up before the part counted.
    render(text + "0");
    const size_t before = wick::WKTextRenderer::glyphsRendered();
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 1; i <= count; ++i) render(text + std::to_string(i % 10));
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("bench_text_change: %s: %d changes, %.2f glyphs rendered a change\n", argv[1], count,
                static_cast<double>(wick::WKTextRenderer::glyphsRendered() - before) / count);
    return 0;
}
