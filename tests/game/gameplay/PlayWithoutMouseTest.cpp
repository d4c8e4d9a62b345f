// The game played from its main menu without a finger: by keys alone, and
// by a pad alone, through scripts whose keys and pad events go through the
// headless host's queue to the engine's dispatchers, as a window's do.
#include <gtest/gtest.h>

#include <string>

#include "game/screens/GameMenu.h"
#include "tests/game/screens/ScreenTestEnv.h"

namespace {

class PlayWithoutMouseTest : public ScreenTestEnv {
protected:
    // The dump of that name the script took.
    const ScriptDump* dump(const std::string& name) const {
        for (const ScriptDump& d : runner->dumps()) {
            if (d.name == name) {
                return &d;
            }
        }
        return nullptr;
    }
};

// The same walk by either hand: play on the main menu; in the store the
// first arrow shows the focus on back, three more walk it by a card's buy
// button and free coins to play; single player; in the run two jumps held a
// moment (space, then up), a shot, a pause and its end (Escape, then P);
// then no more jumps until the hero falls, and a retry from the game over.
struct Hand {
    const char* name;
    const char* script;
};

const Hand kHands[] = {
    {"keys",
     "0.5 dump menu\n"
     "0.6 key return\n"
     "1.2 dump store\n"
     "1.3 key right\n"
     "1.4 key right\n"
     "1.5 key right\n"
     "1.6 key right\n"
     "1.7 key return\n"
     "2.3 dump mode\n"
     "2.4 key return\n"
     "3.0 dump run\n"
     "3.1 key down space\n"
     "3.3 dump jump\n"
     "3.35 key up space\n"
     "3.4 key down up\n"
     "3.5 dump second-jump\n"
     "3.55 key up up\n"
     "4.0 key x\n"
     "4.1 dump shot\n"
     "4.2 key escape\n"
     "4.4 dump paused\n"
     "4.6 key p\n"
     "4.8 dump resumed\n"
     "16 dump game-over\n"
     "16.1 key return\n"
     "16.5 dump retry\n"},
    {"pad",
     "0.1 pad connect 0\n"
     "0.5 dump menu\n"
     "0.6 pad down 0 a\n0.7 pad up 0 a\n"
     "1.2 dump store\n"
     "1.3 pad down 0 dpright\n1.35 pad up 0 dpright\n"
     "1.4 pad down 0 dpright\n1.45 pad up 0 dpright\n"
     "1.5 pad down 0 dpright\n1.55 pad up 0 dpright\n"
     "1.6 pad down 0 dpright\n1.65 pad up 0 dpright\n"
     "1.7 pad down 0 a\n1.8 pad up 0 a\n"
     "2.3 dump mode\n"
     "2.4 pad down 0 a\n2.5 pad up 0 a\n"
     "3.0 dump run\n"
     "3.1 pad down 0 a\n"
     "3.3 dump jump\n"
     "3.35 pad up 0 a\n"
     "3.4 pad down 0 a\n"
     "3.5 dump second-jump\n"
     "3.55 pad up 0 a\n"
     "4.0 pad down 0 b\n4.05 pad up 0 b\n"
     "4.1 dump shot\n"
     "4.2 pad down 0 start\n4.3 pad up 0 start\n"
     "4.4 dump paused\n"
     "4.6 pad down 0 start\n4.7 pad up 0 start\n"
     "4.8 dump resumed\n"
     "16 dump game-over\n"
     "16.1 pad down 0 start\n16.2 pad up 0 start\n"
     "16.5 dump retry\n"},
};

TEST_F(PlayWithoutMouseTest, KeysAloneOrAPadAloneGoFromTheMenuThroughARunToARetry) {
    for (const Hand& hand : kHands) {
        SCOPED_TRACE(hand.name);
        ASSERT_NO_FATAL_FAILURE(start(&GameMenu::scene));
        std::string error;
        ASSERT_TRUE(runner->loadScript(hand.script, &error)) << error;
        runner->play();
        const char* steps[] = {"menu", "store",  "mode",    "run",       "jump",      "second-jump",
                               "shot", "paused", "resumed", "game-over", "retry"};
        for (const char* step : steps) {
            ASSERT_NE(dump(step), nullptr) << step;
        }
        EXPECT_EQ(dump("menu")->text("scene"), "GameMenu");
        EXPECT_EQ(dump("store")->text("scene"), "AEStoreMenu");
        EXPECT_EQ(dump("mode")->text("scene"), "GameModeSelectionScreen");
        EXPECT_EQ(dump("run")->text("scene"), "GamePlayScene");
        // Up, and higher again on the second jump.
        const double ground = dump("run")->number("heroY");
        EXPECT_GT(dump("jump")->number("heroY"), ground + 10.0);
        EXPECT_GT(dump("second-jump")->number("heroY"), dump("jump")->number("heroY"));
        EXPECT_EQ(dump("shot")->integer("bulletCount"), dump("run")->integer("bulletCount") - 1);
        EXPECT_FALSE(dump("shot")->flag("isPaused"));
        EXPECT_TRUE(dump("paused")->flag("isPaused"));
        EXPECT_FALSE(dump("resumed")->flag("isPaused"));
        EXPECT_TRUE(dump("resumed")->flag("isGameRunning"));
        EXPECT_TRUE(dump("game-over")->flag("gameOver"));
        EXPECT_FALSE(dump("game-over")->flag("isGameRunning"));
        EXPECT_FALSE(dump("retry")->flag("gameOver"));
        EXPECT_TRUE(dump("retry")->flag("isGameRunning"));
        EXPECT_EQ(dump("retry")->integer("bulletCount"), dump("run")->integer("bulletCount"));
        runner.reset();
        reopenSavedGame();
    }
}

}  // namespace
