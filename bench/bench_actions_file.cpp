// Reading an actions file of 100,000 distinct action names (789 KB, one
// "a<N>:" line each), as the program's file and as a player's file over it
// that rebinds every action; and a file of 100,000 bad lines, of which the
// log gets the first few and a count.
//
// The CPU time per read is the figure: in proportion to the file's size,
// well under half a second for the 789 KB file in a Release build.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/WKInputActions.h"

using namespace wick;

namespace {

const int kNames = 100000;

std::string namesFile(const char* binding) {
    std::string text;
    for (int i = 0; i < kNames; ++i) {
        text += "a" + std::to_string(i) + ":" + binding + "\n";
    }
    return text;
}

void BM_ReadDistinctNames(benchmark::State& state) {
    const std::string text = namesFile("");
    for (auto _ : state) {
        WKInputActions actions;
        benchmark::DoNotOptimize(actions.loadFromText(text, "actions.txt"));
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadDistinctNames)->Unit(benchmark::kMillisecond);

void BM_PlayersFileOverEveryName(benchmark::State& state) {
    const std::string program = namesFile("");
    const std::string player = namesFile(" key space");
    for (auto _ : state) {
        WKInputActions actions;
        actions.loadFromText(program, "actions.txt");
        benchmark::DoNotOptimize(actions.overrideFromText(player, "player.txt"));
    }
}
BENCHMARK(BM_PlayersFileOverEveryName)->Unit(benchmark::kMillisecond);

void BM_BadLines(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < kNames; ++i) {
        text += "Bad" + std::to_string(i) + ":\n";
    }
    for (auto _ : state) {
        WKInputActions actions;
        benchmark::DoNotOptimize(actions.loadFromText(text, "actions.txt"));
        state.counters["problems"] = static_cast<double>(actions.problems().size());
    }
}
BENCHMARK(BM_BadLines)->Unit(benchmark::kMillisecond);

}  // namespace
