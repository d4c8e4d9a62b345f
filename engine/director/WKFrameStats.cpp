/*
 * Measures each frame of the main loop and keeps the figures of the recent ones for reports,
 * listeners and slow-frame warnings. A frame runs beginFrame, markPhase after its parts,
 * takeDrawing once the scene is drawn, then endFrame, which works out the totals, stores them in a
 * ring and calls the listeners. report averages the newest frames of that ring and adds the state
 * of the moment. The frame data sits in one Record used without a lock, so it belongs to the main
 * thread. Work noted by other threads goes into a separate locked list, which takeWork empties.
 */
#include "engine/director/WKFrameStats.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKUserDefault.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKRenderTexture.h"
#include "engine/textures/WKAtlasPage.h"
#include "engine/textures/WKTextureCache.h"

namespace wick {

namespace {

double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double processCpuNow() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Slow frames named in one run before the rest are only counted.
const unsigned int kMostSlowFrameLines = 50;

// lastMark is the time from which the next phase is charged. The AtStart fields hold the GL
// counters as beginFrame found them: those counters are not set back here, so a frame's share is a
// difference, while the draw counters are cleared for each frame.
struct Record {
    WKFrameStats::Clock wall = &steadyNow;
    WKFrameStats::Clock cpu = &processCpuNow;

    bool open = false;
    bool drew = false;
    double lastMark = 0.0;
    double cpuStart = 0.0;
    unsigned int glCallsAtStart = 0;
    unsigned int glCallsUncounted = 0;
    unsigned int glCallsUncountedFrom = 0;
    unsigned int pixelReadsAtStart = 0;
    WKFrameFigures current;
    WKFrameFigures last;

    // The last kHistoryFrames frames, a ring; next is where the next goes.
    std::vector<WKFrameFigures> history;
    unsigned int next = 0;

    std::vector<std::pair<int, WKFrameStats::Listener>> listeners;
    std::vector<std::pair<int, WKFrameStats::StateReader>> readers;
    // Shared by listeners and readers and raised before use, so the first id is 1 and 0 can stand
    // for none, as WKFrameTrace uses it.
    int lastId = 0;

    double warnFactor = 0.0;
    unsigned int slowFramesNamed = 0;
    unsigned int slowFramesUnnamed = 0;
};

// Allocated once and not deleted, so code that runs during static destruction, such as a late
// removeListener, still finds it. The work lock and the work list below are kept the same way.
Record& record() {
    static Record* s_record = new Record();
    return *s_record;
}

// Work from other threads: its own lock, and a flag read without it.
std::atomic<bool> s_recordingWork{false};
std::mutex& workLock() {
    static std::mutex* s_lock = new std::mutex();
    return *s_lock;
}
std::vector<WKFrameStats::Work>& workNoted() {
    static std::vector<WKFrameStats::Work>* s_work = new std::vector<WKFrameStats::Work>();
    return *s_work;
}
// Work noted while nobody takes it stops here.
const size_t kMostWorkKept = 100000;

void clearDrawCounts() {
    g_uNumberOfDraws = 0;
    g_wkDrawWork = WKDrawWork{0, 0, 0, 0, 0};
}

// Compares the frame with warnFactor times the budget. With an interval of 1/60 s and a factor of
// 2 the limit is about 33.3 ms: a frame of 33 ms passes in silence, one of 34 ms is named.
void warnIfSlow(Record& r, const WKFrameFigures& f) {
    if (r.warnFactor <= 0.0) {
        return;
    }
    const double budgetMs = 1000.0 * WKDirector::sharedDirector()->getAnimationInterval();
    // A budget of zero has to leave here, since the log line below divides by it.
    if (budgetMs <= 0.0 || f.wallMs <= r.warnFactor * budgetMs) {
        return;
    }
    if (r.slowFramesNamed >= kMostSlowFrameLines) {
        ++r.slowFramesUnnamed;
        return;
    }
    ++r.slowFramesNamed;
    const WKFramePhase slowest = f.slowestPhase();
    WKLog("WKFrameStats: frame %u took %.2f ms, %.1f times its budget of %.2f ms; slowest phase: %s (%.2f ms)%s",
          f.frame, f.wallMs, f.wallMs / budgetMs, budgetMs, wkFramePhaseName(slowest), f.phaseMs[slowest],
          r.slowFramesNamed == kMostSlowFrameLines ? "; further slow frames are not named" : "");
}

}  // namespace

const char* wkFramePhaseName(WKFramePhase phase) {
    // The names stand in the enum's order. A phase added to the enum without a name here would
    // leave a null entry, which the range check does not catch.
    static const char* const kNames[kWKFramePhaseCount] = {"input", "watch", "fixed steps", "update",
                                                           "draw",  "present", "end"};
    return phase >= 0 && phase < kWKFramePhaseCount ? kNames[phase] : "?";
}

WKFramePhase WKFrameFigures::slowestPhase() const {
    // Only a strictly larger time takes over, so the earlier of two equal phases wins and a frame
    // of all zeros answers with input.
    int slowest = 0;
    for (int i = 1; i < kWKFramePhaseCount; ++i) {
        if (phaseMs[i] > phaseMs[slowest]) {
            slowest = i;
        }
    }
    return static_cast<WKFramePhase>(slowest);
}

// Change clocks between frames: lastMark and cpuStart of an open frame were read from the old
// ones, and a difference across two clocks means nothing.
void WKFrameStats::setClocks(Clock wall, Clock cpu) {
    Record& r = record();
    r.wall = wall ? wall : &steadyNow;
    r.cpu = cpu ? cpu : &processCpuNow;
}

double WKFrameStats::wallNow() { return record().wall(); }

bool WKFrameStats::beginFrame() {
    Record& r = record();
    if (r.open) {
        // The caller that gets false is nested inside an open frame and must leave endFrame to the
        // one that got true, or the outer frame would be cut short.
        return false;
    }
    r.open = true;
    r.drew = false;
    r.current = WKFrameFigures();
    r.lastMark = r.wall();
    r.cpuStart = r.cpu();
    // The same reading serves as the frame's start and as the first mark, so no time is lost
    // between the two.
    r.current.startSeconds = r.lastMark;
    r.glCallsAtStart = g_wkglCalls;
    r.pixelReadsAtStart = g_wkglPixelReads;
    r.glCallsUncounted = 0;
    clearDrawCounts();
    return true;
}

bool WKFrameStats::isFrameOpen() { return record().open; }

void WKFrameStats::markPhase(WKFramePhase phase) {
    Record& r = record();
    if (!r.open) {
        return;
    }
    const double now = r.wall();
    // Adds rather than assigns, so a phase marked twice in a frame keeps both parts. From a mark
    // at 2.000 s to now at 2.004 s the phase gains 4 ms. The phase is used as an index unchecked
    // and must be below kWKFramePhaseCount.
    r.current.phaseMs[phase] += 1000.0 * (now - r.lastMark);
    r.lastMark = now;
}

void WKFrameStats::skipWait() {
    Record& r = record();
    if (r.open) {
        r.lastMark = r.wall();
    }
}

void WKFrameStats::setFixedSteps(unsigned int steps) {
    // Call it after beginFrame, which starts current afresh and would wipe an earlier value.
    record().current.fixedSteps = steps;
}

unsigned int WKFrameStats::drawsTaken() { return record().current.draws; }

void WKFrameStats::takeDrawing() {
    Record& r = record();
    if (!r.open) {
        return;
    }
    // This flag is what makes endFrame record the frame. The counters are copied, not added, so a
    // second call in the same frame replaces the first one's figures.
    r.drew = true;
    r.current.draws = g_uNumberOfDraws;
    r.current.quads = g_wkDrawWork.quads;
    r.current.vertices = g_wkDrawWork.vertices;
    r.current.textureChanges = g_wkDrawWork.textureChanges;
    r.current.programChanges = g_wkDrawWork.programChanges;
    r.current.labelsShaped = g_wkDrawWork.labelsShaped;
}

void WKFrameStats::beginUncountedGL() {
    record().glCallsUncountedFrom = g_wkglCalls;
}

void WKFrameStats::endUncountedGL() {
    Record& r = record();
    // Adds up over several pairs in one frame. If the frame began at 1000 calls, a pair spans 40
    // and the frame ends at 1300, endFrame counts 260. A second begin before the end would
    // overwrite the starting point and lose the calls before it.
    r.glCallsUncounted += g_wkglCalls - r.glCallsUncountedFrom;
}

void WKFrameStats::endFrame(unsigned int frameNumber) {
    Record& r = record();
    if (!r.open) {
        return;
    }
    // Has to come before open is cleared, because markPhase ignores a closed frame and the end
    // phase would stay empty.
    markPhase(kWKFramePhaseEnd);
    r.open = false;
    if (!r.drew) {
        return;
    }
    WKFrameFigures& f = r.current;
    f.frame = frameNumber;
    // Unsigned differences: right across the counter's wrap too.
    f.glCalls = g_wkglCalls - r.glCallsAtStart - r.glCallsUncounted;
    f.pixelReads = g_wkglPixelReads - r.pixelReadsAtStart;
    for (double ms : f.phaseMs) {
        f.wallMs += ms;
    }
    // Held at zero in case the CPU clock reads lower than at the start.
    f.cpuMs = std::max(0.0, 1000.0 * (r.cpu() - r.cpuStart));
    r.last = f;
    if (r.history.size() < kHistoryFrames) {
        r.history.push_back(f);
    } else {
        r.history[r.next] = f;
    }
    // While the ring fills, next runs along with its size; after frame 240 it is back at 0, the
    // oldest entry, which the following frame overwrites.
    r.next = (r.next + 1) % kHistoryFrames;
    warnIfSlow(r, f);
    if (!r.listeners.empty()) {
        // A listener may add or remove listeners: a copy is called.
        const std::vector<std::pair<int, Listener>> listeners = r.listeners;
        // Copied as well, because f refers to the record's current frame, and a listener that
        // calls beginFrame or reset would rewrite it under the listeners still to come.
        const WKFrameFigures figures = f;
        for (const auto& listener : listeners) {
            listener.second(figures);
        }
    }
}

// The reference is to the record itself, so its contents change with the next recorded frame; copy
// it to compare frames.
const WKFrameFigures& WKFrameStats::lastFrame() { return record().last; }

std::vector<WKFrameFigures> WKFrameStats::history() {
    const Record& r = record();
    std::vector<WKFrameFigures> frames;
    frames.reserve(r.history.size());
    const unsigned int count = static_cast<unsigned int>(r.history.size());
    // A ring not yet full starts at index 0. A full one starts at next: with next at 5 the order
    // is 5 to 239, then 0 to 4.
    const unsigned int oldest = count < kHistoryFrames ? 0 : r.next;
    for (unsigned int i = 0; i < count; ++i) {
        frames.push_back(r.history[(oldest + i) % count]);
    }
    return frames;
}

WKFrameStatsReport WKFrameStats::report() {
    const Record& r = record();
    WKFrameStatsReport out;
    out.frame = r.last;
    out.budgetMs = 1000.0 * WKDirector::sharedDirector()->getAnimationInterval();
    const std::vector<WKFrameFigures> frames = history();
    // Takes the newest frames from the end: with 240 kept and a window of 60 it starts at 180,
    // with 25 kept it starts at 0.
    const size_t from = frames.size() > kWindowFrames ? frames.size() - kWindowFrames : 0;
    out.windowFrames = static_cast<unsigned int>(frames.size() - from);
    if (out.windowFrames > 0) {
        WKFrameFigures& mean = out.mean;
        WKFrameFigures& worst = out.worst;
        // Sums of the counters fit: at most kWindowFrames of them.
        double steps = 0, draws = 0, quads = 0, vertices = 0, textures = 0, programs = 0, labels = 0, glCalls = 0, pixelReads = 0;
        for (size_t i = from; i < frames.size(); ++i) {
            const WKFrameFigures& f = frames[i];
            mean.wallMs += f.wallMs;
            mean.cpuMs += f.cpuMs;
            // Each worst figure is sought on its own and may come from a different frame, so the
            // worst phases need not add up to the worst wall time.
            worst.wallMs = std::max(worst.wallMs, f.wallMs);
            worst.cpuMs = std::max(worst.cpuMs, f.cpuMs);
            for (int p = 0; p < kWKFramePhaseCount; ++p) {
                mean.phaseMs[p] += f.phaseMs[p];
                worst.phaseMs[p] = std::max(worst.phaseMs[p], f.phaseMs[p]);
            }
            steps += f.fixedSteps;
            draws += f.draws;
            quads += f.quads;
            vertices += f.vertices;
            textures += f.textureChanges;
            programs += f.programChanges;
            labels += f.labelsShaped;
            glCalls += f.glCalls;
            pixelReads += f.pixelReads;
            worst.fixedSteps = std::max(worst.fixedSteps, f.fixedSteps);
            worst.draws = std::max(worst.draws, f.draws);
            worst.quads = std::max(worst.quads, f.quads);
            worst.vertices = std::max(worst.vertices, f.vertices);
            worst.textureChanges = std::max(worst.textureChanges, f.textureChanges);
            worst.programChanges = std::max(worst.programChanges, f.programChanges);
            worst.labelsShaped = std::max(worst.labelsShaped, f.labelsShaped);
            worst.glCalls = std::max(worst.glCalls, f.glCalls);
            worst.pixelReads = std::max(worst.pixelReads, f.pixelReads);
        }
        const double n = out.windowFrames;
        mean.wallMs /= n;
        mean.cpuMs /= n;
        for (int p = 0; p < kWKFramePhaseCount; ++p) {
            mean.phaseMs[p] /= n;
        }
        // Counts as whole numbers, rounded to the nearest.
        auto rounded = [n](double sum) { return static_cast<unsigned int>(sum / n + 0.5); };
        mean.fixedSteps = rounded(steps);
        mean.draws = rounded(draws);
        mean.quads = rounded(quads);
        mean.vertices = rounded(vertices);
        mean.textureChanges = rounded(textures);
        mean.programChanges = rounded(programs);
        mean.labelsShaped = rounded(labels);
        mean.glCalls = rounded(glCalls);
        mean.pixelReads = rounded(pixelReads);
        mean.frame = worst.frame = r.last.frame;
        mean.startSeconds = worst.startSeconds = r.last.startSeconds;
    }

    WKFrameState& state = out.state;
    WKTextureCache* cache = WKTextureCache::sharedTextureCache();
    state.textures = cache->getTextureCount();
    state.textureBytes = cache->getTextureBytes();
    state.atlasPages = WKAtlasPage::pageCount();
    // Widened before multiplying: 256 pages of 2048 x 2048 x 4 bytes already make 4294967296, one
    // more than 32 bits hold.
    state.atlasPageBytes =
        static_cast<unsigned long long>(state.atlasPages) * WKAtlasPage::kSide * WKAtlasPage::kSide * 4;
    state.atlasFilled = WKAtlasPage::filledFraction();
    state.renderTextures = WKRenderTexture::liveCount();
    state.savesInFlight = WKUserDefault::savesInFlight();
    // Readers run last and see the core's figures filled in. They are called from the live list,
    // so a reader must not add or remove readers.
    for (const auto& reader : r.readers) {
        reader.second(&state);
    }
    return out;
}

int WKFrameStats::addListener(const Listener& listener) {
    Record& r = record();
    r.listeners.emplace_back(++r.lastId, listener);
    return r.lastId;
}

void WKFrameStats::removeListener(int id) {
    auto& listeners = record().listeners;
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [id](const std::pair<int, Listener>& l) { return l.first == id; }),
                    listeners.end());
}

int WKFrameStats::addStateReader(const StateReader& reader) {
    Record& r = record();
    r.readers.emplace_back(++r.lastId, reader);
    return r.lastId;
}

void WKFrameStats::removeStateReader(int id) {
    auto& readers = record().readers;
    readers.erase(std::remove_if(readers.begin(), readers.end(),
                                 [id](const std::pair<int, StateReader>& l) { return l.first == id; }),
                  readers.end());
}

void WKFrameStats::setRecordingWork(bool recording) {
    s_recordingWork.store(recording);
    // Work not yet taken is dropped here, so whoever wants it calls takeWork first, as
    // WKFrameTrace::stop does.
    if (!recording) {
        std::lock_guard<std::mutex> hold(workLock());
        workNoted().clear();
    }
}

// Relaxed is enough, since the flag only decides whether to bother; the list itself is guarded by
// the lock.
bool WKFrameStats::isRecordingWork() { return s_recordingWork.load(std::memory_order_relaxed); }

void WKFrameStats::noteWork(const char* name, const char* category, double startSeconds, double endSeconds,
                            int thread, const char* detail) {
    if (!isRecordingWork()) {
        return;
    }
    std::lock_guard<std::mutex> hold(workLock());
    // At the limit new work is dropped and the older entries stay, until takeWork empties the
    // list.
    if (workNoted().size() < kMostWorkKept) {
        workNoted().push_back(Work{name ? name : "", category ? category : "", startSeconds, endSeconds, thread,
                                    detail ? detail : ""});
    }
}

std::vector<WKFrameStats::Work> WKFrameStats::takeWork() {
    std::vector<Work> taken;
    std::lock_guard<std::mutex> hold(workLock());
    // Swapping hands the whole list over without copying entries, so threads waiting in noteWork
    // are held up only briefly.
    taken.swap(workNoted());
    return taken;
}

void WKFrameStats::setWarnSlowFrames(double factor) {
    Record& r = record();
    // Negative factors become 0, which is off. Each call also grants a fresh run of named frames.
    r.warnFactor = factor > 0.0 ? factor : 0.0;
    r.slowFramesNamed = 0;
    r.slowFramesUnnamed = 0;
}

double WKFrameStats::getWarnSlowFrames() { return record().warnFactor; }

void WKFrameStats::reset() {
    Record& r = record();
    const Clock wall = r.wall;
    const Clock cpu = r.cpu;
    // Drops an open frame too, whose endFrame then does nothing. Ids start again from 1, so an id
    // from before must not be used afterwards. The installed clocks are carried over.
    r = Record();
    r.wall = wall;
    r.cpu = cpu;
    setRecordingWork(false);
}

}  // namespace wick
