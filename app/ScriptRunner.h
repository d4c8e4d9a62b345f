#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptDump.h"
#include "app/ScriptEvent.h"
#include "app/ScriptParser.h"
#include "app/ScriptPlayer.h"
#include "engine/platform/host/events/HostEvents.h"
#include "game/core/GameAudio.h"

namespace wick {
class WKLauncher;
class WKScene;
}  // namespace wick

class GamePlayScene;

// Plays the game from a script of timed events, so that a run is
// reproducible from a seed and its outcome can be asserted.
//
// It starts the game through the engine's launcher (the GL host, the GL view
// over it, the frame driver), then the director with a design size equal to
// the frame and the first scene, unless the caller brings a start-up of its
// own; then it plays the script (ScriptParser reads it, ScriptPlayer plays
// it) frame by frame, its times read off the clock the game runs on.
// Headless, that is the launcher's virtual clock, one frame period a frame
// from a fixed origin, so the same seed and script give the same frames; in
// a window, the real clock, so the game's time moves as it does headless
// and a dump at t shows the game at t, give or take a frame.
//
// Touches, keys and pads go through the host's event queue, as a player's
// would, and so reach the same dispatchers as a window's.
//
// Main thread only; one runner at a time.
class ScriptRunner : private ScriptPlayer::Stage {
public:
    struct Options {
        bool headless = true;
        // The frame in pixels.
        int width = 1136;
        int height = 640;
        // The launcher to open the game with (not owned); without one the
        // runner makes its own from headless, width and height. Either way
        // the runner closes it when the game ends.
        wick::WKLauncher* launcher = nullptr;
        // The random source's seed; without one the first draw seeds it from
        // the system and logs the seed.
        bool seeded = false;
        uint32_t seed = 0;
        // Where screenshots and dumps are written; empty: the current folder.
        std::string outputDir;
        // The window covers the desktop; the user may resize it (the
        // launcher's options of those names). For a runner's own launcher.
        bool fullscreen = false;
        bool resizable = false;
        // Frames a second (0: the launcher's 60) and a window's swap paced by
        // the display (the launcher's --fps and --vsync). For a runner's own
        // launcher.
        unsigned int frameRate = 0;
        bool vsync = false;
        // Headless: the sound mix written to this file (the launcher's
        // --audio-out); empty plays it.
        std::string audioOut;
        // The frame the script ends on is read back in a window too, for a
        // screenshot of it taken after the run (the launcher's
        // --screenshot). A window reads back no other frame but those its
        // screenshots show (headless, any frame is read when asked for).
        bool keepFinalFrame = false;
        // The first scene, run once the director has its view.
        std::function<wick::WKScene*()> firstScene;
        // Replaces the default start-up (director, view, design size equal
        // to the frame, first scene): the application's own. False stops.
        std::function<bool()> startUp;
    };

    static constexpr double kLatestTime = ScriptParser::kLatestTime;
    static constexpr size_t kLargestScript = ScriptParser::kLargestScript;

    explicit ScriptRunner(const Options& options);
    // Ends the game if it still runs.
    ~ScriptRunner();

    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Parses a script (ScriptParser::parse); false with "line N: reason" in
    // the error.
    static bool parse(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);
    bool loadScript(const std::string& text, std::string* error);
    // Events parse gave, played from the start.
    void loadEvents(std::vector<ScriptEvent>&& events);
    bool loadScriptFile(const std::string& path, std::string* error);
    // ScriptParser::readFile.
    static bool readScriptFile(const std::string& path, std::string* text, std::string* error);

    // Starts the game and plays the script to its end (or a quit, or a
    // capture that cannot be written, which is reported on standard error
    // with its line and the file system's reason), then ends the game. 0 on
    // success, 1 when the game cannot start or a capture cannot be written.
    int run();

    // The steps of run, for tests that look into the game between frames.
    bool start();
    // Plays the loaded script from where it stands to its end; the frames
    // run.
    unsigned int play();
    // Plays the script until the clock shows the time (seconds from the
    // start: the frame that shows it is drawn), the captures due by then
    // included.
    unsigned int playUntil(double seconds);
    // play and playUntil at the host's pace (HostFramePacing::runFrames):
    // done gets the frames run, after the last. On the desktop done has
    // run when these return; in a page the frames come from the browser,
    // so the runner must outlive the call.
    void playThen(std::function<void(unsigned int)> done);
    void playUntilThen(double seconds, std::function<void(unsigned int)> done);
    // One frame; false once the frame loop has ended (a quit).
    bool frame();
    // Frames until the clock shows the given time, the script left where it
    // stands.
    void runUntil(double seconds);
    void finish();

    // A host event for the next frame.
    void push(const wick::HostEvent& event);
    // The host event of a finger at window fractions (pixels, y down).
    wick::HostEvent touch(wick::HostTouchPhase phase, int id, float fx, float fy) const;

    // The frames drawn since the start.
    unsigned int frameCount() const { return m_frames; }
    // A screenshot or dump could not be written; the script stopped there.
    bool captureFailed() const { return m_player.captureFailed(); }
    // The time the clock shows, in seconds from the start, to the frame:
    // the frame the clock is at over the frames a second.
    double time() const;
    // Frames a second the driver draws (60 unless the launcher is told
    // otherwise).
    double frameRate() const;
    bool isRunning() const { return m_started; }

    // The run layer of the running scene, or null while no run plays.
    static GamePlayScene* runningRun();
    // The state now, and the dumps taken by the script.
    ScriptDump dumpNow(const std::string& name);
    const std::vector<ScriptDump>& dumps() const { return m_dumps; }
    // The last frame drawn: RGBA, bottom row first, width x height. In a
    // window, empty unless the frame was read back: a screenshot was due
    // with it, it was the script's last with keepFinalFrame, or the
    // launcher keeps every frame (WKLaunchOptions::keepLastFrame).
    const std::vector<uint8_t>& lastFrame() const;
    bool saveScreenshot(const std::string& path) const;
    // The path a capture of that name is written to.
    std::string outputPath(const std::string& name, const char* extension) const;

    const Options& options() const { return m_options; }

private:
    class EffectLog : public GameAudio::Recorder {
    public:
        void record(const char* operation, const std::string& name) override;
        std::vector<std::string> played;
    };

    bool defaultStartUp();
    // The player's dispatchDue for the coming frame, told when the world's
    // steps in it end.
    bool dispatchDue();
    // The part of a pass of playUntil before its frame: plays what is due
    // (the coming frame's input, the captures) and says whether the frame
    // is wanted (seconds below 0: until the script has played out).
    bool wantsFrame(double seconds);
    // The frame the clock shows: its seconds since the start at the frame
    // rate, rounded.
    long long shownFrame() const;
    // Asked by a window just before it shows a frame: whether a screenshot
    // will take the frame, or it ends the script with keepFinalFrame.
    bool wantsFramePixels() const;
    // The script would stop here with keepFinalFrame, but the window did
    // not read the frame it stops on (on the real clock the last frame is
    // known only once shown).
    bool finalFrameMissing() const;

    // Where the script plays, for the player.
    void surfaceSize(int* width, int* height) const override;
    bool isHeadless() const override;
    bool capture(const ScriptEvent& event) override;
    void resizeWindow(int width, int height) override;
    bool shownFrameKept() const override;

    Options m_options;
    ScriptPlayer m_player;
    std::vector<ScriptDump> m_dumps;
    EffectLog m_effects;
    std::unique_ptr<wick::WKLauncher> m_ownLauncher;
    wick::WKLauncher* m_launcher = nullptr;
    // The clock's reading when the first frame was due.
    double m_startTime = 0.0;
    unsigned int m_frames = 0;
    bool m_started = false;
    // Where the playing stretch stops: seconds of the clock, or below 0
    // until the script has played out.
    double m_until = -1.0;
    // A frame drawn only to read the script's last one (finalFrameMissing).
    bool m_drewForFinalFrame = false;
};
