/*
 * Renders notes and noise bursts sample by sample and adds them to a buffer, so that calls layer
 * over each other. The tone and noise methods share one envelope, and the drums are presets built
 * on the two. A tone starts at phase 0 and leaves nothing behind, while noise draws on the
 * object's one generator. The order of noise and drum calls on a synth is therefore part of the
 * result.
 */
#include "tools/assetgen/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

const double kTwoPi = 6.28318530717958647692;

// The attack, decay and release factors multiply. Decay counts from the end of the attack, so the
// ramp reaches full level first. With length 0.1, attack 0.005, decay 10 and release 0.024, the
// level at 0.088 s is exp(-0.83) times 0.5, about 0.22.
double envelope(double t, double length, double attack, double decay, double release) {
    double a = attack > 0 && t < attack ? t / attack : 1.0;
    if (decay > 0 && t > attack) {
        a *= std::exp(-decay * (t - attack));
    }
    if (release > 0 && t > length - release) {
        a *= std::max(0.0, (length - t) / release);
    }
    return a;
}

// The polyBLEP correction for a step at phase 0 of a wave with increment dt.
double blep(double phase, double dt) {
    // Only phases within one increment of the step are changed, which spreads the jump over the
    // samples beside it. With dt 0.1, phase 0.05 gives -0.25 and phase 0.95 gives 0.25.
    if (phase < dt) {
        const double x = phase / dt;
        return x + x - x * x - 1;
    }
    if (phase > 1 - dt) {
        const double x = (phase - 1) / dt;
        return x * x + x + x + 1;
    }
    return 0;
}

// Expects a phase from 0 up to but not including 1, which tone keeps by wrapping. Sine and
// triangle have no jump and need no correction.
double wave(Tone::Wave w, double phase, double dt) {
    switch (w) {
        case Tone::kSine: return std::sin(kTwoPi * phase);
        case Tone::kTriangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        // The saw drops at the wrap, so the correction is subtracted; the square rises there, so
        // it is added.
        case Tone::kSaw: return 2 * phase - 1 - blep(phase, dt);
        case Tone::kSquare:
        case Tone::kPulse: {
            const double width = w == Tone::kSquare ? 0.5 : 0.25;
            double v = phase < width ? 1 : -1;
            v += blep(phase, dt);
            // Moves the falling edge to phase 0, where blep expects a step: with width 0.25, phase
            // 0.1 becomes -0.15 and wraps to 0.85.
            double shifted = phase - width;
            if (shifted < 0) shifted += 1;
            v -= blep(shifted, dt);
            return v * 0.8;
        }
    }
    return 0;
}

}  // namespace

// Note 69 is 440 Hz and twelve notes double it, so 81 gives 880 Hz.
double SoundSynth::noteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

void SoundSynth::tone(SoundBuffer& out, const Tone& t) {
    const long first = std::lround(t.start * SoundBuffer::kRate);
    const long count = std::lround(t.length * SoundBuffer::kRate);
    double phase = 0;
    const double ratio = t.f1 / t.f0;
    for (long i = 0; i < count; ++i) {
        const double time = static_cast<double>(i) / SoundBuffer::kRate;
        // The glide is even in pitch, not in hertz: from 280 to 760 the halfway point is about 461
        // Hz. Both ends must be above zero for the ratio to work.
        double f = t.f0 * std::pow(ratio, time / t.length);
        if (t.vibratoHz > 0) {
            f *= 1 + t.vibratoDepth * std::sin(kTwoPi * t.vibratoHz * time);
        }
        const double dt = f / SoundBuffer::kRate;
        const double v = wave(t.wave, phase, dt) * envelope(time, t.length, t.attack, t.decay, t.release) * t.gain;
        out.add(first + i, static_cast<float>(v), t.pan);
        // Summing the increments keeps the wave continuous while glide and vibrato change the
        // frequency.
        phase += dt;
        phase -= std::floor(phase);
    }
}

void SoundSynth::noise(SoundBuffer& out, const NoiseBurst& n) {
    const long first = std::lround(n.start * SoundBuffer::kRate);
    const long count = std::lround(n.length * SoundBuffer::kRate);
    double low = 0, band = 0;
    const double ratio = n.cutoff1 / n.cutoff0;
    for (long i = 0; i < count; ++i) {
        const double time = static_cast<double>(i) / SoundBuffer::kRate;
        // The filter step is stable only up to about a sixth of the rate. The cap is about 6785
        // Hz, so a glide from 7000 stays there until it falls below.
        const double cutoff = std::min(n.cutoff0 * std::pow(ratio, time / n.length), SoundBuffer::kRate / 6.5);
        const double f = 2 * std::sin(3.14159265358979 * cutoff / SoundBuffer::kRate);
        const double input = m_noise.bipolar();
        // Chamberlin state-variable filter.
        low += f * band;
        // Uses the low value just updated but the band value of the previous sample; reordering
        // these steps changes the filter.
        const double high = input - low - n.resonance * band;
        band += f * high;
        double v = n.filter == NoiseBurst::kLowPass ? low : n.filter == NoiseBurst::kBandPass ? band : high;
        v *= envelope(time, n.length, n.attack, n.decay, n.release) * n.gain;
        if (n.tremoloHz > 0) {
            // Swings the level between 0.2 and 1.0.
            v *= 0.6 + 0.4 * std::sin(kTwoPi * n.tremoloHz * time);
        }
        out.add(first + i, static_cast<float>(v), n.pan);
    }
}

void SoundSynth::kick(SoundBuffer& out, double start, double gain, double pan) {
    Tone body;
    body.wave = Tone::kSine;
    body.start = start;
    body.length = 0.28;
    body.f0 = 150;
    body.f1 = 42;
    body.gain = gain;
    body.attack = 0.001;
    body.decay = 9;
    body.release = 0.03;
    body.pan = pan;
    tone(out, body);
    // Twelve milliseconds of noise at half the body's gain mark the start of the drum.
    NoiseBurst click;
    click.start = start;
    click.length = 0.012;
    click.cutoff0 = click.cutoff1 = 3000;
    click.gain = gain * 0.5;
    click.release = 0.008;
    click.pan = pan;
    noise(out, click);
}

void SoundSynth::snare(SoundBuffer& out, double start, double gain, double pan) {
    Tone body;
    body.wave = Tone::kTriangle;
    body.start = start;
    body.length = 0.12;
    body.f0 = 240;
    body.f1 = 170;
    body.gain = gain * 0.6;
    body.decay = 25;
    body.pan = pan;
    tone(out, body);
    NoiseBurst rattle;
    rattle.filter = NoiseBurst::kHighPass;
    rattle.start = start;
    // The noise outlasts the 0.12 s body, so it alone forms the tail.
    rattle.length = 0.18;
    rattle.cutoff0 = 1800;
    rattle.cutoff1 = 1200;
    rattle.resonance = 1.0;
    rattle.gain = gain;
    rattle.decay = 22;
    rattle.pan = pan;
    noise(out, rattle);
}

void SoundSynth::hat(SoundBuffer& out, double start, double gain, double pan) {
    NoiseBurst tick;
    tick.filter = NoiseBurst::kHighPass;
    tick.start = start;
    tick.length = 0.05;
    tick.cutoff0 = tick.cutoff1 = 6500;
    tick.resonance = 1.1;
    tick.gain = gain;
    // The level is down to about 7% when the default release begins at 0.04 s.
    tick.decay = 70;
    tick.pan = pan;
    noise(out, tick);
}

}  // namespace assetgen
