/*
 * Turns recorded frames and noted work into a JSON trace of timed events that can be offered as a
 * browser download. start attaches a listener to WKFrameStats; each frame it hears becomes one
 * event with its phases, followed by the work noted since. Events pile up as text in m_events
 * until a byte limit, and json wraps them into a document. Only one trace records at a time,
 * because they would share WKFrameStats' single list of work.
 */
#include "engine/director/WKFrameTrace.h"

#include <cstdio>

#include "engine/base/WKLog.h"
#include "engine/director/WKFrameStats.h"
#include "engine/platform/host/files/HostPageDownload.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

namespace {

// The trace now recording, not owned; stop, which the destructor also calls, clears it.
WKFrameTrace* s_recording = nullptr;

// A JSON string's body: the names written here are the engine's own, but a
// noted work's name may carry anything.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Plain char may be signed; without the cast the bytes of UTF-8 text above 0x7f would be
        // negative and count as control characters below.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", u);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// Times are in microseconds. args holds the members of a JSON object without its braces and goes
// in as given, so the caller escapes any text in it. head begins with the quote that closes the
// category.
std::string completeEvent(const std::string& name, const char* category, double startUs, double durationUs, int thread,
                          const std::string& args) {
    char head[160];
    std::snprintf(head, sizeof head, "\",\"ph\":\"X\",\"ts\":%.3f,\"dur\":%.3f,\"pid\":1,\"tid\":%d", startUs,
                  durationUs < 0.0 ? 0.0 : durationUs, thread);
    std::string event = "{\"name\":\"" + escaped(name) + "\",\"cat\":\"" + category + head;
    if (!args.empty()) {
        event += ",\"args\":{" + args + "}";
    }
    event += "}";
    return event;
}

}  // namespace

const char* const WKFrameTrace::kDownloadName = "trace.json";

WKFrameTrace::~WKFrameTrace() { stop(); }

WKFrameTrace* WKFrameTrace::recording() { return s_recording; }

bool WKFrameTrace::saveForDownload(const std::string& name) {
    const std::string shown = HostPageDownload::fileName(name, kDownloadName);
    if (!HostPageDownload::available()) {
        WKLog("WKFrameTrace: cannot hand the trace over as the download %s: the program runs in no web page (the "
              "launcher's --trace FILE writes it to a file after the run)",
              HostQuote::quoted(shown).c_str());
        return false;
    }
    // What the frames ended so far left apart from them goes in too.
    if (m_listener != 0) {
        takeWork();
    }
    const std::string document = json();
    if (!HostPageDownload::offer(name, kDownloadName, document.data(), document.size(), "application/json")) {
        WKLog("WKFrameTrace: the browser refused the download %s of the trace", HostQuote::quoted(shown).c_str());
        return false;
    }
    WKLog("WKFrameTrace: %u frames handed to the browser as the download %s (%zu bytes)", m_frames,
          HostQuote::quoted(shown).c_str(), document.size());
    return true;
}

bool WKFrameTrace::start() {
    if (m_listener != 0) {
        return true;
    }
    if (s_recording) {
        return false;
    }
    s_recording = this;
    WKFrameStats::setRecordingWork(true);
    // The listener holds this pointer, so the object must stay where it is until stop removes it.
    // Starting again after a stop adds to the events and origin already there.
    m_listener = WKFrameStats::addListener([this](const WKFrameFigures& f) {
        if (m_full) {
            return;
        }
        if (!m_haveOrigin) {
            m_haveOrigin = true;
            m_origin = f.startSeconds;
        }
        const double start = 1e6 * (f.startSeconds - m_origin);
        char args[384];
        std::snprintf(args, sizeof args,
                      "\"frame\":%u,\"cpu_ms\":%.3f,\"fixed_steps\":%u,\"draws\":%u,\"quads\":%u,\"vertices\":%u,"
                      "\"texture_changes\":%u,\"program_changes\":%u,\"labels_shaped\":%u,\"gl_calls\":%u,"
                      "\"pixel_reads\":%u",
                      f.frame, f.cpuMs, f.fixedSteps, f.draws, f.quads, f.vertices, f.textureChanges,
                      f.programChanges, f.labelsShaped, f.glCalls, f.pixelReads);
        std::string events = completeEvent("frame", "frame", start, 1000.0 * f.wallMs, 0, args);
        // Phases are laid end to end from the frame's start: with 1 ms of input and 3 ms of update
        // and nothing between, update starts at 1000 us and draw at 4000 us. Time left out by
        // skipWait does not show.
        double at = start;
        for (int p = 0; p < kWKFramePhaseCount; ++p) {
            const double duration = 1000.0 * f.phaseMs[p];
            events += ",";
            events += completeEvent(wkFramePhaseName(static_cast<WKFramePhase>(p)), "phase", at, duration, 0, "");
            at += duration;
        }
        // The frame and its phases go in as one string, so the limit can't keep a frame and cut
        // off some of its phases.
        add(events);
        if (!m_full) {
            ++m_frames;
        }
        takeWork();
    });
    return true;
}

void WKFrameTrace::stop() {
    if (m_listener == 0) {
        return;
    }
    // Must come before setRecordingWork(false), which throws away whatever has not been taken.
    takeWork();
    WKFrameStats::removeListener(m_listener);
    m_listener = 0;
    WKFrameStats::setRecordingWork(false);
    if (s_recording == this) {
        s_recording = nullptr;
    }
}

void WKFrameTrace::takeWork() {
    for (const WKFrameStats::Work& work : WKFrameStats::takeWork()) {
        // Work can arrive before any frame, when saveForDownload is called early; its start then
        // becomes time zero for the whole trace.
        if (!m_haveOrigin) {
            m_haveOrigin = true;
            m_origin = work.startSeconds;
        }
        add(completeEvent(work.name, work.category.empty() ? "work" : work.category.c_str(),
                          1e6 * (work.startSeconds - m_origin), 1e6 * (work.endSeconds - work.startSeconds),
                          work.thread, work.detail.empty() ? "" : "\"file\":\"" + escaped(work.detail) + "\""));
    }
}

void WKFrameTrace::add(const std::string& event) {
    if (m_full) {
        return;
    }
    // The 2 is for the separator. With a limit of 1000 and 990 bytes held, an event of 9 makes
    // 1001 and is refused. From then on smaller events are refused too, so the trace ends at one
    // point instead of having holes.
    if (m_events.size() + event.size() + 2 > m_mostBytes) {
        m_full = true;
        WKLog("WKFrameTrace: the trace reached its limit of %zu bytes after %u frames: later frames are not recorded",
              m_mostBytes, m_frames);
        return;
    }
    if (!m_events.empty()) {
        m_events += ",\n";
    }
    m_events += event;
}

std::string WKFrameTrace::json() {
    // The tid values match WorkThread (main 0, saves 1, loader 2); a new thread there needs a name
    // here. Nothing is changed, so it can be called while recording goes on.
    std::string out =
        "{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n"
        "{\"name\":\"process_name\",\"ph\":\"M\",\"pid\":1,\"tid\":0,\"args\":{\"name\":\"wick\"}},\n"
        "{\"name\":\"thread_name\",\"ph\":\"M\",\"pid\":1,\"tid\":0,\"args\":{\"name\":\"main\"}},\n"
        "{\"name\":\"thread_name\",\"ph\":\"M\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"saves\"}},\n"
        "{\"name\":\"thread_name\",\"ph\":\"M\",\"pid\":1,\"tid\":2,\"args\":{\"name\":\"loader\"}}";
    // add puts no separator before the first event, so the one after the names above is written
    // here, and only if events follow: JSON allows no trailing comma.
    if (!m_events.empty()) {
        out += ",\n";
        out += m_events;
    }
    out += "\n]}\n";
    return out;
}

}  // namespace wick
