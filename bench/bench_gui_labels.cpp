// What a node of a GUI file costs from the read to the last frame: a file
// of N labels as the editor leaves them ({"classname":"Label"}, 22 bytes
// each, so 8,000 make 176 KB) is read, shown in a running scene for three
// frames with its animations played, cloned and shown again, and let go:
// what the GUI fuzz targets do with a file, as a game does. Once; a plain
// program counted under callgrind, only that part:
//
//   valgrind --tool=callgrind --instr-atstart=no build/rel/bench/bench_gui_labels 8000
//
// It also prints the part's CPU time (user + system, every thread). Its
// source builds against older engines too, to compare.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "extensions/reader/gui/GUIReader.h"
#include "fuzz/FuzzGui.h"
#include "tests/support/CpuTime.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 8000;
    if (count < 1) {
        std::fprintf(stderr, "usage: bench_gui_labels [LABELS]\n");
        return 2;
    }
    wkfuzz::Env& env = wkfuzz::Env::get();
    if (!wkfuzz::Scene::start()) {
        std::fprintf(stderr, "bench_gui_labels: no headless GL context\n");
        return 1;
    }
    // The images the sample names, and the GL driver's shaders for every
    // widget kind, before the part counted.
    wkfuzz::putGuiImages(env);
    wkfuzz::showSampleGui(env);

    std::string json = "{\"designWidth\":480,\"designHeight\":320,\"widgetTree\":{\"classname\":\"Panel\",\"children\":[";
    for (int i = 0; i < count; ++i) {
        json += i ? ",{\"classname\":\"Label\"}" : "{\"classname\":\"Label\"}";
    }
    json += "]}}";

    const double start = CpuTime::seconds();
    CALLGRIND_START_INSTRUMENTATION;
    const std::string name = env.put("gui/labels.json", reinterpret_cast<const uint8_t*>(json.data()), json.size());
    wick::ui::Widget* root = wick::extension::GUIReader::getInstance()->widgetFromJsonFile(name.c_str());
    wkfuzz::showWidgetTree(root, name.c_str());
    env.drain();
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("bench_gui_labels: %d labels (%zu bytes): %.3f s of CPU\n", count, json.size(),
                CpuTime::seconds() - start);
    return root ? 0 : 1;
}
