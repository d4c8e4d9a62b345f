#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wick {

// The parts of a frame, in the order the frame runs them.
enum WKFramePhase {
    kWKFramePhaseInput = 0,  // the host's events, keys and pads taken, the delta time
    kWKFramePhaseWatch,      // files changed on disk taken again (--watch)
    kWKFramePhaseFixedSteps, // the fixed steps due (fixedUpdate)
    kWKFramePhaseUpdate,     // the per-frame updates and the timers
    kWKFramePhaseDraw,       // clear, scene switch, the scene's visit and its draws
    kWKFramePhasePresent,    // the frame shown, the wait for the swap included
    kWKFramePhaseEnd,        // after the frame: autoreleased objects freed, saved values written
    kWKFramePhaseCount
};

// The phase's name as it is shown and traced: "input", "watch",
// "fixed steps", "update", "draw", "present", "end".
const char* wkFramePhaseName(WKFramePhase phase);

// What one frame did. Times are real, measured on the main thread, in
// milliseconds: the wall clock (steady) and the main thread's CPU time,
// whatever clock the director runs on (headless runs move the director on a
// virtual clock; these times are the machine's). The phases follow each
// other without gaps, so their sum is the frame's wall time.
struct WKFrameFigures {
    unsigned int frame = 0;       // the director's frame number (getTotalFrames) once drawn
    double startSeconds = 0.0;    // the wall clock at its start, seconds
    double wallMs = 0.0;
    double cpuMs = 0.0;
    double phaseMs[kWKFramePhaseCount] = {};
    unsigned int fixedSteps = 0;
    // The scene's drawing (the statistics' own drawing is not counted).
    unsigned int draws = 0;
    unsigned int quads = 0;
    unsigned int vertices = 0;
    unsigned int textureChanges = 0;
    unsigned int programChanges = 0;
    unsigned int labelsShaped = 0;
    // Every GL call made from the frame's start to its end, the drawing's and
    // the rest (uploads, reads, deletes, the present's), but the statistics'
    // own (the panel): counted where the engine reaches GL
    // (engine/platform/WKGL.h).
    unsigned int glCalls = 0;
    // Of those, the frame's pixels read back (glReadPixels): a read waits
    // for the drawing to finish, so only a frame someone asks for is read.
    unsigned int pixelReads = 0;

    // The slowest phase.
    WKFramePhase slowestPhase() const;
};

// Figures of the moment, read when asked (not counted per frame).
struct WKFrameState {
    unsigned int textures = 0;                // in the texture cache
    unsigned long long textureBytes = 0;      // their GL memory (atlas pages apart)
    unsigned int atlasPages = 0;              // pages of small pictures, 2048 x 2048 RGBA each
    unsigned long long atlasPageBytes = 0;
    float atlasFilled = 0.0f;                 // how much of the pages is taken, 0 to 1
    unsigned int renderTextures = 0;          // render textures alive
    unsigned int savesInFlight = 0;           // saved values handed to the writer, not yet on disk
    int soundsPlaying = -1;                   // -1: no sound engine answers
    std::vector<std::pair<std::string, int>> soundsPerBus;  // bus name, sounds playing on it
    long long residentBytes = -1;             // the process's resident memory; -1 where unknown
};

// The statistics a program reads: the last whole frame, the mean and the
// worst of each figure over the recent window, and the state of the moment.
struct WKFrameStatsReport {
    WKFrameFigures frame;                     // the last frame drawn
    WKFrameFigures mean;                      // over the window (frame and startSeconds: the newest)
    WKFrameFigures worst;                     // each figure's largest over the window
    unsigned int windowFrames = 0;            // frames in the window (up to kWindowFrames)
    double budgetMs = 0.0;                    // the animation interval, in milliseconds
    WKFrameState state;
};

// The director's frame statistics: a process-wide record the frame loop
// fills as it runs, costing a few clock reads and adds a frame; nothing is
// gathered or formatted until a program asks (report) or a listener is
// attached (the overlay, a trace, the slow-frame warning). Main thread
// only, but noteWork, which any thread may call.
class WKFrameStats {
public:
    // Frames the rolling window and the history (the overlay's graph) keep.
    static const unsigned int kWindowFrames = 60;
    static const unsigned int kHistoryFrames = 240;

    typedef double (*Clock)();
    // The clocks read: wall seconds (a steady clock) and the main thread's
    // CPU seconds. Null puts back the defaults (std::chrono's steady clock,
    // and std::clock, the process's CPU time, until the platform installs
    // its thread clock). A test installs clocks it moves itself.
    static void setClocks(Clock wall, Clock cpu);
    static double wallNow();

    // The frame loop's marks. beginFrame opens a frame (true) unless one is
    // open already (false): the outermost caller that opened it ends it.
    // markPhase charges the time since the previous mark to the phase.
    // takeDrawing takes the draw counters (WKDrawCounter.h) as the scene
    // left them; what is drawn after it (the statistics themselves) is not
    // counted. endFrame closes the frame with the time since the last mark
    // in the end phase; a frame that drew nothing (no takeDrawing) is let
    // go unrecorded.
    static bool beginFrame();
    static void markPhase(WKFramePhase phase);
    // The time since the last mark belongs to no phase (the frame driver's
    // sleep until the frame is due): the frame's wall time is the sum of
    // its phases.
    static void skipWait();
    static void setFixedSteps(unsigned int steps);
    static void takeDrawing();
    // The GL calls between these two are left out of the frame's (the
    // statistics drawing themselves). They do not nest.
    static void beginUncountedGL();
    static void endUncountedGL();
    // The draws takeDrawing took in the open frame.
    static unsigned int drawsTaken();
    static void endFrame(unsigned int frameNumber);
    static bool isFrameOpen();

    // The last frame, the window, the budget and the moment's state.
    static WKFrameStatsReport report();
    // The last frame recorded (zeros before the first).
    static const WKFrameFigures& lastFrame();
    // The last frames, oldest first, at most kHistoryFrames.
    static std::vector<WKFrameFigures> history();

    // Called with each recorded frame, in the order attached. The id
    // removes it.
    typedef std::function<void(const WKFrameFigures&)> Listener;
    static int addListener(const Listener& listener);
    static void removeListener(int id);

    // Work done apart from the frame (a save written by the writer thread, a
    // file loaded, a shader compiled, textures collected): kept for the
    // trace while one is recording (isRecordingWork), else nothing. Times
    // are wallNow() seconds; thread names the trace's row of the thread that
    // did it (kWorkMain, kWorkSaves, kWorkLoader); detail (may be null) is
    // what it was done to, a file's name.
    enum WorkThread { kWorkMain = 0, kWorkSaves = 1, kWorkLoader = 2 };
    struct Work {
        std::string name;
        std::string category;
        double startSeconds;
        double endSeconds;
        int thread;
        std::string detail;
    };
    static void setRecordingWork(bool recording);
    static bool isRecordingWork();
    static void noteWork(const char* name, const char* category, double startSeconds, double endSeconds,
                         int thread, const char* detail = nullptr);
    // Notes the work of its own lifetime, when a trace records. The name,
    // category and detail are kept by pointer: they outlive the scope.
    class WorkScope {
    public:
        WorkScope(const char* name, const char* category, int thread, const char* detail = nullptr)
            : m_name(name), m_category(category), m_detail(detail), m_thread(thread),
              m_start(isRecordingWork() ? wallNow() : -1.0) {}
        ~WorkScope() {
            if (m_start >= 0.0) {
                noteWork(m_name, m_category, m_start, wallNow(), m_thread, m_detail);
            }
        }
        WorkScope(const WorkScope&) = delete;
        WorkScope& operator=(const WorkScope&) = delete;

    private:
        const char* m_name;
        const char* m_category;
        const char* m_detail;
        int m_thread;
        double m_start;
    };
    // The work noted since the last call, and forgets it.
    static std::vector<Work> takeWork();

    // Figures of the moment that live outside the engine's core (sounds on
    // the sound engine, resident memory on the platform): each reader fills
    // its part of the state when a report is made.
    typedef std::function<void(WKFrameState*)> StateReader;
    static int addStateReader(const StateReader& reader);
    static void removeStateReader(int id);

    // A frame over factor times its budget (the animation interval) is named
    // in the log once, with its slowest phase; 0 (the default) turns this
    // off. A factor below 1 names frames shorter than the budget (tests).
    static void setWarnSlowFrames(double factor);
    static double getWarnSlowFrames();

    // Forgets every frame and listener (tests).
    static void reset();
};

}  // namespace wick
