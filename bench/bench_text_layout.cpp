// What laying a text out costs: N different texts of one kind measured as a
// label measures them (WKTextRenderer::calculateStringSize, DejaVu Sans at
// 24 pixels), first fresh (nothing remembered), then again (each text
// remembered from the first pass). A plain program; each pass counted on
// its own under callgrind:
//
//   valgrind --tool=callgrind --instr-atstart=no build/rel/bench/bench_text_layout KIND fresh|again [N]
//
// KIND: plain (lower-case Latin and digits, no pair the font kerns),
// kerned (capitals the font kerns), arabic (an Arabic word and digits),
// japanese (kana and ideographs). bench/bench_text_layout.py runs them all
// for each build given and prints instructions per text.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/WKTextRenderer.h"
// Its source builds against engines from before shaping too (nothing
// remembered there), to compare.
#if __has_include("engine/platform/WKTextShaper.h")
#include "engine/platform/WKTextShaper.h"
#define BENCH_SHAPER 1
#else
#define BENCH_SHAPER 0
#endif

namespace {

const char* base(const char* kind) {
    if (std::strcmp(kind, "plain") == 0) return "minimum illumination in the mill ";
    if (std::strcmp(kind, "kerned") == 0) return "AVATAR WAVY TOYOTA ";
    // "salam" and digits
    if (std::strcmp(kind, "arabic") == 0) return "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 ";
    // "the weather is fine today" in Japanese, then digits
    if (std::strcmp(kind, "japanese") == 0)
        return "\xe4\xbb\x8a\xe6\x97\xa5\xe3\x81\xaf\xe3\x81\x84\xe3\x81\x84\xe5\xa4\xa9\xe6\xb0\x97\xe3\x81\xa7"
               "\xe3\x81\x99 ";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const char* text = argc > 2 ? base(argv[1]) : nullptr;
    const bool again = argc > 2 && std::strcmp(argv[2], "again") == 0;
    const int count = argc > 3 ? std::atoi(argv[3]) : 500;
    if (!text || (!again && std::strcmp(argv[2], "fresh") != 0) || count < 1) {
        std::fprintf(stderr, "usage: bench_text_layout plain|kerned|arabic|japanese fresh|again [N]\n");
        return 2;
    }
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(text + std::to_string(1000 + i));

    wick::WKTextRenderer renderer;
    if (!renderer.init("DejaVu Sans", 24)) {
        std::fprintf(stderr, "bench_text_layout: no DejaVu Sans\n");
        return 1;
    }
    // The fonts opened, fallback faces found and libraries set up before
    // the part counted.
    renderer.calculateStringSize(texts[0].c_str(), 0, 0);
#if BENCH_SHAPER
    wick::WKTextShaper::forget();
#endif
    if (again) {
        for (const std::string& t : texts) renderer.calculateStringSize(t.c_str(), 0, 0);
    }
#if BENCH_SHAPER
    const size_t shapedBefore = wick::WKTextShaper::shapedCount();
#endif
    double width = 0;
    CALLGRIND_START_INSTRUMENTATION;
    for (const std::string& t : texts) width += renderer.calculateStringSize(t.c_str(), 0, 0).width;
    CALLGRIND_STOP_INSTRUMENTATION;
#if BENCH_SHAPER
    std::printf("bench_text_layout: %s %s: %d texts, %zu shaped, %.0f pixels in all\n", argv[1],
                again ? "again" : "fresh", count, wick::WKTextShaper::shapedCount() - shapedBefore, width);
#else
    std::printf("bench_text_layout: %s %s: %d texts, %.0f pixels in all\n", argv[1], again ? "again" : "fresh",
                count, width);
#endif
    return 0;
}
