/*
 * Queues stereo frames in a JavaScript ring and plays them from a Web Audio callback. A push
 * writes at the written count and the callback reads at the read count; their difference is what
 * is queued, and each count modulo the capacity gives a slot. The ring lasts from a successful
 * open to close, and s_open keeps the C++ calls off it outside that time.
 */
#include "engine/platform/web/WebSoundOutput.h"

#include <emscripten.h>

#include "engine/base/WKLog.h"

namespace wick {

namespace {

// Module.wickSoundOutput: the context, its processor node and the ring
// (also read by the page's tests: what was handed over, its loudest
// sample, what was played, and the blocks that found the ring short).
EM_JS(int, wick_sound_open, (int rate, int capacity), {
    var Made = window.AudioContext || window.webkitAudioContext;
    if (typeof Made !== 'function') return 0;
    var context;
    try {
        context = new Made({ sampleRate: rate });
    } catch (error) {
        // Without a requested rate the browser picks its own, and step makes up the difference:
        // 44100 into 48000 gives 0.91875 ring frames per output frame.
        try { context = new Made(); } catch (again) { return 0; }
    }
    var out = { context: context, left: new Float32Array(capacity), right: new Float32Array(capacity),
        capacity: capacity, read: 0, written: 0, phase: 0, step: rate / context.sampleRate,
        pushed: 0, peak: 0, played: 0, short: 0 };
    // 1024 frames a block: about 21 ms at 48 kHz, beside the ring's lead.
    var node = context.createScriptProcessor(1024, 0, 2);
    node.onaudioprocess = function (event) {
        var left = event.outputBuffer.getChannelData(0);
        var right = event.outputBuffer.getChannelData(1);
        var short = false;
        for (var i = 0; i < left.length; ++i) {
            // Two frames are needed to interpolate between.
            if (out.written - out.read < 2) {
                // Neither the read count nor the phase moves here, so playback resumes at the same
                // point once more frames arrive.
                left[i] = right[i] = 0;
                short = true;
                continue;
            }
            var at = out.read % capacity, next = (out.read + 1) % capacity, f = out.phase;
            left[i] = out.left[at] + (out.left[next] - out.left[at]) * f;
            right[i] = out.right[at] + (out.right[next] - out.right[at]) * f;
            out.phase += out.step;
            // Only whole frames leave the ring: a phase of 0.75 plus a step of 0.5 gives 1.25, so
            // one frame is consumed and 0.25 stays.
            var whole = Math.floor(out.phase);
            out.read += whole;
            out.played += whole;
            out.phase -= whole;
        }
        // Silence before the first frame is played does not count as a shortage.
        if (short && out.played > 0) ++out.short;
    };
    node.connect(context.destination);
    out.node = node;
    Module.wickSoundOutput = out;
    return 1;
});

EM_JS(int, wick_sound_queued, (), {
    var out = Module.wickSoundOutput;
    return out ? out.written - out.read : 0;
});

// The earliest frames are kept: with 32000 queued, a push of 1024 stores its first 768.
EM_JS(void, wick_sound_push, (const int16_t* frames, int count), {
    var out = Module.wickSoundOutput;
    if (!out) return;
    var room = out.capacity - (out.written - out.read);
    if (count > room) count = room;
    var at = frames >> 1;
    for (var i = 0; i < count; ++i) {
        // HEAP16 counts in 16-bit units, so left and right alternate; the division brings samples
        // into -1 to just under 1.
        var left = HEAP16[at + 2 * i] / 32768, right = HEAP16[at + 2 * i + 1] / 32768;
        var slot = (out.written + i) % out.capacity;
        out.left[slot] = left;
        out.right[slot] = right;
        out.peak = Math.max(out.peak, Math.abs(left), Math.abs(right));
    }
    out.written += count;
    out.pushed += count;
});

EM_JS(void, wick_sound_close, (), {
    var out = Module.wickSoundOutput;
    if (!out) return;
    out.node.disconnect();
    out.node.onaudioprocess = null;
    out.context.close();
    Module.wickSoundOutput = undefined;
});

bool s_open = false;

}  // namespace

// While open, a call with another rate changes nothing; after a failure the next call tries again.
bool WebSoundOutput::open(int sampleRate) {
    if (s_open) {
        return true;
    }
    s_open = wick_sound_open(sampleRate, kCapacity) != 0;
    if (!s_open) {
        WKLog("WickAudio: this browser has no Web Audio: the page plays no sound");
    }
    return s_open;
}

bool WebSoundOutput::isOpen() {
    return s_open;
}

int WebSoundOutput::queuedFrames() {
    return s_open ? wick_sound_queued() : 0;
}

void WebSoundOutput::push(const int16_t* frames, int count) {
    if (s_open && frames && count > 0) {
        wick_sound_push(frames, count);
    }
}

// A later open starts with a new ring and zero counts.
void WebSoundOutput::close() {
    if (s_open) {
        wick_sound_close();
        s_open = false;
    }
}

}  // namespace wick
