#pragma once

#include "tools/assetgen/NoiseSource.h"
#include "tools/assetgen/SoundBuffer.h"

namespace assetgen {

// One oscillator note: a waveform gliding exponentially from f0 to f1 over
// its length, shaped by an attack ramp, an exponential decay and a release
// ramp, with optional vibrato.
struct Tone {
    enum Wave { kSine, kTriangle, kSquare, kSaw, kPulse };
    Wave wave = kSine;
    double start = 0;     // seconds
    double length = 0.1;  // seconds
    double f0 = 440;
    double f1 = 440;
    double gain = 0.5;
    double attack = 0.005;
    double decay = 0;      // per second; 0 holds the level
    double release = 0.01;
    double vibratoHz = 0;
    double vibratoDepth = 0;  // fraction of the frequency
    double pan = 0;
};

// Filtered white noise: a state-variable filter whose cutoff glides from
// cutoff0 to cutoff1, shaped like a tone.
struct NoiseBurst {
    enum Filter { kLowPass, kBandPass, kHighPass };
    Filter filter = kLowPass;
    double start = 0;
    double length = 0.1;
    double cutoff0 = 2000;
    double cutoff1 = 2000;
    double resonance = 0.7;  // 0 (sharp) to 1.4 (flat)
    double gain = 0.5;
    double attack = 0.002;
    double decay = 0;
    double release = 0.01;
    double tremoloHz = 0;  // amplitude wobble
    double pan = 0;
};

// Oscillators, envelopes and filtered noise written into sound buffers. The
// square and saw waves are band-limited (polyBLEP) so high blips do not
// alias into harshness.
class SoundSynth {
public:
    explicit SoundSynth(uint32_t seed) : m_noise(seed) {}

    void tone(SoundBuffer& out, const Tone& t);
    void noise(SoundBuffer& out, const NoiseBurst& n);
    // A bass drum: a sine falling fast in pitch with a click.
    void kick(SoundBuffer& out, double start, double gain, double pan = 0);
    // A snare: a short tone under a noise burst.
    void snare(SoundBuffer& out, double start, double gain, double pan = 0);
    // A closed hi-hat tick.
    void hat(SoundBuffer& out, double start, double gain, double pan = 0);

    static double noteHz(int midiNote);

private:
    NoiseSource m_noise;
};

}  // namespace assetgen
