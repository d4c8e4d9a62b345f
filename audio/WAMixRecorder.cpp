/*
 * Renders the loopback device into a wave file up to a sample position read from WKAudioClock.
 * prepare chooses the loopback device and registers the clock's hooks, start opens the file, the
 * sync calls render from the last rendered sample to the present, and finish renders the rest and
 * closes. All of them share one Recorder, and the rendering calls do nothing while its file is not
 * open.
 */
#include "audio/WAMixRecorder.h"

#include <string>
#include <vector>

#include "audio/host/HostAudioDevice.h"
#include "audio/host/HostAudioPlayer.h"
#include "audio/host/HostWaveFile.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKAudioClock.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

namespace {

const int kChannels = 2;

struct Recorder {
    bool prepared = false;
    // Set by finish and by a failed open; start does nothing from then on, so the file is not
    // opened a second time.
    bool finished = false;
    HostWaveFile file;
    // Counted in frames: one step covers both channels.
    int64_t rendered = 0;
    std::vector<int16_t> block = std::vector<int16_t>(static_cast<size_t>(WAMixRecorder::kBlock * kChannels));
    void (*hook)(int64_t) = nullptr;
    // Why the file is not whole; empty while it is.
    std::string problem;
    bool syncing = false;
};

// Never destroyed: the engine's exit hook finishes the file.
Recorder& recorder() {
    static Recorder* s_recorder = new Recorder();
    return *s_recorder;
}

void renderTo(int64_t target) {
    Recorder& r = recorder();
    if (!r.file.isOpen() || r.syncing) {
        return;
    }
    // A hook's change must not render again from inside the render.
    r.syncing = true;
    while (r.rendered < target) {
        // A piece ends at the next multiple of kBlock, or at target if that is nearer: from 1500
        // to 3000 the pieces end at 2048 and 3000, and the hook is called at 2048 only.
        const int64_t blockEnd = (r.rendered / WAMixRecorder::kBlock + 1) * WAMixRecorder::kBlock;
        const int64_t end = blockEnd < target ? blockEnd : target;
        if (r.rendered % WAMixRecorder::kBlock == 0 && r.hook) {
            r.hook(r.rendered);
        }
        HostAudioPlayer::serviceAll();
        const int frames = static_cast<int>(end - r.rendered);
        if (!HostAudioDevice::render(r.block.data(), frames)) {
            // rendered stays where it was, so the next call tries the same stretch; leaving by
            // break still commits the file and clears syncing.
            break;
        }
        r.file.write(r.block.data(), frames);
        r.rendered = end;
    }
    // What was mixed stays readable however the run ends.
    r.file.commit();
    r.syncing = false;
}

}  // namespace

bool WAMixRecorder::prepare() {
    Recorder& r = recorder();
    // A second call answers true without registering the hooks again; when no file is asked for,
    // the answer is false.
    if (!WKAudioClock::writesToFile() || r.prepared) {
        return r.prepared;
    }
    if (!HostAudioDevice::loopbackAvailable()) {
        WKLog("WickAudio: this OpenAL cannot render its mix (no ALC_SOFT_loopback): %s is not written",
              HostQuote::quoted(WKAudioClock::outputPath(), HostQuote::kPathBytes).c_str());
        return false;
    }
    HostAudioDevice::useLoopback(true);
    r.prepared = true;
    WKAudioClock::setFinisher(&WAMixRecorder::finishWith);
    WKAudioClock::setFrameHook(&WAMixRecorder::syncWholeBlocks);
    return true;
}

void WAMixRecorder::start() {
    Recorder& r = recorder();
    if (!r.prepared || r.finished || r.file.isOpen()) {
        return;
    }
    std::string error;
    if (!r.file.open(WKAudioClock::outputPath(), kChannels, HostAudioDevice::kLoopbackRate, &error)) {
        WKLog("WickAudio: cannot write the mix to %s: %s",
              HostQuote::quoted(WKAudioClock::outputPath(), HostQuote::kPathBytes).c_str(), error.c_str());
        r.finished = true;
        r.problem = error;
        return;
    }
    r.rendered = 0;
}

bool WAMixRecorder::active() {
    return recorder().file.isOpen();
}

void WAMixRecorder::sync() {
    Recorder& r = recorder();
    if (r.file.isOpen()) {
        renderTo(WKAudioClock::nowInSamples(HostAudioDevice::kLoopbackRate));
    }
}

void WAMixRecorder::syncWholeBlocks() {
    Recorder& r = recorder();
    if (r.file.isOpen()) {
        const int64_t now = WKAudioClock::nowInSamples(HostAudioDevice::kLoopbackRate);
        // The division rounds down: now = 2500 gives 2048. A target behind what an earlier sync
        // rendered renders nothing.
        renderTo(now / kBlock * kBlock);
    }
}

void WAMixRecorder::finish() {
    Recorder& r = recorder();
    if (!r.file.isOpen()) {
        return;
    }
    renderTo(WKAudioClock::nowInSamples(HostAudioDevice::kLoopbackRate));
    r.finished = true;
    std::string error;
    if (!r.file.close(&error)) {
        r.problem = error;
        WKLog("WickAudio: cannot write the mix to %s: %s",
              HostQuote::quoted(WKAudioClock::outputPath(), HostQuote::kPathBytes).c_str(), error.c_str());
    }
}

bool WAMixRecorder::finishWith(std::string* problem) {
    finish();
    *problem = recorder().problem;
    return recorder().problem.empty();
}

int64_t WAMixRecorder::rendered() {
    return recorder().rendered;
}

void WAMixRecorder::setBlockHook(void (*hook)(int64_t sample)) {
    recorder().hook = hook;
}

}  // namespace wick
