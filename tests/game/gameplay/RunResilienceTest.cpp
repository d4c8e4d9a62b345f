// A run survives a damaged resource folder, and visiting runs leaks nothing.
#include <gtest/gtest.h>

#include <malloc.h>

#include <string>

#include "engine/director/WKDirector.h"
#include "engine/sprites/WKSprite.h"
#include "tests/game/gameplay/RunTestEnv.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The address sanitizer's count of the bytes in use (not every compiler
// ships the header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace gameplay;

namespace {

// Bytes the program holds on the heap now.
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

class RunResilienceTest : public RunTestEnv {
protected:
    bool gameOverShown() const { return hudLayer->getChildByTag(kGameOverTag) != nullptr; }

    // Plays frames until the game-over screen shows, at most the seconds.
    bool waitForGameOver(double seconds) {
        for (int i = 0; i < seconds * 60 && !gameOverShown(); ++i) {
            if (!runner->frame()) {
                return false;
            }
        }
        return gameOverShown();
    }
};

TEST_F(RunResilienceTest, WithoutTheBulletAndTheRecordMarkARunStillShootsAndDies) {
    TempDir damaged;
    runres::writeAll(damaged.path(), {"Light_bullet.png", "RecordMark.png"});
    useResources(damaged.path());
    testing::internal::CaptureStdout();
    ASSERT_NO_FATAL_FAILURE(startRun(480, 320));
    run->shoot(nullptr);
    EXPECT_EQ(bulletCount, 4);
    frames(30);
    run->heroDied();
    const bool over = waitForGameOver(3.0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(over);
    EXPECT_NE(log.find("Light_bullet.png"), std::string::npos);
    EXPECT_NE(log.find("RecordMark.png"), std::string::npos);
    EXPECT_EQ(run->recordMark->getOpacity(), 255);
    run->onRetry(nullptr);
    frames(10);
    EXPECT_TRUE(run->isGameRunning);
}

TEST_F(RunResilienceTest, WithNoResourcesAtAllARunStillPlays) {
    TempDir empty;
    useResources(empty.path());
    ASSERT_NO_FATAL_FAILURE(startRun(480, 320));
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(runner->frame());
    }
    run->tapDownAt(wick::WKPoint());
    run->shoot(nullptr);
    run->togglePause(nullptr);
    run->togglePause(nullptr);
    frames(30);
    run->heroDied();
    EXPECT_TRUE(waitForGameOver(3.0));
    run->onRetry(nullptr);
    frames(30);
    EXPECT_TRUE(run->isGameRunning);
}

TEST_F(RunResilienceTest, TenVisitsToARunLeakNothing) {
    ASSERT_NO_FATAL_FAILURE(startRun(480, 320));
    size_t afterThird = 0;
    for (int cycle = 1; cycle <= 10; ++cycle) {
        SCOPED_TRACE(cycle);
        // Home, through the fade to the main menu, and back to a new run.
        frames(30);
        run->onHome(nullptr);
        frames(25);
        ASSERT_EQ(ScriptRunner::runningRun(), nullptr);
        wick::WKDirector::sharedDirector()->replaceScene(GamePlayScene::scene());
        frames(2);
        run = ScriptRunner::runningRun();
        ASSERT_NE(run, nullptr);
        if (cycle == 3) {
            afterThird = heapInUse();
        }
    }
    const size_t afterTenth = heapInUse();
    // A run that kept its generator, enemy manager and jewel animations
    // would grow the heap by several kilobytes a visit.
    EXPECT_LT(afterTenth, afterThird + 16 * 1024) << afterTenth - afterThird << " bytes more";
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
