/*
 * Drives a LevelGenerator through the rules for its three rows of platforms, its obstacles and its
 * power-ups. The fixture makes a fresh generator for each test but leaves init() to the test,
 * because upgrades have to be saved with own() before init() looks them up. Single rules are
 * checked with ScriptedRandom, which feeds in the listed draws, and by setting the generator's
 * countdowns and slope flags directly. The closing test seeds GameRandom instead, builds ten
 * thousand elements per row and has the helpers check run lengths and slope order over the whole
 * sequence.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/base/WKString.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameRandom.h"
#include "game/core/SaleLot.h"
#include "game/level/LevelGenerator.h"
#include "tests/game/support/SavedGameEnv.h"
#include "tests/game/support/ScriptedRandom.h"

namespace {

// Item ids of the five upgrades.
const int32_t kMagnet = 0;
const int32_t kWing = 1;
const int32_t kBumper = 2;
// randomPowerUpType() numbers its results differently from these ids: the hat is item 3 but
// power-up 2, the bullets item 8 but power-up 5.
const int32_t kHat = 3;
const int32_t kBullet = 8;

// Saves one lot for the generator to find in init(). Level 1 makes the upgrade owned, while level
// 0 leaves a saved lot that does not count as owned.
void own(int32_t lotId, int32_t level = 1) {
    SaleLot* lot = new SaleLot();
    lot->category = 2;
    lot->id = lotId;
    lot->name = new wick::WKString("item");
    lot->icoName = new wick::WKString("icon.png");
    lot->level = level;
    AEGameManager::sharedManager()->saveLot(lot);
    lot->release();
}

}  // namespace

class LevelGeneratorTest : public SavedGameEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SavedGameEnv::SetUp());
        generator = new LevelGenerator();
        // Has to be set before init(), which multiplies the base heights by it: 1 gives 660, 360
        // and 60 for the three rows, 0.5 gives 330, 180 and 30.
        generator->layoutScale = 1.0f;
    }
    void TearDown() override {
        generator->release();
        SavedGameEnv::TearDown();
    }

    LevelGenerator* generator = nullptr;
};

TEST_F(LevelGeneratorTest, InitSetsBaseHeightsAndCountdowns) {
    generator->layoutScale = 0.5f;
    EXPECT_TRUE(generator->init());
    EXPECT_EQ(generator->topLaneHeight, 330);
    EXPECT_EQ(generator->middleLaneHeight, 180);
    EXPECT_EQ(generator->groundLaneHeight, 30);
    EXPECT_EQ(generator->topCountdown, 15);
    EXPECT_EQ(generator->middleCountdown, 4);
    EXPECT_EQ(generator->groundCountdown, 0);
    EXPECT_EQ(generator->obstacleCountdown, 10);
    EXPECT_TRUE(generator->topGapRun);
    EXPECT_FALSE(generator->middleGapRun || generator->groundGapRun || generator->flatPending);
    EXPECT_EQ(generator->topType, kPlatformFlat);
}

TEST_F(LevelGeneratorTest, NoUpgradeAlwaysGivesAShell) {
    generator->init();
    ScriptedRandom random;
    for (uint32_t r = 0; r < 100; ++r) {
        random.push(r);
        // 6 lies outside the range 1 to 5 that owned upgrades give, so it cannot be mistaken for
        // one of them.
        EXPECT_EQ(generator->randomPowerUpType(), 6) << r;
    }
}

TEST_F(LevelGeneratorTest, OnlyTheHatGivesTheHatWhateverTheDraw) {
    own(kHat);
    // A saved wing at level 0 must not widen the choice; if it did, some draws would give
    // something other than the hat.
    own(kWing, 0);
    generator->init();
    EXPECT_TRUE(generator->hasHat);
    EXPECT_FALSE(generator->hasWing || generator->hasMagnet || generator->hasBumper || generator->hasBullet);
    ScriptedRandom random;
    for (uint32_t r = 0; r < 100; ++r) {
        random.push(r);
        EXPECT_EQ(generator->randomPowerUpType(), 2) << r;
    }
}

// The draw only picks where the search starts. From there it steps upward to the first owned
// upgrade, and 5 is followed by 1.
TEST_F(LevelGeneratorTest, PowerUpSearchWrapsFromFiveToOne) {
    own(kWing);
    own(kBumper);
    generator->init();
    // k = 4 (magnet, not owned) -> 5 (bullets, not owned) -> 1 (fuel).
    ScriptedRandom random{60};
    EXPECT_EQ(generator->randomPowerUpType(), 1);
    // k = 2 (hat) -> 3 (higher jump).
    random.push(20);
    EXPECT_EQ(generator->randomPowerUpType(), 3);
}

// Each formula divides its draw in floating point, so every value of its
// range is reached over the draws 0 to 99.
TEST_F(LevelGeneratorTest, DrawsZeroToNinetyNineReachEveryValue) {
    own(kMagnet);
    own(kWing);
    own(kBumper);
    own(kHat);
    own(kBullet);
    generator->init();
    std::set<int32_t> countdowns;
    std::set<int32_t> kinds;
    std::set<int32_t> powerUps;
    ScriptedRandom random;
    for (uint32_t r = 0; r < 100; ++r) {
        // With the countdown at 1 the very next call places an obstacle, so each pass uses both
        // draws: one for the new countdown, one for the kind.
        generator->obstacleCountdown = 1;
        random.push({r, r});
        int32_t kind = generator->nextObstacle();
        countdowns.insert(generator->obstacleCountdown);
        kinds.insert(kind);
        random.push(r);
        powerUps.insert(generator->randomPowerUpType());
    }
    // Comparing whole sets also proves that no draw leads outside the range, not just that each
    // value turns up.
    EXPECT_EQ(countdowns, (std::set<int32_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(kinds, (std::set<int32_t>{2, 3, 4}));
    EXPECT_EQ(powerUps, (std::set<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(LevelGeneratorTest, TenthObstacleForcesAFlatWithoutADraw) {
    generator->init();
    {
        ScriptedRandom noDraws;
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(generator->nextObstacle(), 0);
        }
    }
    {
        // The order of the draws matters: the first sets the next countdown, where 0 gives the
        // lowest value 5, and the second the kind, where 99 gives the highest, 4. Swapped, they
        // would give 14 and 2.
        ScriptedRandom random{0, 99};
        EXPECT_EQ(generator->nextObstacle(), 4);
        EXPECT_EQ(generator->obstacleCountdown, 5);
        EXPECT_TRUE(generator->flatPending);
    }
    // A rise just before the forced flat shows that the flat comes from the pending flag and not
    // from the row's earlier type.
    generator->groundType = kPlatformUp;
    {
        ScriptedRandom noDraws;
        EXPECT_EQ(generator->nextGroundType(), kPlatformFlat);
        EXPECT_EQ(noDraws.taken(), 0u);
    }
    EXPECT_FALSE(generator->flatPending);
    EXPECT_EQ(generator->groundCountdown, -1);
    // The negative countdown ends the run at the next call.
    ScriptedRandom random{0, 0};
    EXPECT_EQ(generator->nextGroundType(), kPlatformFlat);
    // The call that ends a run still returns an element of the old kind; the gap itself starts
    // with the call after it.
    EXPECT_TRUE(generator->groundGapRun);
    EXPECT_EQ(generator->groundCountdown, 5);
}

TEST_F(LevelGeneratorTest, PendingFlatWaitsForTheEndOfAGapRun) {
    generator->init();
    // A flat element inside a gap would split it, so the flag has to survive until the row is back
    // on platforms.
    generator->flatPending = true;
    generator->groundGapRun = true;
    generator->groundCountdown = 3;
    EXPECT_EQ(generator->nextGroundType(), kPlatformGap);
    EXPECT_TRUE(generator->flatPending);
}

TEST_F(LevelGeneratorTest, NoFallDirectlyAfterARiseInMiddleAndGround) {
    generator->init();
    // Long countdowns keep the rows from ending their runs here, and the top row is taken out of
    // its opening gap, so that only the slope rules decide.
    generator->topCountdown = generator->middleCountdown = generator->groundCountdown = 50;
    generator->topGapRun = false;
    // A draw of 50 asks for a fall. After a rise (last-up set) the middle and
    // ground rows may neither fall nor rise again: flat.
    generator->middleType = generator->groundType = generator->topType = kPlatformUp;
    generator->middleLastUp = generator->groundLastUp = generator->topLastUp = true;
    ScriptedRandom random{50, 50, 50};
    EXPECT_EQ(generator->nextMiddleType(), kPlatformFlat);
    EXPECT_EQ(generator->nextGroundType(), kPlatformFlat);
    EXPECT_EQ(generator->nextTopType(), kPlatformDown);
    EXPECT_TRUE(generator->topLastDown);
    EXPECT_FALSE(generator->topLastUp);
}

TEST_F(LevelGeneratorTest, SlopeDrawsFollowTheTable) {
    generator->init();
    generator->middleCountdown = 50;
    struct Case {
        uint32_t draw;
        int32_t typeBefore;
        bool lastDown;
        bool lastUp;
        AEPlatformType expected;
    };
    // Draws below 33 give a flat, 33 to 65 a fall and 66 upward a rise; 140 counts as 40 and
    // falls. A fall that would repeat the last slope becomes a rise, a repeated rise becomes a
    // flat, and right after a slope the middle row gets a flat.
    const Case cases[] = {
        {32, kPlatformFlat, false, false, kPlatformFlat},   {33, kPlatformFlat, false, false, kPlatformDown},
        {65, kPlatformFlat, false, false, kPlatformDown},   {66, kPlatformFlat, false, false, kPlatformUp},
        {40, kPlatformFlat, true, false, kPlatformUp},      {70, kPlatformFlat, false, true, kPlatformFlat},
        {40, kPlatformDown, true, false, kPlatformFlat},    {99, kPlatformDown, false, false, kPlatformFlat},
        {140, kPlatformFlat, false, false, kPlatformDown},
    };
    for (const Case& c : cases) {
        // Every call changes this state, so all three fields are set again for each case.
        generator->middleType = c.typeBefore;
        generator->middleLastDown = c.lastDown;
        generator->middleLastUp = c.lastUp;
        ScriptedRandom random{c.draw};
        EXPECT_EQ(generator->nextMiddleType(), c.expected) << c.draw << " after " << c.typeBefore;
    }
}

TEST_F(LevelGeneratorTest, HeightsWalkByTheType) {
    generator->init();
    generator->topLaneHeight = 700;
    generator->middleLaneHeight = 400;
    generator->groundLaneHeight = 100;
    generator->topType = generator->middleType = generator->groundType = kPlatformGap;
    // After a gap the height returns to the row's base, whatever it was before and whatever the
    // width.
    EXPECT_EQ(generator->nextTopHeight(60.0f), 660.0f);
    EXPECT_EQ(generator->nextMiddleHeight(60.0f), 360.0f);
    EXPECT_EQ(generator->nextGroundHeight(60.0f), 60.0f);
    generator->groundType = kPlatformUp;
    // Heights are cut to whole numbers at each step: 60 + 44.5 = 104.5 becomes 104, then 104 -
    // 44.5 = 59.5 becomes 59. A rise and a fall of equal width thus end one below the start.
    EXPECT_EQ(generator->nextGroundHeight(44.5f), 104.0f);
    generator->groundType = kPlatformDown;
    EXPECT_EQ(generator->nextGroundHeight(44.5f), 59.0f);
    generator->groundType = kPlatformFlat;
    EXPECT_EQ(generator->nextGroundHeight(44.5f), 59.0f);
}

TEST_F(LevelGeneratorTest, ResetKeepsTheOwnedUpgrades) {
    own(kBullet);
    generator->init();
    generator->topLaneHeight = 1;
    generator->middleLastUp = true;
    generator->groundCountdown = 9;
    generator->reset();
    EXPECT_TRUE(generator->hasBullet);
    EXPECT_EQ(generator->topLaneHeight, 660);
    EXPECT_EQ(generator->topType, kPlatformGap);
    EXPECT_EQ(generator->middleType, kPlatformGap);
    EXPECT_EQ(generator->groundType, kPlatformFlat);
    EXPECT_FALSE(generator->middleLastUp);
    EXPECT_EQ(generator->groundCountdown, 0);
    EXPECT_TRUE(generator->topGapRun);
}

namespace {

struct RowRun {
    bool gap;
    int length;
};

// Folds the elements into alternating gap and platform runs; flats and slopes count alike as
// platform. No elements give no runs.
std::vector<RowRun> runsOf(const std::vector<AEPlatformType>& types) {
    std::vector<RowRun> runs;
    for (AEPlatformType type : types) {
        bool gap = type == kPlatformGap;
        if (runs.empty() || runs.back().gap != gap) {
            runs.push_back({gap, 0});
        }
        runs.back().length += 1;
    }
    return runs;
}

// Two rises always have a fall or a gap between them, and two falls a rise or a gap.
void expectNoRepeatedSlope(const std::vector<AEPlatformType>& types, const char* row) {
    // Flat stands for no slope since the last gap. Flat elements leave the value alone, so rise,
    // flat, rise fails while rise, gap, rise passes.
    AEPlatformType lastSlope = kPlatformFlat;
    for (size_t i = 0; i < types.size(); ++i) {
        AEPlatformType type = types[i];
        if (type == kPlatformGap) {
            lastSlope = kPlatformFlat;
        } else if (type == kPlatformUp || type == kPlatformDown) {
            ASSERT_NE(type, lastSlope) << row << " element " << i;
            lastSlope = type;
        }
    }
}

// Stricter about neighbours than the check above: a rise and a fall need at least one element
// between them, and a single flat is enough.
void expectNoDirectReversal(const std::vector<AEPlatformType>& types, const char* row) {
    for (size_t i = 1; i < types.size(); ++i) {
        ASSERT_FALSE(types[i - 1] == kPlatformUp && types[i] == kPlatformDown) << row << " element " << i;
        ASSERT_FALSE(types[i - 1] == kPlatformDown && types[i] == kPlatformUp) << row << " element " << i;
    }
}

// Checks the runs beginning at index from, which lets callers leave out an opening run whose
// length comes from the initial countdown.
void expectRunLengths(const std::vector<RowRun>& runs, size_t from, int gapMin, int gapMax, int platformMin,
                      int platformMax, const char* row) {
    // The last run may be cut short by the end of the sample.
    for (size_t i = from; i + 1 < runs.size(); ++i) {
        if (runs[i].gap) {
            EXPECT_GE(runs[i].length, gapMin) << row << " run " << i;
            EXPECT_LE(runs[i].length, gapMax) << row << " run " << i;
        } else {
            EXPECT_GE(runs[i].length, platformMin) << row << " run " << i;
            EXPECT_LE(runs[i].length, platformMax) << row << " run " << i;
        }
    }
}

}  // namespace

// The rows as the run builds them: the initial ground is flat without the
// type walker; every recycled ground element also advances the obstacles.
TEST_F(LevelGeneratorTest, TenThousandElementsPerRowKeepTheRunRules) {
    // A fixed seed makes the sequence the same each time, so a failing element index can be found
    // again.
    GameRandom::seed(4242);
    generator->init();
    const int kElements = 10000;
    std::vector<AEPlatformType> top, middle, ground;
    for (int i = 0; i < kElements; ++i) {
        // The height comes first because it depends on the type of the element before, which
        // nextTopType() then replaces. Width 0 keeps slopes from changing the heights.
        generator->nextTopHeight(0.0f);
        top.push_back(generator->nextTopType());
        generator->nextMiddleHeight(0.0f);
        middle.push_back(generator->nextMiddleType());
    }
    const int kInitialGround = 4;
    for (int i = 0; i < kInitialGround; ++i) {
        generator->nextGroundHeight(0.0f);
        ground.push_back(kPlatformFlat);
    }
    int obstacles = 0;
    for (int i = 0; i < kElements; ++i) {
        generator->nextGroundHeight(0.0f);
        ground.push_back(generator->nextGroundType());
        // Called after the ground type, so a flat it asks for falls on the next ground element at
        // the earliest.
        obstacles += generator->nextObstacle() != 0;
    }
    EXPECT_GT(obstacles, 0);

    std::vector<RowRun> topRuns = runsOf(top);
    ASSERT_GE(topRuns.size(), 2u);
    EXPECT_TRUE(topRuns[0].gap);
    // A countdown of n lasts n + 1 elements, as the call that finds it used up still belongs to
    // the run: 15 gives 16 here, and the middle row's 4 gives 5.
    EXPECT_EQ(topRuns[0].length, 16);
    expectRunLengths(topRuns, 1, 4, 8, 5, 8, "top");

    std::vector<RowRun> middleRuns = runsOf(middle);
    EXPECT_FALSE(middleRuns[0].gap);
    EXPECT_EQ(middleRuns[0].length, 5);
    expectRunLengths(middleRuns, 1, 4, 8, 8, 12, "middle");

    std::vector<RowRun> groundRuns = runsOf(ground);
    EXPECT_FALSE(groundRuns[0].gap);
    // The first recycled element ends the initial run.
    EXPECT_EQ(groundRuns[0].length, kInitialGround + 1);
    ASSERT_TRUE(groundRuns[1].gap);
    EXPECT_GE(groundRuns[1].length, 6);
    EXPECT_LE(groundRuns[1].length, 8);
    // A forced flat after an obstacle can lengthen a platform run by one.
    expectRunLengths(groundRuns, 1, 6, 8, 11, 16, "ground");

    expectNoRepeatedSlope(top, "top");
    expectNoRepeatedSlope(middle, "middle");
    expectNoRepeatedSlope(ground, "ground");
    // The top row is left out because it may fall straight after a rise.
    expectNoDirectReversal(middle, "middle");
    expectNoDirectReversal(ground, "ground");
}
