#include "app/GameLaunch.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>

#include "app/AppController.h"
#include "audio/AudioEngine.h"
#include "engine/platform/linux/WKLauncher.h"
#include "game/core/GameRandom.h"

namespace {

const int kDefaultWidth = 1136;
const int kDefaultHeight = 640;
const char* const kDefaultScreenshot = "tumblewick.png";

bool parseSeed(const char* text, uint32_t* seed) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (!text[0] || text[0] == '-' || *end != '\0' || errno != 0 || value > 0xFFFFFFFFull) {
        return false;
    }
    *seed = static_cast<uint32_t>(value);
    return true;
}

// The whole of a regular file; false for anything that cannot be read to
// its end (a folder opens but reads nothing).
bool readFile(const std::string& path, std::string* text) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    std::string contents;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        contents.append(buffer, n);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return false;
    }
    text->swap(contents);
    return true;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

GameLaunch::GameLaunch()
    : m_pLauncher(new wick::WKLauncher("tumblewick")), m_bSeeded(false), m_nSeed(0), m_bHasScript(false) {
    wick::WKLaunchOptions& options = m_pLauncher->options();
    options.width = kDefaultWidth;
    options.height = kDefaultHeight;
    options.title = "Tumblewick";
    m_pLauncher->addOption("--seed", "N", "seed of the game's random draws (0 to 4294967295)",
                           [this](const char* value) {
                               m_bSeeded = parseSeed(value, &m_nSeed);
                               return m_bSeeded;
                           });
    m_pLauncher->addOption("--script", "FILE", "play the timed events of the script", [this](const char* value) {
        std::string error;
        if (!readFile(value, &m_scriptText)) {
            std::fprintf(stderr, "tumblewick: %s: the script cannot be read\n", value);
            return false;
        }
        std::vector<ScriptEvent> events;
        if (!ScriptRunner::parse(m_scriptText, &events, &error)) {
            std::fprintf(stderr, "tumblewick: %s: %s\n", value, error.c_str());
            return false;
        }
        m_bHasScript = true;
        return true;
    });
    m_pLauncher->addOption("--screenshot-dir", "DIR", "where screenshots and dumps are written",
                           [this](const char* value) {
                               m_screenshotDir = value;
                               return !m_screenshotDir.empty();
                           });
    m_pLauncher->addOption("--dump", "FILE", "write the game's state at the end as a property list",
                           [this](const char* value) {
                               m_dumpFile = value;
                               return !m_dumpFile.empty();
                           });
}

GameLaunch::~GameLaunch() {
    delete m_pLauncher;
}

bool GameLaunch::parse(int argc, char** argv) {
    if (!m_pLauncher->parseArguments(argc, argv)) {
        return false;
    }
    if (!m_bHasScript) {
        return true;
    }
    // The script's captures against the folder they go to, known only once
    // every option is read: a path the system cannot take at all is refused
    // now rather than after a run that cannot be checked.
    std::vector<ScriptEvent> events;
    ScriptRunner::parse(m_scriptText, &events, nullptr);
    ScriptRunner::Options options;
    options.outputDir = m_screenshotDir;
    const ScriptRunner paths(options);
    for (const ScriptEvent& event : events) {
        if (event.kind != ScriptEvent::kScreenshot && event.kind != ScriptEvent::kDump) {
            continue;
        }
        const std::string path = paths.outputPath(event.name, event.kind == ScriptEvent::kDump ? ".plist" : ".png");
        if (path.size() >= PATH_MAX) {
            std::fprintf(stderr, "tumblewick: line %d: the capture's path is %zu bytes, past the longest path (%d)\n",
                         event.line, path.size(), PATH_MAX - 1);
            std::fputs(m_pLauncher->usage().c_str(), stderr);
            return false;
        }
    }
    return true;
}

bool GameLaunch::isHeadless() const {
    const wick::WKLaunchOptions& options = m_pLauncher->options();
    if (options.mode != wick::WKLaunchOptions::kModeAuto) {
        return options.mode == wick::WKLaunchOptions::kModeHeadless;
    }
    const char* display = std::getenv("DISPLAY");
    return !display || !display[0];
}

int GameLaunch::main(int argc, char** argv) {
    GameLaunch launch;
    if (!launch.parse(argc, argv)) {
        return kUsageStatus;
    }
    return launch.run();
}

int GameLaunch::run() {
    if (m_bSeeded) {
        GameRandom::seed(m_nSeed);
    }
    const int status = m_bHasScript ? runScript() : runApplication();
    // The music streams and the sound library mixes on threads of their
    // own: they stop here, before the process's exit tears the library
    // down under them.
    wick::AudioEngine::end();
    return status;
}

int GameLaunch::runApplication() {
    wick::WKLaunchOptions& options = m_pLauncher->options();
    if (isHeadless()) {
        if (options.frames == 0) {
            options.frames = kDefaultHeadlessFrames;
        }
        if (options.screenshot.empty()) {
            options.screenshot = inFolder(m_screenshotDir, kDefaultScreenshot);
        }
    }
    int status = 0;
    {
        AppController controller(m_pLauncher);
        controller.applicationDidFinishLaunching();
        status = controller.exitStatus();
        if (status == 0 && !m_dumpFile.empty()) {
            // A runner that never starts reads the state of the game as it
            // stands.
            ScriptRunner reader{ScriptRunner::Options()};
            if (!writeDump(reader.dumpNow("final"), m_dumpFile)) {
                status = 1;
            }
        }
    }
    m_pLauncher->close();
    return status;
}

int GameLaunch::runScript() {
    const wick::WKLaunchOptions& launchOptions = m_pLauncher->options();
    // The controller goes before the runner ends the game: its window and
    // alerts leave a scene that still exists.
    std::unique_ptr<AppController> controller(new AppController());
    AppController* application = controller.get();
    ScriptRunner::Options options;
    options.headless = isHeadless();
    options.width = launchOptions.width;
    options.height = launchOptions.height;
    options.seeded = m_bSeeded;
    options.seed = m_nSeed;
    options.outputDir = m_screenshotDir;
    options.startUp = [application] { return application->launchOnView(); };
    ScriptRunner runner(options);
    std::string error;
    if (!runner.loadScript(m_scriptText, &error) || !runner.start()) {
        std::fprintf(stderr, "tumblewick: the game cannot start%s%s\n", error.empty() ? "" : ": ", error.c_str());
        controller.reset();
        return 1;
    }
    if (launchOptions.frames > 0) {
        runner.playUntil(launchOptions.frames / 60.0);
    } else {
        runner.play();
    }
    // A capture the script asked for could not be written (said on standard
    // error with its line): the run stopped there.
    int status = runner.captureFailed() ? 1 : 0;
    if (!m_dumpFile.empty() && !writeDump(runner.dumpNow("final"), m_dumpFile)) {
        status = 1;
    }
    if (!launchOptions.screenshot.empty() && !runner.saveScreenshot(launchOptions.screenshot)) {
        std::fprintf(stderr, "tumblewick: cannot save %s\n", launchOptions.screenshot.c_str());
        status = 1;
    }
    controller.reset();
    runner.finish();
    return status;
}

bool GameLaunch::writeDump(const ScriptDump& dump, const std::string& path) {
    if (!dump.writeToFile(path)) {
        std::fprintf(stderr, "tumblewick: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
