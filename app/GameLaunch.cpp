/*
 * Turns the command line into one run of the game and an exit status. The constructor registers
 * the game's options with the launcher, whose callbacks fill the members while parse reads the
 * arguments; parse then checks the output paths and claims the data folder, so it must succeed
 * before runThen. From there the run splits: without a script the application controller runs over
 * the launcher, with one a ScriptRunner plays the parsed events and hosts the game. Both paths
 * report through a callback instead of a return value, because the frames may come after the call
 * has returned, so the object has to live until that callback has run.
 */
#include "app/GameLaunch.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "app/AppController.h"
#include "app/host/HostGameService.h"
#include "audio/AudioEngine.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/files/WKUserDefault.h"
#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKGamepadButton.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKKeyboard.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostOutputCheck.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/host/time/HostFramePacing.h"
#include "engine/platform/linux/WKLauncher.h"
#include "game/core/GameRandom.h"

namespace {

// The starting size, put into the launcher's options by the constructor before any argument is
// read, so that a size on the command line replaces it.
const int kDefaultWidth = 1136;
const int kDefaultHeight = 640;
const char* const kDefaultScreenshot = "tumblewick.png";

// A seed: plain decimal digits (no sign, no space), 0 to 4294967295.
bool parseSeed(const char* text, uint32_t* seed) {
    unsigned long long value = 0;
    // The upper bound is the largest 32-bit value, so the cast below cannot lose digits:
    // 4294967295 passes and 4294967296 is refused. On failure *seed keeps its old value.
    if (!wick::WKLauncher::parseDecimal(text, text + std::strlen(text), 0, 0xFFFFFFFFull, &value)) {
        return false;
    }
    *seed = static_cast<uint32_t>(value);
    return true;
}

// The names, each followed by a space, in lines of at most 79 columns
// indented by two.
template <typename Code>
std::string nameList(const char* title, int count, const char* (*nameOf)(Code), int first = 0) {
    std::string text = std::string(title) + ":\n ";
    // lineStart is the index of the single space that opens the line. Each name brings a space of
    // its own, which makes the indent two.
    size_t lineStart = text.size() - 1;
    // The codes from first to count - 1 must be consecutive, as each is cast to the enum and asked
    // for its name. The key list passes a first past kWKKeyUnknown to leave that one out.
    for (int code = first; code < count; ++code) {
        const std::string name = nameOf(static_cast<Code>(code));
        // The sum is the line's length once a space and the name are added. With 70 characters on
        // the line, a name of 8 makes 79 and stays, and one of 9 makes 80 and opens a new line.
        if (text.size() - lineStart + 1 + name.size() > 79) {
            text += "\n ";
            lineStart = text.size() - 1;
        }
        text += " " + name;
    }
    return text + "\n";
}

// Joins with exactly one slash added when the folder lacks it: "out" and "out/" both give
// "out/a.png" for "a.png". An empty folder gives the bare name, which means the current folder;
// that test also has to come first, since back() needs a character.
std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

// The callbacks registered here capture this and write straight into the members, so they are
// valid as long as this object is. Each returns false with *problem filled in for a bad value. The
// status starts as a usage error until parse decides otherwise.
GameLaunch::GameLaunch()
    : m_pLauncher(new wick::WKLauncher("tumblewick")),
      m_bSeeded(false),
      m_nSeed(0),
      m_bHasScript(false),
      m_nParseStatus(kUsageStatus) {
    using wick::WKLauncher;
    wick::WKLaunchOptions& options = m_pLauncher->options();
    options.width = kDefaultWidth;
    options.height = kDefaultHeight;
    options.title = "Tumblewick";
    // The picture keeps its aspect in a window of any size.
    options.resizable = true;
    m_pLauncher->addOption("--seed", "N", "seed every random draw of the game: decimal digits, 0 to 4294967295",
                           [this](const char* value, std::string* problem) {
                               m_bSeeded = parseSeed(value, &m_nSeed);
                               if (!m_bSeeded) {
                                   *problem = WKLauncher::quoted(value) +
                                              " is not a seed: decimal digits only, 0 to 4294967295";
                               }
                               return m_bSeeded;
                           });
    m_pLauncher->addOption("--script", "FILE", "play the timed events of the script file (at most 16 MiB)",
                           [this](const char* value, std::string* problem) {
                               // Read and parsed once, here: the checks of the
                               // outputs and the run take the events.
                               std::string error;
                               std::string text;
                               // The text and the events go into locals first, so a script that
                               // fails to read or parse leaves m_scriptEvents and m_bHasScript as
                               // they were.
                               if (!ScriptRunner::readScriptFile(value, &text, &error)) {
                                   *problem = error;
                                   return false;
                               }
                               std::vector<ScriptEvent> events;
                               if (!ScriptRunner::parse(text, &events, &error)) {
                                   *problem = WKLauncher::quoted(value) + ": " + error;
                                   return false;
                               }
                               m_scriptEvents.swap(events);
                               // A flag of its own, not a test for an empty m_scriptEvents: the
                               // events are handed to the runner when the run starts, and
                               // hasScript must still answer afterwards.
                               m_bHasScript = true;
                               return true;
                           });
    m_pLauncher->addOption("--screenshot-dir", "DIR",
                           "the folder screenshots and dumps are written into (default: the current folder)",
                           [this](const char* value, std::string* problem) {
                               m_screenshotDir = value;
                               // An empty folder is refused because an empty m_screenshotDir
                               // already has a meaning here: the option was not given, and files
                               // go to the current folder.
                               if (m_screenshotDir.empty()) {
                                   *problem = "\"\" is not a folder";
                                   return false;
                               }
                               return true;
                           });
    m_pLauncher->addOption("--dump", "FILE", "write the game's state at the end of the run as a property list",
                           [this](const char* value, std::string* problem) {
                               m_dumpFile = value;
                               // Empty stands for "no dump asked for" in the rest of the class, so
                               // an empty value would silently drop the dump.
                               if (m_dumpFile.empty()) {
                                   *problem = "\"\" is not a file name";
                                   return false;
                               }
                               return true;
                           });
}

GameLaunch::~GameLaunch() {
    // The runner closes the launcher if its game still runs.
    m_runner.reset();
    // The members would be destroyed only after this body, and so after the launcher is deleted.
    // The controller may hold the launcher's pointer, so it is let go by hand before that.
    m_controller.reset();
    delete m_pLauncher;
}

bool GameLaunch::parse(int argc, char** argv) {
    if (!m_pLauncher->parseArguments(argc, argv)) {
        // The launcher tells a refused argument from a --help that was answered; the latter leaves
        // status 0, although the game does not start.
        m_nParseStatus = m_pLauncher->parseStatus();
        return false;
    }
    // Set ahead of the checks so that each early return below already carries the usage status.
    // Only a failed claim of the data folder (1) and success (0) change it.
    m_nParseStatus = kUsageStatus;
    wick::WKLaunchOptions& launchOptions = m_pLauncher->options();
    if (m_bHasScript && !launchOptions.taps.empty()) {
        // The runner plays the script's events alone: a --tap would never land.
        m_pLauncher->refuse("--tap: cannot be given with --script (a script taps with its own \"tap\" lines)");
        return false;
    }
    // A headless run without a script keeps its last frame, so it needs a file name: with
    // --screenshot-dir out it becomes "out/tumblewick.png". This comes before checkOutputs so that
    // the default path is checked like a given one.
    if (!m_bHasScript && isHeadless() && launchOptions.screenshot.empty()) {
        launchOptions.screenshot = inFolder(m_screenshotDir, kDefaultScreenshot);
    }
    // Every file the run writes is checked now, with the system's reason,
    // rather than after a run that then cannot be kept.
    std::vector<Capture> captures;
    // The captures' paths must be known before they can be checked. Whichever step fails has
    // already told the launcher why, and the other checks are skipped, so one problem is reported
    // at a time.
    if (!scriptCaptures(&captures) || !checkOutputs(captures)) {
        return false;
    }
    // The banked shells are one value two runs would both add to: the game
    // runs once per data folder, and a second copy ends before it reads its
    // progress.
    if (!m_pLauncher->claimDataFolder()) {
        m_nParseStatus = 1;
        return false;
    }
    m_nParseStatus = 0;
    return true;
}

bool GameLaunch::scriptCaptures(std::vector<Capture>* captures) {
    if (!m_bHasScript) {
        return true;
    }
    // The script's captures against the folder they go to, known only
    // once every option is read: a path the system cannot take at all
    // is refused first.
    ScriptRunner::Options options;
    options.outputDir = m_screenshotDir;
    // This runner is never started; it is here for outputPath, so that the paths checked come from
    // the same code and the same folder setting as the runner that plays the script.
    const ScriptRunner paths(options);
    for (const ScriptEvent& event : m_scriptEvents) {
        if (event.kind != ScriptEvent::kScreenshot && event.kind != ScriptEvent::kDump) {
            continue;
        }
        // The event holds a bare name; the kind decides the ending, .plist for a state and .png
        // for a frame.
        const std::string path = paths.outputPath(event.name, event.kind == ScriptEvent::kDump ? ".plist" : ".png");
        // The writers' temporary has a longer name than the file.
        const size_t extra = wick::HostFileWriter::kTemporaryExtraLength;
        // PATH_MAX counts the terminating null, so the temporary's path may have at most PATH_MAX
        // - 1 bytes. If PATH_MAX were 4096 and the extra 10, a path of 4085 bytes would pass
        // (4095) and one of 4086 would be refused.
        if (path.size() + extra >= PATH_MAX) {
            m_pLauncher->refuse("--script: line " + std::to_string(event.line) + ": the capture's path is " +
                                std::to_string(path.size()) + " bytes, past the longest path (" +
                                std::to_string(PATH_MAX - 1 - extra) + ", " + std::to_string(PATH_MAX - 1) +
                                " with the writers' temporary ending)");
            return false;
        }
        captures->push_back(Capture{event.line, path});
    }
    return true;
}

// Goes from the folder to the single files, so that a bad folder is named by its own option and
// not by the first capture that would land in it. The first problem is refused and ends the check.
bool GameLaunch::checkOutputs(const std::vector<Capture>& captures) {
    using wick::WKLauncher;
    if (!m_screenshotDir.empty()) {
        const std::string problem = wick::HostOutputCheck::outputFolderProblem(m_screenshotDir);
        if (!problem.empty()) {
            m_pLauncher->refuse("--screenshot-dir: cannot write into " + WKLauncher::quoted(m_screenshotDir) + ": " +
                                problem);
            return false;
        }
    }
    // The paths are references to the options themselves, so a default screenshot filled in by
    // parse is checked here too, and is reported under --screenshot.
    const struct {
        const char* option;
        const std::string& path;
    } outputs[] = {{"--screenshot", m_pLauncher->options().screenshot}, {"--dump", m_dumpFile}};
    for (const auto& output : outputs) {
        // An empty path means that this output was not asked for, which is no problem.
        const std::string problem = output.path.empty() ? std::string() : outputProblem(output.path);
        if (!problem.empty()) {
            m_pLauncher->refuse(std::string(output.option) + ": cannot write " + WKLauncher::quoted(output.path) +
                                ": " + problem);
            return false;
        }
    }
    // No option names these files, so the refusal gives the script's line, carried along in
    // Capture for this.
    for (const Capture& capture : captures) {
        const std::string problem = outputProblem(capture.path);
        if (!problem.empty()) {
            m_pLauncher->refuse("--script: line " + std::to_string(capture.line) + ": cannot write " +
                                WKLauncher::quoted(capture.path) + ": " + problem);
            return false;
        }
    }
    return true;
}

std::string GameLaunch::outputProblem(const std::string& path) {
    using wick::HostOutputCheck;
    using wick::HostQuote;
    // The general reasons come first; the comparison with the game's own files is made only for a
    // path that could otherwise be written.
    const std::string problem = HostOutputCheck::outputPathProblem(path);
    if (!problem.empty()) {
        return problem;
    }
    // The game's own files, where the run will find them (the folders are
    // only looked up here, not made).
    const std::string data = wick::HostPaths::dataDirectory(false);
    // One row for each file to protect: its path, the ending of its copies put aside, and the
    // words for the message. A new file that the game keeps between runs needs a row here, or an
    // output could overwrite it. Folder and name are joined as they are, with no slash added.
    const struct {
        std::string file;
        const char* asideSuffix;
        const char* what;
    } kept[] = {
        {data + wick::WKUserDefault::kStoreFileName, wick::WKUserDefault::kAsideSuffix, "the game's saved progress"},
        {data + HostGameService::kRecordFileName, HostGameService::kAsideSuffix, "the game's scores and achievements"},
        {wick::HostPaths::cacheDirectory(false) + wick::WKUserDefault::kLegacyFileName, "",
         "the game's saved progress of older versions"},
    };
    for (const auto& file : kept) {
        const char* part = nullptr;
        // kNotKept leaves part null and the loop tries the next row; any other answer ends the
        // search with a message such as "it is a kept copy of the game's saved progress", followed
        // by the quoted file.
        switch (HostOutputCheck::keptPartAt(path, file.file, file.asideSuffix)) {
            case HostOutputCheck::kNotKept: break;
            case HostOutputCheck::kKeptFile: part = "it is "; break;
            case HostOutputCheck::kKeptTemporary: part = "it is a temporary file of "; break;
            case HostOutputCheck::kKeptCopy: part = "it is a kept copy of "; break;
        }
        if (part) {
            return part + std::string(file.what) + ", " + HostQuote::quoted(file.file) +
                   ", which no output may replace";
        }
    }
    return std::string();
}

bool GameLaunch::isHeadless() const {
    const wick::WKLaunchOptions& options = m_pLauncher->options();
    // A mode set in the options wins over the environment; the display is looked at only in auto
    // mode.
    if (options.mode != wick::WKLaunchOptions::kModeAuto) {
        return options.mode == wick::WKLaunchOptions::kModeHeadless;
    }
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    return !display || !display[0];
}

std::string GameLaunch::playingHelp(bool askLayout) {
    auto printed = [askLayout](wick::WKKeyCode code) {
        // An empty name means either that the layout was not to be asked or that it gave none;
        // both fall back to the fixed name of the key code.
        std::string name = askLayout ? wick::SDLGLHost::keyPrintedNameWithoutWindow(code) : std::string();
        return name.empty() ? wick::wkKeyCodePrintedName(code) : name;
    };
    auto column = [](std::string text) {
        // Pads to 21 characters, and with the two in front the meaning starts at column 23, in
        // line with the literal rows below. A longer text still gets one space: 25 characters
        // become 26.
        text.resize(std::max<size_t>(text.size() + 1, 21), ' ');
        return "  " + text;
    };
    return "\n"
           "playing without a mouse:\n" +
           column("space, up or " + printed(wick::kWKKeyW)) + "jump (held: the jet pack's thrust)\n" +
           column(printed(wick::kWKKeyX) + " or " + printed(wick::kWKKeyF)) + "fire\n" +
           column("escape or " + printed(wick::kWKKeyP)) + "pause and resume\n"
           "  return, escape       at the game over: retry, go home\n"
           "  arrows, return       walk a menu, press its button\n"
           "  f11, alt+return      full screen on and off\n"
           "  a pad                a jumps, x or b fire, start pauses; at the game\n"
           "                       over start retries, back goes home; the d-pad\n"
           "                       and a walk a menu\n"
           "\n"
           "script commands (--script FILE: one a line, TIME COMMAND ARGUMENTS,\n"
           "times in seconds, positions as fractions of the window from its top left):\n"
           "  tap FX FY                   a finger down, and up one frame later\n"
           "  down|move|up ID FX FY       finger ID (0 to 9)\n"
           "  key NAME                    a key down, and up one frame later\n"
           "  key down NAME, key up NAME  a key held down, let go\n"
           "  key MODS+NAME               with modifiers held: key ctrl+s, key shift+alt+x\n"
           "                              (shift, ctrl, alt, super)\n"
           "  mouse move FX FY            the mouse moves, no button needed\n"
           "  mouse down|up BUTTON FX FY  a mouse button held down, let go (left, middle,\n"
           "                              right, x1, x2; left also touches)\n"
           "  wheel DX DY                 the wheel turns DX, DY notches (DY > 0: away)\n"
           "  text \"TEXT\"                 text typed (while the game takes text)\n"
           "  pad connect|disconnect N    pad N (0 to 7) plugged in, pulled out\n"
           "  pad down|up N BUTTON        a button of pad N held down, let go\n"
           "  pad axis N AXIS VALUE       an axis of pad N at VALUE (-1 to 1)\n"
           "  resize W H                  the window becomes W x H pixels\n"
           "  screenshot NAME, dump NAME  the frame as NAME.png, the state as NAME.plist\n"
           "  resign, activate, background, foreground, quit\n"
           "\n" +
           nameList("key names", wick::kWKKeyCount, &wick::wkKeyCodeName, wick::kWKKeyUnknown + 1) +
           nameList("pad buttons", wick::kWKGamepadButtonCount, &wick::wkGamepadButtonName) +
           nameList("pad axes", wick::kWKGamepadAxisCount, &wick::wkGamepadAxisName);
}

int GameLaunch::main(int argc, char** argv) {
    // On the heap: in a page the game's frames come from the browser after
    // main has handed them over, and the launch lives on while they run.
    std::unique_ptr<GameLaunch> launch(new GameLaunch());
    if (!launch->parse(argc, argv)) {
        // After --help's usage: how to play, and what a script says.
        if (launch->parseStatus() == 0 &&
            (std::fputs(playingHelp(!launch->isHeadless()).c_str(), stdout) < 0 || std::fflush(stdout) != 0)) {
            // Output to stdout may sit in a buffer, so a full disk can show up only at the flush;
            // that is why both calls are tested. errno may be 0 after a failure, and EIO then
            // stands in so that the line still gives a reason.
            std::fprintf(stderr, "tumblewick: cannot print the usage on standard output: %s\n",
                         std::strerror(errno != 0 ? errno : EIO));
            return 1;
        }
        return launch->parseStatus();
    }
    // On the desktop the game has run when runThen returns. In a page its
    // first frames leave this frame standing and never return here
    // (HostFramePacing::runFrames): the status goes to the page instead.
    int status = 1;
    launch->runThen([&status](int result) {
        status = result;
        wick::HostFramePacing::programDone(result);
    });
    return status;
}

// Reads status as soon as runThen returns, and the callback refers to this local, so it suits a
// host where done has run by then. Where frames come later, use runThen.
int GameLaunch::run() {
    int status = 1;
    runThen([&status](int result) { status = result; });
    return status;
}

void GameLaunch::runThen(std::function<void(int)> done) {
    if (m_bSeeded) {
        // Seeded before the controller or the runner exists, so that the first draw of the game
        // already follows the seed.
        GameRandom::seed(m_nSeed);
    }
    // Both kinds of run end through this wrapper. It holds done by value, because runThen may have
    // returned by the time it is called.
    auto ended = [done](int status) {
        // The music streams and the sound library mixes on threads of their
        // own: they stop here, before the process's exit tears the library
        // down under them.
        wick::AudioEngine::end();
        done(status);
    };
    if (m_bHasScript) {
        runScriptThen(ended);
    } else {
        runApplicationThen(ended);
    }
}

void GameLaunch::runApplicationThen(std::function<void(int)> done) {
    wick::WKLaunchOptions& options = m_pLauncher->options();
    // Without a window there is no player to quit, so a run with no frame count gets one: 0
    // becomes 600, while --frames 100 stays 100. In a window 0 stays 0.
    if (isHeadless() && options.frames == 0) {
        options.frames = kDefaultHeadlessFrames;
    }
    m_controller.reset(new AppController(m_pLauncher));
    m_controller->launchThen([this, done](int status) {
        // The state is dumped only after a run that went well, and before the controller and the
        // launcher are closed, while the game still stands. A dump that fails turns the status
        // into 1.
        if (status == 0 && !m_dumpFile.empty()) {
            // A runner that never starts reads the state of the game as it
            // stands.
            ScriptRunner reader{ScriptRunner::Options()};
            if (!writeDump(reader.dumpNow("final"), m_dumpFile)) {
                status = 1;
            }
        }
        m_controller.reset();
        m_pLauncher->close();
        done(status);
    });
}

void GameLaunch::runScriptThen(std::function<void(int)> done) {
    const wick::WKLaunchOptions& launchOptions = m_pLauncher->options();
    // The controller goes before the runner ends the game: its window and
    // alerts leave a scene that still exists.
    m_controller.reset(new AppController());
    AppController* application = m_controller.get();
    ScriptRunner::Options options;
    // The runner hosts the game here, not the launcher, so what the command line set for the
    // window, pace and sound has to be copied over. A new launcher option has no effect on a
    // scripted run until it is passed on in this list.
    options.headless = isHeadless();
    options.width = launchOptions.width;
    options.height = launchOptions.height;
    options.fullscreen = launchOptions.fullscreen;
    options.resizable = launchOptions.resizable;
    options.frameRate = launchOptions.frameRate;
    options.vsync = launchOptions.vsync;
    options.audioOut = launchOptions.audioOut;
    options.seeded = m_bSeeded;
    options.seed = m_nSeed;
    options.outputDir = m_screenshotDir;
    // --screenshot saves the frame the script ends on.
    options.keepFinalFrame = !launchOptions.screenshot.empty();
    // Captures a plain pointer, which m_controller owns: the controller must not be replaced or
    // reset before the runner has started.
    options.startUp = [application] { return application->launchOnView(); };
    m_runner.reset(new ScriptRunner(options));
    // The events are handed over, so m_scriptEvents must not be relied on after this, and one
    // launch can play its script once.
    m_runner->loadEvents(std::move(m_scriptEvents));
    m_pLauncher->startWatching();
    m_pLauncher->startFrameStats();
    // On failure the controller is let go before the runner, the same order as at the end of a
    // run, and done still gets its call.
    if (!m_runner->start()) {
        std::fprintf(stderr, "tumblewick: the game cannot start\n");
        m_controller.reset();
        m_runner.reset();
        done(1);
        return;
    }
    // Runs after the last frame. What reads the game (the dump, the screenshot) comes before
    // finish ends it. A failed step sets status to 1 and the rest still run, so one unwritable
    // file does not cost the others.
    auto played = [this, done](unsigned int) {
        const wick::WKLaunchOptions& ran = m_pLauncher->options();
        // A capture the script asked for could not be written (said on
        // standard error with its line): the run stopped there.
        int status = m_runner->captureFailed() ? 1 : 0;
        if (!m_dumpFile.empty() && !writeDump(m_runner->dumpNow("final"), m_dumpFile)) {
            status = 1;
        }
        // Cleared so that a 0 after a failed save can be told from a system error: it then means
        // that there was no frame to save.
        errno = 0;
        if (!ran.screenshot.empty() && !m_runner->saveScreenshot(ran.screenshot)) {
            // Kept at once, since the calls that build and print the message may change errno.
            const int reason = errno;
            std::fprintf(stderr, "tumblewick: cannot save %s: %s\n", wick::WKLauncher::quoted(ran.screenshot).c_str(),
                         reason != 0 ? wick::HostFileWriter::failureReason(reason).c_str() : "no frame was drawn");
            status = 1;
        }
        if (!m_pLauncher->finishFrameStats()) {
            status = 1;
        }
        m_controller.reset();
        m_runner->finish();
        if (m_pLauncher->finishMix() != 0) {
            status = 1;
        }
        wick::WKResourceWatcher::stop();
        done(status);
    };
    if (launchOptions.frames > 0) {
        // The frames at the rate they run at: a script's times are seconds.
        m_runner->playUntilThen(launchOptions.frames / m_runner->frameRate(), played);
    } else {
        m_runner->playThen(played);
    }
}

bool GameLaunch::writeDump(const ScriptDump& dump, const std::string& path) {
    // Cleared so that an errno left by an earlier call is not reported as the reason here. If the
    // write fails without setting it, EIO is named instead.
    errno = 0;
    if (!dump.writeToFile(path)) {
        const int reason = errno;
        std::fprintf(stderr, "tumblewick: cannot write %s: %s\n", wick::WKLauncher::quoted(path).c_str(),
                     wick::HostFileWriter::failureReason(reason != 0 ? reason : EIO).c_str());
        return false;
    }
    return true;
}
