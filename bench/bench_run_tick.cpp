// One run tick (GamePlayScene::updateGame) of a run in full flight: three
// rows of platforms scrolling and recycling, pickups, props and the HUD, at
// 1136 x 640 with the game's art. The run is started by the script runner
// (headless) and played for two seconds first; the hero is then kept above
// the gaps and under the hat, so that the run never ends while it is timed.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/ScriptRunner.h"
#include "bench/RunBench.h"
#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "engine/sprites/WKSprite.h"
#include "game/actors/AEHero.h"
#include "game/gameplay/GamePlayScene.h"

namespace {

void keepAlive(GamePlayScene* run) {
    run->hero->sprite->setPosition(wick::WKPoint(run->screenWidth / 5.0f, 400.0f));
    run->hero->powerUp = kPowerUpHat;
    run->hero->powerUpTimeLeft = 100.0f;
}

void BM_RunTick(benchmark::State& state) {
    const std::string root = runbench::resourceRoot();
    struct stat info;
    if (root.empty() || stat((root + "/Hobbit.plist").c_str(), &info) != 0) {
        state.SkipWithError("no resource folder with the game's art (set WICK_RESOURCE_ROOT)");
        return;
    }
    setenv("WICK_RESOURCE_ROOT", root.c_str(), 1);
    wick::WKFileUtilsLinux::install();
    wick::WKFileUtils::purgeFileUtils();

    ScriptRunner::Options options;
    options.seeded = true;
    options.seed = 20260101u;
    options.firstScene = &GamePlayScene::scene;
    std::unique_ptr<ScriptRunner> runner(new ScriptRunner(options));
    if (!runner->start() || !runner->frame()) {
        state.SkipWithError("the game cannot start headless");
        return;
    }
    GamePlayScene* run = ScriptRunner::runningRun();
    if (!run) {
        state.SkipWithError("no run");
        return;
    }
    // Two seconds of play: the rows recycle, the pickups come round.
    for (int i = 0; i < 120; ++i) {
        keepAlive(run);
        runner->frame();
    }
    run->unschedule(schedule_selector(GamePlayScene::updateGame));
    run->unschedule(schedule_selector(GamePlayScene::updateAnimations));

    for (auto _ : state) {
        keepAlive(run);
        run->updateGame(0.0f);
    }
    state.counters["metres"] = run->distance;
    runner->finish();
}
BENCHMARK(BM_RunTick)->Unit(benchmark::kMicrosecond);

}  // namespace
