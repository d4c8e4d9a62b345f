// The cost of a frame of the run scene on the headless host: a run played
// at 1136 x 640 on a fixed seed, the hero jumping on a fixed rhythm, for a
// warm-up and then the measured frames. One report at the end, per frame:
// the main thread's CPU, the CPU of the software rasteriser's threads
// (Mesa llvmpipe's "llvmpipe-N" workers), wall time, draw calls (as GL
// saw them, and as the engine's own draw counter counted them) and GL calls.
//
//   bench_run_scene [--warmup N] [--frames N] [--seed N] [--calls] [--log]
//                   [--screen run|menu|modes|store] [--no-pages]
//
// --warmup: frames played before measuring (default 2400, 40 s of play);
// --frames: frames measured (default 3000); --calls: also list the GL calls
// of a frame by name; --log: keep the game's log (on standard output, before
// the report; without it the log is dropped); --screen: the screen shown
// and measured (default run; menu is the main menu, modes the mode
// selection, store the store, each left untouched); --no-pages: pictures
// load into textures of their own, none into shared atlas pages
// (WKTextureCache::setAtlasEnabled(false)), to count the draws without them. Run it from a Release build with LP_NUM_THREADS=2 for
// figures that compare between machines of one kind. The hero keeps the hat
// (enemies pass through it) and is put back above the platforms when it
// falls into a gap, so the run lasts; both count as the script's.
//
// Exit status 0 on success, 1 when the game cannot start or the run ended,
// 2 on bad options.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "bench/GLCallTally.h"
#include "bench/RunBench.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKDrawCounter.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKFrameStats.h"
#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "engine/sprites/WKSprite.h"
#include "game/actors/AEHero.h"
#include "engine/textures/WKTextureCache.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/screens/AEStoreMenu.h"
#include "game/screens/GameMenu.h"
#include "game/screens/GameModeSelectionScreen.h"

namespace {

const int kWidth = 1136;
const int kHeight = 640;
// A jump every this many seconds, a double jump every fourth.
const double kJumpEvery = 0.9;
// Below this height the hero is falling into a gap (death comes at 30).
const float kGapHeight = 80.0f;

struct Settings {
    unsigned int warmup = 2400;
    unsigned int frames = 3000;
    uint32_t seed = 2;
    bool calls = false;
    bool log = false;
    bool noPages = false;
    std::string screen = "run";
};

bool parseNumber(const char* text, unsigned long* out) {
    char* end = nullptr;
    errno = 0;
    const unsigned long n = std::strtoul(text, &end, 10);
    if (!text[0] || *end != '\0' || errno != 0 || text[0] == '-') {
        return false;
    }
    *out = n;
    return true;
}

bool parseSettings(int argc, char** argv, Settings* settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--calls" || name == "--log") {
            (name == "--calls" ? settings->calls : settings->log) = true;
            continue;
        }
        if (name == "--no-pages") {
            settings->noPages = true;
            continue;
        }
        if (name == "--screen" && i + 1 < argc) {
            settings->screen = argv[++i];
            if (settings->screen != "run" && settings->screen != "menu" && settings->screen != "modes" &&
                settings->screen != "store") {
                return false;
            }
            continue;
        }
        unsigned long value = 0;
        if (i + 1 >= argc || !parseNumber(argv[i + 1], &value)) {
            return false;
        }
        ++i;
        if (name == "--warmup") {
            settings->warmup = static_cast<unsigned int>(value);
        } else if (name == "--frames" && value > 0) {
            settings->frames = static_cast<unsigned int>(value);
        } else if (name == "--seed") {
            settings->seed = static_cast<uint32_t>(value);
        } else {
            return false;
        }
    }
    return true;
}

// Taps in the middle of the screen: a jump on a fixed rhythm.
std::string jumpScript(double seconds) {
    std::ostringstream script;
    int n = 0;
    for (double t = 1.0; t < seconds; t += kJumpEvery, ++n) {
        script << t << " tap 0.5 0.5\n";
        if (n % 4 == 3) {
            script << t + 0.25 << " tap 0.5 0.5\n";
        }
    }
    return script.str();
}

void keepAlive(GamePlayScene* run) {
    AEHero* hero = run->hero;
    if (!hero || !hero->sprite || hero->powerUp == kPowerUpDead) {
        return;
    }
    if (hero->powerUp == kPowerUpNone || hero->powerUp == kPowerUpHat) {
        hero->powerUp = kPowerUpHat;
        hero->powerUpTimeLeft = 100.0f;
    }
    if (hero->sprite->getPositionY() < kGapHeight) {
        hero->sprite->setPositionY(run->screenHeight * 0.6f);
    }
}

double seconds(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds (user and system) of this process's threads whose name
// starts with the prefix, and how many there are.
double threadsCpu(const char* prefix, int* count) {
    static const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    double total = 0.0;
    *count = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) {
        return 0.0;
    }
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string stat;
        std::getline(in, stat);
        // pid (comm) state ppid ...: the name may hold spaces, so fields are
        // counted from the closing parenthesis.
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        const std::string name = stat.substr(open + 1, close - open - 1);
        if (name.compare(0, std::strlen(prefix), prefix) != 0) {
            continue;
        }
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        // Fields 3 (state) to 15 (stime) of stat(5); utime and stime are 14, 15.
        for (int n = 3; n <= 15 && fields >> field; ++n) {
            if (n == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
            if (n == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
        }
        total += static_cast<double>(utime + stime) / ticksPerSecond;
        ++*count;
    }
    closedir(dir);
    return total;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parseSettings(argc, argv, &settings)) {
        std::fprintf(stderr,
                     "usage: bench_run_scene [--warmup N] [--frames N] [--seed N] [--calls] [--log]\n"
                     "                       [--screen run|menu|modes|store] [--no-pages]\n");
        return 2;
    }
    // The game logs on standard output; the report goes where it pointed.
    std::fflush(stdout);
    FILE* report = fdopen(dup(STDOUT_FILENO), "w");
    if (!report) {
        return 1;
    }
    if (!settings.log && !std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    const std::string root = runbench::resourceRoot();
    struct stat info;
    if (root.empty() || stat((root + "/Hobbit.plist").c_str(), &info) != 0) {
        std::fprintf(stderr, "bench_run_scene: no resource folder with the game's art (set WICK_RESOURCE_ROOT)\n");
        return 1;
    }
    setenv("WICK_RESOURCE_ROOT", root.c_str(), 1);
    // Software GL and no sound card: what the headless demo and CI run on.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    wick::WKFileUtilsLinux::install();
    wick::WKFileUtils::purgeFileUtils();

    ScriptRunner::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.seeded = true;
    options.seed = settings.seed;
    const bool onRun = settings.screen == "run";
    if (onRun) {
        options.firstScene = &GamePlayScene::scene;
    } else if (settings.screen == "menu") {
        options.firstScene = &GameMenu::scene;
    } else if (settings.screen == "modes") {
        options.firstScene = &GameModeSelectionScreen::scene;
    } else {
        options.firstScene = &AEStoreMenu::scene;
    }
    wick::WKTextureCache::sharedTextureCache()->setAtlasEnabled(!settings.noPages);
    std::unique_ptr<ScriptRunner> runner(new ScriptRunner(options));
    const unsigned int total = settings.warmup + settings.frames;
    std::string error;
    if (!runner->loadScript(onRun ? jumpScript(total / 60.0 + 1.0) : std::string(), &error) || !runner->start() ||
        !runner->frame()) {
        std::fprintf(stderr, "bench_run_scene: the game cannot start headless %s\n", error.c_str());
        return 1;
    }
    GamePlayScene* run = onRun ? ScriptRunner::runningRun() : nullptr;
    if (onRun && !run) {
        std::fprintf(stderr, "bench_run_scene: no run\n");
        return 1;
    }
    while (runner->frameCount() < settings.warmup) {
        if (run) keepAlive(run);
        runner->playUntil((runner->frameCount() + 1) / 60.0);
    }

    std::vector<double> mainPerFrame;
    mainPerFrame.reserve(settings.frames);
    int rasterThreads = 0;
    const double rasterStart = threadsCpu("llvmpipe-", &rasterThreads);
    const double wallStart = seconds(CLOCK_MONOTONIC);
    long long draws = 0;
    long long glCalls = 0;
    // The measured frames' draws, as the director's frame statistics count
    // each frame's.
    std::map<std::string, long long> byName;
    unsigned int engineDraws = 0;
    const int counting =
        wick::WKFrameStats::addListener([&engineDraws](const wick::WKFrameFigures& f) { engineDraws += f.draws; });
    {
        wickbench::GLCallTally tally;
        for (unsigned int i = 0; i < settings.frames; ++i) {
            if (run) keepAlive(run);
            const double before = seconds(CLOCK_THREAD_CPUTIME_ID);
            runner->playUntil((runner->frameCount() + 1) / 60.0);
            mainPerFrame.push_back(seconds(CLOCK_THREAD_CPUTIME_ID) - before);
        }
        draws = tally.count("glDrawElements") + tally.count("glDrawArrays");
        wick::WKFrameStats::removeListener(counting);
        glCalls = tally.total();
        byName = tally.calls();
    }
    const double wall = seconds(CLOCK_MONOTONIC) - wallStart;
    const double raster = threadsCpu("llvmpipe-", &rasterThreads) - rasterStart;
    const bool running = !run || (run->isGameRunning && run->hero->powerUp != kPowerUpDead);
    const int distance = run ? run->distance : 0;
    runner->finish();

    const double frames = static_cast<double>(settings.frames);
    double mainTotal = 0.0;
    for (double t : mainPerFrame) {
        mainTotal += t;
    }
    std::fprintf(report, "%s scene %dx%d, seed %u, atlas pages %s: %u frames measured after %u warm-up frames, %d m run\n",
                 settings.screen.c_str(), kWidth, kHeight, settings.seed, settings.noPages ? "off" : "on",
                 settings.frames, settings.warmup, distance);
    std::fprintf(report, "main thread CPU   %7.3f ms/frame (median %.3f, 90th percentile %.3f)\n",
                 mainTotal * 1e3 / frames, percentile(mainPerFrame, 0.5) * 1e3, percentile(mainPerFrame, 0.9) * 1e3);
    std::fprintf(report, "raster CPU        %7.3f ms/frame (%d llvmpipe threads)\n", raster * 1e3 / frames,
                 rasterThreads);
    std::fprintf(report, "wall              %7.3f ms/frame\n", wall * 1e3 / frames);
    std::fprintf(report, "draw calls        %7.2f /frame\n", static_cast<double>(draws) / frames);
    std::fprintf(report, "engine draws      %7.2f /frame (the engine's draw counter)\n",
                 static_cast<double>(engineDraws) / frames);
    std::fprintf(report, "GL calls          %7.2f /frame\n", static_cast<double>(glCalls) / frames);
    if (settings.calls) {
        for (const auto& call : byName) {
            std::fprintf(report, "  %-34s %8.2f /frame\n", call.first.c_str(),
                         static_cast<double>(call.second) / frames);
        }
    }
    std::fflush(report);
    if (!running) {
        std::fprintf(stderr, "bench_run_scene: the run ended before the last frame\n");
        return 1;
    }
    return 0;
}
