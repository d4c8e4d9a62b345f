#include "game/core/GameRandom.h"

#include <chrono>
#include <random>

#include "engine/base/WKLog.h"

namespace {

// The generator's whole state: a 32-bit seed fully determines the sequence,
// on every platform (the Mersenne twister's output is fixed by the standard).
struct RandomState {
    std::mt19937 engine;
    uint32_t seed = 0;
    bool seeded = false;
    GameRandom::Source source;
};

RandomState& state() {
    static RandomState s_state;
    return s_state;
}

uint32_t systemSeed() {
    // The system's entropy on every system (getrandom on Linux, rand_s on
    // Windows), through the standard library.
    try {
        std::random_device device;
        return static_cast<uint32_t>(device());
    } catch (const std::exception&) {
    }
    // Only a system with no entropy to give gets here; the clock still varies the runs.
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

uint32_t GameRandom::next() {
    RandomState& s = state();
    if (s.source) {
        return s.source();
    }
    if (!s.seeded) {
        seedFromSystem();
    }
    return static_cast<uint32_t>(s.engine());
}

void GameRandom::seed(uint32_t seedValue) {
    RandomState& s = state();
    s.engine.seed(seedValue);
    s.seed = seedValue;
    s.seeded = true;
}

uint32_t GameRandom::seedFromSystem() {
    uint32_t value = systemSeed();
    seed(value);
    // Logged so that any run can be replayed with this seed.
    wick::WKLog("random seed %u", value);
    return value;
}

uint32_t GameRandom::currentSeed() {
    if (!state().seeded) {
        seedFromSystem();
    }
    return state().seed;
}

void GameRandom::setSource(Source source) {
    state().source = std::move(source);
}
