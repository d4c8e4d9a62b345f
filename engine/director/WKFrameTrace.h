#pragma once

#include <cstddef>
#include <string>

namespace wick {

// A recording of every frame's phases, and of the work done apart from the
// frames (WKFrameStats::noteWork: loads, shader compiles, textures
// collected, saves), each on its thread's row (tid 0 the main thread, 1 the
// writer's, 2 the loader's), as Chrome's trace event format: a JSON object whose
// "traceEvents" hold, for each drawn frame, one complete event ("ph": "X")
// named "frame" and its phases inside it, one after another from the
// frame's start, each lasting its measured wall time (so they sum to the
// frame's). Chrome's tracing view (chrome://tracing) and Perfetto open it.
//
// Kept in memory as the frames end (a few hundred bytes a frame, nothing
// written during the frame); at kMostBytes the recording stops, one line
// says so, and the document stays whole. One trace records at a time.
// Main thread only.
class WKFrameTrace {
public:
    // About 880 bytes a frame (3.2 MB a minute at 60 frames a second): ten
    // minutes of frames.
    static const size_t kMostBytes = 32u * 1024u * 1024u;

    WKFrameTrace() = default;
    ~WKFrameTrace();
    WKFrameTrace(const WKFrameTrace&) = delete;
    WKFrameTrace& operator=(const WKFrameTrace&) = delete;

    // Starts recording the frames from the next one (false when another
    // trace records already).
    bool start();
    // Stops; what was recorded stays.
    void stop();
    bool isRecording() const { return m_listener != 0; }
    // The limit was reached: later frames were not recorded.
    bool isFull() const { return m_full; }
    unsigned int frames() const { return m_frames; }

    // The bound on the events' bytes (kMostBytes unless set; tests).
    void setMostBytes(size_t bytes) { m_mostBytes = bytes; }

    // The whole document as recorded so far.
    std::string json();

    // The name a trace handed to a page's browser takes unless one is given.
    static const char* const kDownloadName;
    // In a web page: the document as recorded so far goes to the browser as
    // a download named name's last part (kDownloadName when empty), which
    // the browser saves as it saves any download (HostPageDownload); the
    // recording goes on. One line says how many frames went and the
    // bytes. False, in one line, where the program runs in no page (the
    // desktop writes a trace to its file: the launcher's --trace FILE) or
    // when the browser refused.
    bool saveForDownload(const std::string& name = std::string());
    // The trace that records now (started and not stopped), or null: what
    // the page's wickSaveTrace() saves.
    static WKFrameTrace* recording();

private:
    void add(const std::string& event);
    void takeWork();

    int m_listener = 0;
    bool m_full = false;
    bool m_haveOrigin = false;
    double m_origin = 0.0;
    unsigned int m_frames = 0;
    std::string m_events;
    size_t m_mostBytes = kMostBytes;
};

}  // namespace wick
