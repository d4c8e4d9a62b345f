#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"

namespace wick {
class WKLauncher;
}  // namespace wick

class AppController;

// The game's command line and the run it asks for:
//
//   tumblewick [--window | --headless] [--size WxH] [--frames N]
//              [--screenshot FILE] [--tap X,Y]... [--seed N] [--script FILE]
//              [--screenshot-dir DIR] [--dump FILE]
//
// The engine's launcher reads the options every program shares and picks
// the host: a window when there is an X display, else headless. The game
// adds its own four. The window is 1136 x 640 unless --size says otherwise.
//
// Without a script the game starts the way the platform does (the
// application controller over the launcher): in a window until the player
// quits, headless for N frames (600 unless --frames says) on the virtual
// clock, saving the last frame (--screenshot, else "tumblewick.png" in the
// screenshot folder). With a script (the format of ScriptRunner) the runner
// plays it, in a window on the real clock or headless at 1/60 s a frame,
// to its end or for N frames; its screenshots and dumps go to the
// screenshot folder. --dump writes the state at the end of the run as a
// property list; --seed seeds the game's random source, otherwise the first
// draw seeds it from the system and logs the seed.
//
// --help or -h prints the usage, every option with its meaning, then the
// keys and pad buttons the game is played with and the script's commands
// with every key, pad button and axis name, to standard output: status 0. An unknown option, a bad value, a script that
// is missing, unreadable, past ScriptRunner::kLargestScript or malformed
// (reported with its line number; a capture name that cannot be one file
// name, or whose path in the screenshot folder is past PATH_MAX, is
// malformed), a --tap beside --script (a script taps with its own lines),
// or an output the run could not write (a screenshot, dump or capture
// whose folder is missing or not writable, whose path names anything but a
// regular file, or that names one of the game's own files: its saved
// progress, its scores and achievements, a temporary or a kept copy of
// either, compared by what the names lead to) ends with status 2 before
// anything starts: one line on standard error naming the argument and what
// it needs, one pointing to --help. A capture the file system still
// refuses during the run (a full disk) ends the run with status 1 and a
// line naming the file, the script's line and the system's reason. Every
// value in these lines is quoted (WKLauncher::quoted). The game runs once
// per data folder: a command line that is taken while another copy runs on
// the folder ends with status 1 and one line
// (WKLauncher::claimDataFolder).
class GameLaunch {
public:
    static const int kUsageStatus = 2;
    static const unsigned int kDefaultHeadlessFrames = 600;

    GameLaunch();
    ~GameLaunch();

    // Reads the command line into the launcher and the game's options and
    // checks every output path. False when the game must not start:
    // parseStatus() is then the exit status (0 after --help).
    bool parse(int argc, char** argv);
    int parseStatus() const { return m_nParseStatus; }
    // Runs the game with the engine's application object; the process's
    // exit status: 0, or 1 when the game could not start or a capture could
    // not be written.
    int run();
    // run at the host's pace: done gets the exit status after the last
    // frame. On the desktop done has run when this returns; in a page the
    // frames come from the browser (HostFramePacing::runFrames), so the
    // launch must outlive the call.
    void runThen(std::function<void(int)> done);

    // parse, then run; 2 for a bad command line, 0 after --help.
    static int main(int argc, char** argv);
    // What --help prints after the options: the keys and pad buttons of
    // the game, and the script's commands and names.
    // The keys that type letters are shown by what they type in the user's
    // layout when asking the window system is allowed.
    static std::string playingHelp(bool askLayout = false);

    wick::WKLauncher& launcher() { return *m_pLauncher; }
    bool hasScript() const { return m_bHasScript; }
    bool isSeeded() const { return m_bSeeded; }
    uint32_t seed() const { return m_nSeed; }
    const std::string& screenshotDir() const { return m_screenshotDir; }
    const std::string& dumpFile() const { return m_dumpFile; }
    // Headless by the options and the environment (no display).
    bool isHeadless() const;

private:
    // A file a script's line captures into.
    struct Capture {
        int line;
        std::string path;
    };
    // The script's captures, with their paths in the screenshot folder;
    // false (refused) when a path is past the longest the system takes.
    bool scriptCaptures(std::vector<Capture>* captures);
    // Every file the run writes, checked now: false once one is refused.
    bool checkOutputs(const std::vector<Capture>& captures);
    void runScriptThen(std::function<void(int)> done);
    void runApplicationThen(std::function<void(int)> done);
    // The state now, written as a property list; false when it cannot be.
    static bool writeDump(const ScriptDump& dump, const std::string& path);
    // Why an output of the run cannot be written: HostOutputCheck::outputPathProblem,
    // or that it names one of the game's own files (the saved progress, the
    // scores and achievements, the older versions' saved progress, or a
    // temporary or kept copy of one). Empty when it can.
    static std::string outputProblem(const std::string& path);

    wick::WKLauncher* m_pLauncher;
    bool m_bSeeded;
    uint32_t m_nSeed;
    bool m_bHasScript;
    // The script's events, parsed once when --script is read.
    std::vector<ScriptEvent> m_scriptEvents;
    std::string m_screenshotDir;
    std::string m_dumpFile;
    int m_nParseStatus;
    // The game's run, kept while its frames come.
    std::unique_ptr<AppController> m_controller;
    std::unique_ptr<ScriptRunner> m_runner;
};
