// Whole runs played by ScriptRunner at 1136 x 640 from a fixed seed, with
// the generated art when the build has it (the fixture art otherwise).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include <algorithm>
#include <map>

#include "engine/base/WKArray.h"
#include "engine/base/WKDrawCounter.h"
#include "engine/nodes/WKBlendProtocol.h"
#include "engine/platform/WKGL.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/wickmath/wickmath.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/textures/WKTextureCache.h"
#include "game/core/SaleLot.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "engine/files/WKUserDefault.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "game/world/AEAirElement.h"
#include "game/world/AEGroundElementNew.h"
#include "tests/game/gameplay/RunTestEnv.h"
#include "tests/support/TestImages.h"

namespace {

const int kWidth = 1136;
const int kHeight = 640;
const uint32_t kSeed = 20260101u;

class ScriptedRunTest : public RunTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunTestEnv::SetUp());
#ifdef TUMBLEWICK_RESOURCE_DIR
        const std::string generated = std::string(TUMBLEWICK_RESOURCE_DIR) + "/";
        struct stat st;
        if (stat((generated + "Hobbit.plist").c_str(), &st) == 0) {
            useResources(generated);
        }
#endif
    }

    // A runner at 1136 x 640 with the script loaded and the game started.
    void startScript(const std::string& script, uint32_t seed = kSeed, const std::string& outputDir = "") {
        ScriptRunner::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.seeded = true;
        options.seed = seed;
        options.outputDir = outputDir.empty() ? m_data.path() : outputDir;
        options.firstScene = &GamePlayScene::scene;
        runner.reset(new ScriptRunner(options));
        std::string error;
        ASSERT_TRUE(runner->loadScript(script, &error)) << error;
        ASSERT_TRUE(runner->start());
    }

    // Frames until the condition holds, at most the given seconds more.
    template <typename Condition>
    bool waitFor(Condition condition, double seconds) {
        const unsigned int last = runner->frameCount() + static_cast<unsigned int>(seconds * 60.0);
        while (!condition()) {
            if (runner->frameCount() >= last || !runner->frame()) {
                return false;
            }
        }
        return true;
    }

    bool gameOverShown() const { return gameplay::hudLayer->getChildByTag(gameplay::kGameOverTag) != nullptr; }

    // A tap through the host's queue at a point of the window in points
    // (y up), as the player's finger would make it.
    void tapAt(float x, float y, int id = 0) {
        const float fx = x / kWidth, fy = 1.0f - y / kHeight;
        touch(wick::kHostTouchBegan, id, fx, fy);
        ASSERT_TRUE(runner->frame());
        touch(wick::kHostTouchEnded, id, fx, fy);
        ASSERT_TRUE(runner->frame());
    }

    // The mean of the red, green and blue values of the last frame.
    double brightness() const {
        const std::vector<uint8_t>& frame = runner->lastFrame();
        double sum = 0.0;
        for (size_t i = 0; i + 3 < frame.size(); i += 4) {
            sum += frame[i] + frame[i + 1] + frame[i + 2];
        }
        return frame.empty() ? 0.0 : sum / (3.0 * (frame.size() / 4));
    }

    // The child process reads the saved values back from the defaults file.
    static int savedValuesInChild(int shells, int record, int games) {
        pid_t pid = fork();
        if (pid == 0) {
            wick::WKUserDefault::purgeSharedUserDefault();
            wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
            const bool same = defaults->getIntegerForKey("CollectedShells", -1) == shells &&
                              defaults->getIntegerForKey("RecordDistance", -1) == record &&
                              defaults->getIntegerForKey("gamesPlayed", -1) == games;
            _exit(same ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
};

// Every piece that the live row elements hold in their batch node.
std::set<wick::WKNode*> livePieces(GamePlayScene* run) {
    std::set<wick::WKNode*> pieces;
    auto add = [&](wick::WKSprite* piece) {
        if (piece) {
            pieces.insert(piece);
        }
    };
    for (unsigned int i = 0; i < run->groundPlatforms->count(); ++i) {
        AEGroundElementNew* e = static_cast<AEGroundElementNew*>(run->groundPlatforms->objectAtIndex(i));
        if (e->type != kPlatformGap) {
            add(e->mainSprite);
            add(e->fillerSprite1);
            add(e->fillerSprite2);
        }
        add(e->leftTopSprite);
        add(e->leftMiddleSprite);
        add(e->leftBottomSprite);
        add(e->rightTopSprite);
        add(e->rightMiddleSprite);
        add(e->rightBottomSprite);
    }
    wick::WKArray* rows[] = {run->middlePlatforms, run->topPlatforms};
    for (wick::WKArray* row : rows) {
        for (unsigned int i = 0; i < row->count(); ++i) {
            AEAirElement* e = static_cast<AEAirElement*>(row->objectAtIndex(i));
            if (e->type != kPlatformGap) {
                add(e->mainSprite);
            }
            add(e->leftCapSprite);
            add(e->rightCapSprite);
        }
    }
    return pieces;
}

std::set<wick::WKNode*> childrenOf(wick::WKNode* node) {
    std::set<wick::WKNode*> children;
    wick::WKArray* list = node->getChildren();
    for (unsigned int i = 0; list && i < list->count(); ++i) {
        children.insert(static_cast<wick::WKNode*>(list->objectAtIndex(i)));
    }
    return children;
}

// What the gameplay layer may hold: the hero, the record mark, the aura, the
// three batches, the pickups, the enemies, the bullets in flight (of this or
// an earlier hero) and the bonus jewel.
std::set<wick::WKNode*> expectedLayerChildren(GamePlayScene* run) {
    std::set<wick::WKNode*> expected = {run->hero, run->recordMark, run->magnetAura, run->decorationBatch,
                                        run->groundBatch, run->airBatch};
    for (unsigned int i = 0; i < run->pickups->count(); ++i) {
        expected.insert(static_cast<wick::WKNode*>(run->pickups->objectAtIndex(i)));
    }
    wick::WKArray* enemies = run->enemies->enemyList;
    for (unsigned int i = 0; enemies && i < enemies->count(); ++i) {
        expected.insert(static_cast<wick::WKNode*>(enemies->objectAtIndex(i)));
    }
    if (run->bonusJewel) {
        expected.insert(run->bonusJewel);
    }
    wick::WKTexture2D* bullet = wick::WKTextureCache::sharedTextureCache()->textureForKey("Light_bullet.png");
    for (wick::WKNode* child : childrenOf(run)) {
        wick::WKSprite* sprite = dynamic_cast<wick::WKSprite*>(child);
        if (bullet && sprite && sprite->getTexture() == bullet) {
            expected.insert(child);
        }
    }
    return expected;
}

TEST_F(ScriptedRunTest, WithoutTapsTheHeroFallsIntoTheFirstGapAndTheRunIsBanked) {
    ASSERT_NO_FATAL_FAILURE(startScript("7 dump end\n"));
    ASSERT_TRUE(runner->frame());
    run = ScriptRunner::runningRun();
    ASSERT_NE(run, nullptr);
    // Watch the ground row: an element whose left edge jumps right was
    // recycled.
    std::vector<float> lefts(run->groundPlatforms->count());
    for (unsigned int i = 0; i < lefts.size(); ++i) {
        lefts[i] = static_cast<AEGroundElementNew*>(run->groundPlatforms->objectAtIndex(i))->getLeftPosition().x;
    }
    int recycled = 0;
    while (runner->time() < 7.0) {
        ASSERT_TRUE(runner->frame());
        for (unsigned int i = 0; i < lefts.size(); ++i) {
            const float left =
                static_cast<AEGroundElementNew*>(run->groundPlatforms->objectAtIndex(i))->getLeftPosition().x;
            recycled += left > lefts[i] ? 1 : 0;
            lefts[i] = left;
        }
    }
    runner->play();
    ASSERT_EQ(runner->dumps().size(), 1u);
    const ScriptDump& end = runner->dumps()[0];
    EXPECT_EQ(end.text("scene"), "GamePlayScene");
    EXPECT_FALSE(end.flag("isGameRunning"));
    EXPECT_TRUE(end.flag("gameOver"));
    EXPECT_EQ(end.integer("heroState"), kHeroDying);
    EXPECT_GT(recycled, 0);
    EXPECT_EQ(end.integer("distance"), recycled);
    EXPECT_EQ(end.plays("crash 2.mp3"), 1);
    EXPECT_EQ(end.plays("hobbit dying.mp3"), 1);
    EXPECT_EQ(end.plays("jump.mp3"), 0);
    EXPECT_EQ(end.integer("CollectedShells"), end.integer("shellsCollected"));
    EXPECT_EQ(end.integer("RecordDistance"), end.integer("distance"));
    EXPECT_EQ(end.integer("gamesPlayed"), 1);
    // A second process reads the same values from the defaults file.
    EXPECT_EQ(savedValuesInChild(static_cast<int>(end.integer("shellsCollected")),
                                 static_cast<int>(end.integer("distance")), 1),
              0);
}

TEST_F(ScriptedRunTest, TheSameSeedAndScriptGiveTheSameRunAndAnotherSeedOtherRows) {
    const std::string script =
        "# two jumps and a double jump\n"
        "0.5 tap 0.5 0.5\n"
        "1.4 tap 0.5 0.5\n"
        "1.5 tap 0.5 0.5\n"
        "2.5 dump state\n"
        "2.5 screenshot frame\n";
    struct Outcome {
        std::map<std::string, std::string> values;
        std::vector<std::string> effects;
        wktest::Bytes png;
        std::vector<int32_t> rows;
    };
    auto play = [&](uint32_t seed) {
        Outcome outcome;
        TempDir data;
        setenv("WICK_DATA_DIR", data.path().c_str(), 1);
        freshSavedGame();
        freshPlatform();
        startScript(script, seed, data.path());
        if (!runner || !runner->isRunning()) {
            return outcome;
        }
        runner->play();
        run = ScriptRunner::runningRun();
        if (run && runner->dumps().size() == 1) {
            outcome.values = runner->dumps()[0].values;
            outcome.effects = runner->dumps()[0].effects;
            wick::WKArray* rows[] = {run->topPlatforms, run->middlePlatforms};
            for (wick::WKArray* row : rows) {
                for (unsigned int i = 0; i < row->count(); ++i) {
                    outcome.rows.push_back(static_cast<AEAirElement*>(row->objectAtIndex(i))->type);
                }
            }
        }
        runner->finish();
        outcome.png = wktest::readFile(data.file("frame.png"));
        return outcome;
    };
    const Outcome first = play(kSeed);
    const Outcome second = play(kSeed);
    const Outcome other = play(kSeed + 1);
    setenv("WICK_DATA_DIR", m_data.path().c_str(), 1);

    ASSERT_FALSE(first.values.empty());
    EXPECT_EQ(first.values, second.values);
    EXPECT_EQ(first.effects, second.effects);
    EXPECT_EQ(std::count(first.effects.begin(), first.effects.end(), "jump.mp3"), 3);
    ASSERT_FALSE(first.png.empty());
    EXPECT_TRUE(first.png == second.png) << "the screenshots differ";
    EXPECT_NE(first.rows, other.rows);
}

TEST_F(ScriptedRunTest, RetriesFromTheGameOverScreenAndThePauseOverlayStartCleanRuns) {
    // The bullet upgrade at level 2: 15 bullets a run.
    SaleLot* lot = AEGameManager::sharedManager()->loadLot(8);
    lot->category = 2;
    lot->level = 2;
    AEGameManager::sharedManager()->saveLot(lot);

    ASSERT_NO_FATAL_FAILURE(startScript(""));
    ASSERT_TRUE(runner->frame());
    run = ScriptRunner::runningRun();
    ASSERT_NE(run, nullptr);
    const float w = kWidth, h = kHeight;
    size_t firstCount = 0;
    for (int retry = 1; retry <= 6; ++retry) {
        SCOPED_TRACE("retry " + std::to_string(retry));
        // A shot, so that a bullet may still fly at the retry.
        ASSERT_NO_FATAL_FAILURE(tapAt(w * 11.0f / 12.0f, 60.0f));
        if (retry % 2 == 0) {
            runner->runUntil(runner->time() + 0.2);
            ASSERT_NO_FATAL_FAILURE(tapAt(w / 1.1f, h / 1.1f - 70.0f));
            ASSERT_TRUE(run->isPaused);
            ASSERT_NO_FATAL_FAILURE(tapAt(w / 2.2f - w / 10.0f, h / 2.0f));
        } else {
            ASSERT_TRUE(waitFor([&] { return gameOverShown(); }, 15.0));
            ASSERT_NO_FATAL_FAILURE(tapAt(w * 0.5f, h * 0.4375f));
        }
        const ScriptDump dump = runner->dumpNow("retry");
        EXPECT_TRUE(dump.flag("isGameRunning"));
        EXPECT_FALSE(dump.flag("isPaused"));
        EXPECT_FALSE(dump.flag("gameOver"));
        EXPECT_EQ(dump.integer("distance"), 0);
        EXPECT_EQ(dump.integer("bulletCount"), 15);
        EXPECT_EQ(std::string(run->bulletsLabel->getString()), "x15");

        // Five decorations and five rocks, all in the decoration batch.
        EXPECT_EQ(run->decorationBatch->getChildrenCount(), 10u);
        ASSERT_EQ(run->decorations->count(), 5u);
        ASSERT_EQ(run->obstacles->count(), 5u);
        for (unsigned int i = 0; i < 5; ++i) {
            EXPECT_EQ(static_cast<wick::WKNode*>(run->decorations->objectAtIndex(i))->getParent(),
                      run->decorationBatch);
            EXPECT_EQ(static_cast<wick::WKNode*>(run->obstacles->objectAtIndex(i))->getParent(),
                      run->decorationBatch);
        }
        // Every piece in the platform batches belongs to a live element.
        std::set<wick::WKNode*> batched = childrenOf(run->groundBatch);
        const std::set<wick::WKNode*> air = childrenOf(run->airBatch);
        batched.insert(air.begin(), air.end());
        EXPECT_EQ(batched, livePieces(run));
        // The layer holds what a run holds, and no more after the sixth
        // retry than after the first, bullets in flight and jewel aside.
        const std::set<wick::WKNode*> expected = expectedLayerChildren(run);
        EXPECT_EQ(childrenOf(run), expected);
        const size_t stable = 6 + run->pickups->count() +
                              (run->enemies->enemyList ? run->enemies->enemyList->count() : 0);
        EXPECT_GE(expected.size(), stable);
        if (retry == 1) {
            firstCount = stable;
        }
        EXPECT_EQ(stable, firstCount);
    }
    // The shots of the paused runs flew on and left; the old heroes with them.
    runner->runUntil(runner->time() + w / 500.0f + 0.1f);
    EXPECT_EQ(childrenOf(run), expectedLayerChildren(run));
}

TEST_F(ScriptedRunTest, APauseFreezesTheRunUnderTheVeilAndAHeldFingerJumpsOnResume) {
    const float pauseX = 1.0f / 1.1f, pauseY = 1.0f - (kHeight / 1.1f - 70.0f) / kHeight;
    char script[512];
    std::snprintf(script, sizeof(script),
                  "1.9 dump before\n"
                  "2.0 tap %f %f\n"
                  "2.3 dump paused\n"
                  "2.5 down 0 0.3 0.6\n"
                  "4.0 dump stillPaused\n"
                  "4.1 tap %f %f\n"
                  "4.5 dump resumed\n",
                  pauseX, pauseY, pauseX, pauseY);
    ASSERT_NO_FATAL_FAILURE(startScript(script));
    runner->playUntil(1.9);
    const double running = brightness();
    runner->playUntil(2.3);
    const double veiled = brightness();
    runner->playUntil(4.5);
    const double resumed = brightness();
    runner->play();
    ASSERT_EQ(runner->dumps().size(), 4u);
    const ScriptDump& before = runner->dumps()[0];
    const ScriptDump& paused = runner->dumps()[1];
    const ScriptDump& stillPaused = runner->dumps()[2];
    const ScriptDump& after = runner->dumps()[3];
    EXPECT_TRUE(paused.flag("isPaused"));
    EXPECT_TRUE(stillPaused.flag("isPaused"));
    EXPECT_FALSE(after.flag("isPaused"));
    EXPECT_EQ(paused.text("heroY"), stillPaused.text("heroY"));
    EXPECT_EQ(paused.text("distance"), stillPaused.text("distance"));
    EXPECT_EQ(paused.text("runSpeed"), stillPaused.text("runSpeed"));
    // The finger put down in the pause is a jump that starts on resume.
    EXPECT_EQ(stillPaused.plays("jump.mp3"), 1);
    EXPECT_GT(after.number("heroY"), stillPaused.number("heroY") + 50.0);
    EXPECT_NEAR(before.number("heroY"), paused.number("heroY"), 1.0);
    EXPECT_LT(veiled, running * 0.75);
    EXPECT_GT(resumed, running * 0.9);
}

// Every node below `node` with a blend function is told its own blend
// function again: from then on it counts as set by a caller, and the node
// blends and draws as every node did before any drawing shortcut.
void setEveryBlendFuncFromOutside(wick::WKNode* node) {
    if (wick::WKBlendProtocol* blending = dynamic_cast<wick::WKBlendProtocol*>(node)) {
        blending->setBlendFunc(blending->getBlendFunc());
    }
    wick::WKArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        setEveryBlendFuncFromOutside(static_cast<wick::WKNode*>(children->objectAtIndex(i)));
    }
}

// One drawing of the running scene as the director draws it, without a
// tick: its pixels, its draw calls, and how often blending was switched off.
struct DrawnFrame {
    std::vector<uint8_t> pixels;
    unsigned int draws = 0;
    int blendingOff = 0;
};

void countBlendingOff(const char* call, void* count) {
    if (std::string(call) == "glDisable") {
        ++*static_cast<int*>(count);
    }
}

DrawnFrame drawRunningScene() {
    DrawnFrame frame;
    // Blending on to start with, as every frame starts after the HUD.
    wick::wkGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    wick::wkGLSetCallObserver(&countBlendingOff, &frame.blendingOff);
    const unsigned int drawsBefore = wick::g_uNumberOfDraws;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    wmGLPushMatrix();
    wick::WKDirector::sharedDirector()->getRunningScene()->visit();
    wmGLPopMatrix();
    frame.draws = wick::g_uNumberOfDraws - drawsBefore;
    wick::wkGLSetCallObserver(nullptr, nullptr);
    frame.pixels.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.pixels.data());
    return frame;
}

// The run drawn as it is now (art without translucent texels unblended,
// faded-out sprites left out) and drawn with every node blending and drawing
// as before give the same pixels, every one, at a fixed seed and frame: the
// hero mid-jump, shells collected, the record mark and the aura faded out.
TEST_F(ScriptedRunTest, UnblendedOpaqueArtAndSkippedFadedSpritesLeaveTheFrameAsItWas) {
    ASSERT_NO_FATAL_FAILURE(startScript("0.5 tap 0.5 0.5\n1.4 tap 0.5 0.5\n1.5 tap 0.5 0.5\n"));
    runner->playUntil(2.5);
    run = ScriptRunner::runningRun();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->recordMark->getDisplayedOpacity(), 0);

    const DrawnFrame now = drawRunningScene();
    setEveryBlendFuncFromOutside(wick::WKDirector::sharedDirector()->getRunningScene());
    const DrawnFrame before = drawRunningScene();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Both paths were really taken: the background went unblended, and the
    // faded-out sprites cost no draw call.
    EXPECT_GE(now.blendingOff, 1);
    EXPECT_EQ(before.blendingOff, 0);
    EXPECT_LT(now.draws, before.draws);
    size_t differing = 0, first = now.pixels.size();
    for (size_t i = 0; i < now.pixels.size(); ++i) {
        if (now.pixels[i] != before.pixels[i]) {
            first = std::min(first, i);
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 % kWidth << "," << first / 4 / kWidth;
    // Not an empty frame.
    EXPECT_GT(std::set<uint8_t>(now.pixels.begin(), now.pixels.end()).size(), 64u);
}

}  // namespace
