#include "audio/host/HostAudioLiveMix.h"

#ifdef __EMSCRIPTEN__
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "audio/host/HostAudioDevice.h"
#include "audio/host/HostAudioPlayer.h"
#include "engine/base/WKLog.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "engine/platform/web/WebSoundOutput.h"
#endif

namespace wick {

#ifdef __EMSCRIPTEN__
namespace {

// The lead kept in the output: three blocks of the processor at least, and
// twice the longest recent wait between frames, so a slow frame is heard
// late rather than as a gap.
const int kLeastLead = 3072;
const int kMostLead = 16384;

struct LiveMix {
    bool prepared = false;
    bool running = false;
    // One task waits in the main queue at a time.
    bool posted = false;
    std::vector<int16_t> block = std::vector<int16_t>(static_cast<size_t>(HostAudioLiveMix::kBlock) * 2);
    std::chrono::steady_clock::time_point last;
    double longestGap = 0.0;  // seconds, decaying
};

LiveMix& mix() {
    static LiveMix* s_mix = new LiveMix();
    return *s_mix;
}

void post() {
    LiveMix& m = mix();
    if (m.posted || !m.running) {
        return;
    }
    m.posted = true;
    HostMainQueue::post([] {
        mix().posted = false;
        HostAudioLiveMix::feed();
        post();
    });
}

int lead() {
    LiveMix& m = mix();
    const auto now = std::chrono::steady_clock::now();
    if (m.last.time_since_epoch().count() != 0) {
        // A hidden page's frames stop: its wait counts as a slow frame's.
        const double gap = std::min(0.25, std::chrono::duration<double>(now - m.last).count());
        m.longestGap = std::max(gap, m.longestGap * 0.98);
    }
    m.last = now;
    const int wanted = static_cast<int>(2.0 * m.longestGap * HostAudioDevice::kLoopbackRate);
    return std::min(kMostLead, std::max(kLeastLead, wanted));
}

}  // namespace

bool HostAudioLiveMix::prepare() {
    LiveMix& m = mix();
    if (m.prepared) {
        return true;
    }
    if (!HostAudioDevice::loopbackAvailable()) {
        WKLog("WickAudio: this OpenAL cannot render its mix (no ALC_SOFT_loopback): the page plays no sound");
        return false;
    }
    HostAudioDevice::useLoopback(true);
    m.prepared = true;
    return true;
}

void HostAudioLiveMix::start() {
    LiveMix& m = mix();
    if (!m.prepared || m.running || !WebSoundOutput::open(HostAudioDevice::kLoopbackRate)) {
        return;
    }
    m.running = true;
    m.last = {};
    m.longestGap = 0.0;
    feed();
    post();
}

void HostAudioLiveMix::feed() {
    LiveMix& m = mix();
    if (!m.running) {
        return;
    }
    const int target = lead();
    int queued = WebSoundOutput::queuedFrames();
    while (queued < target) {
        const int frames = std::min(kBlock, target - queued);
        HostAudioPlayer::serviceAll();
        if (!HostAudioDevice::render(m.block.data(), frames)) {
            return;  // no device open (yet, or any more)
        }
        WebSoundOutput::push(m.block.data(), frames);
        queued += frames;
    }
}

void HostAudioLiveMix::stop() {
    LiveMix& m = mix();
    if (!m.running) {
        return;
    }
    m.running = false;
    WebSoundOutput::close();
}

bool HostAudioLiveMix::running() {
    return mix().running;
}
#else
bool HostAudioLiveMix::prepare() {
    return false;
}

void HostAudioLiveMix::start() {}

void HostAudioLiveMix::feed() {}

void HostAudioLiveMix::stop() {}

bool HostAudioLiveMix::running() {
    return false;
}
#endif

}  // namespace wick
