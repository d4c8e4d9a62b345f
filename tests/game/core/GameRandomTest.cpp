/*
 * Checks the game's global random source for replay from a seed, for the spread of its bits and
 * for giving way to a scripted list. The generator is shared static state, so each test seeds it
 * before drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/GameRandom.h"
#include "tests/game/support/ScriptedRandom.h"

namespace {

std::vector<uint32_t> draws(int count) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(GameRandom::next());
    }
    return out;
}

}  // namespace

TEST(GameRandomTest, SameSeedGivesSameSequence) {
    GameRandom::seed(12345);
    std::vector<uint32_t> first = draws(1000);
    GameRandom::seed(12345);
    EXPECT_EQ(draws(1000), first);
    EXPECT_EQ(GameRandom::currentSeed(), 12345u);
    GameRandom::seed(12346);
    EXPECT_NE(draws(1000), first);
}

// Looks at the top and the bottom bit over 200 draws; a source limited to 31 bits would never set
// the top one.
TEST(GameRandomTest, DrawsCoverTheWholeUnsignedRange) {
    GameRandom::seed(7);
    bool highBit = false;
    bool lowOdd = false;
    for (uint32_t d : draws(200)) {
        highBit = highBit || (d & 0x80000000u);
        lowOdd = lowOdd || (d & 1u);
    }
    EXPECT_TRUE(highBit);
    EXPECT_TRUE(lowOdd);
}

// The returned seed must be enough to repeat the run, so a run started from the system can be
// replayed later.
TEST(GameRandomTest, SystemSeedIsReplayable) {
    uint32_t seed = GameRandom::seedFromSystem();
    std::vector<uint32_t> run = draws(50);
    GameRandom::seed(seed);
    EXPECT_EQ(draws(50), run);
}

TEST(GameRandomTest, ScriptedSourceReplacesTheGeneratorUntilCleared) {
    GameRandom::seed(99);
    uint32_t expected = GameRandom::next();
    GameRandom::seed(99);
    {
        // The script answers only while this object lives; the end of the scope hands drawing back
        // to the generator.
        ScriptedRandom scripted{5, 4000000000u};
        EXPECT_EQ(GameRandom::next(), 5u);
        EXPECT_EQ(GameRandom::next(), 4000000000u);
    }
    // The generator did not advance while the script answered.
    EXPECT_EQ(GameRandom::next(), expected);
}
