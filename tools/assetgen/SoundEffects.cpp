/*
 * Builds short mono effects in memory and hands them back as a list of named buffers. Each recipe
 * makes a buffer of fixed length, mixes oscillator notes and noise bursts into it through its own
 * SoundSynth, then calls finish and returns it. Layer gains therefore set only the balance within
 * one sound, since finish decides the final level. The seeds are fixed numbers and no synth is
 * shared, so a recipe does not lean on which ones ran before it.
 */
#include "tools/assetgen/SoundEffects.h"

#include <cmath>

#include "tools/assetgen/SoundSynth.h"

namespace assetgen {

namespace {

const double kPeak = -3.0;

SoundBuffer make(double seconds) { return SoundBuffer::ofSeconds(seconds, 1); }

// The fade comes first because it can lower the loudest sample; scaling afterwards makes the peak
// land on the level asked for. Layers added after this call would escape both steps.
void finish(SoundBuffer& b, double peak = kPeak) {
    b.fadeEdges(0.003);
    b.normalisePeak(peak);
}

// Attack, pan and vibrato keep Tone's defaults, and callers change them on the result when needed.
// Equal f0 and f1 give a steady pitch, and a decay of 0 holds the level until the release.
Tone blip(Tone::Wave wave, double start, double length, double f0, double f1, double gain, double decay = 0) {
    Tone t;
    t.wave = wave;
    t.start = start;
    t.length = length;
    t.f0 = f0;
    t.f1 = f1;
    t.gain = gain;
    t.decay = decay;
    // The release is 30% of the length, at most 40 ms, so short notes keep a body: 0.08 s gives 24
    // ms, while 0.25 s is held to 40 ms.
    t.release = std::min(0.04, length * 0.3);
    return t;
}

// The higher jump is the same glide an octave up, 0.1 s longer and with vibrato. The sine below it
// runs at exactly half the square's frequency throughout, as both glide by the same ratio over the
// same length.
SoundBuffer jump(bool higher) {
    const double len = higher ? 0.35 : 0.25;
    SoundBuffer b = make(len);
    SoundSynth s(higher ? 2 : 1);
    const double k = higher ? 2 : 1;
    Tone t = blip(Tone::kSquare, 0, len, 280 * k, 760 * k, 0.5, 5);
    if (higher) {
        t.vibratoHz = 22;
        t.vibratoDepth = 0.07;
    }
    s.tone(b, t);
    s.tone(b, blip(Tone::kSine, 0, len, 140 * k, 380 * k, 0.3, 6));
    finish(b);
    return b;
}

SoundBuffer collectShell() {
    SoundBuffer b = make(0.2);
    SoundSynth s(3);
    s.tone(b, blip(Tone::kSquare, 0, 0.08, SoundSynth::noteHz(88), SoundSynth::noteHz(88), 0.35, 10));
    s.tone(b, blip(Tone::kSine, 0, 0.08, SoundSynth::noteHz(88), SoundSynth::noteHz(88), 0.4, 10));
    // The second pair of notes is seven semitones above the first (about 1976 Hz after 1319 Hz).
    // It begins 20 ms before the first pair ends, so there is no gap, and it ends with the buffer
    // at 0.2 s.
    s.tone(b, blip(Tone::kSquare, 0.06, 0.14, SoundSynth::noteHz(95), SoundSynth::noteHz(95), 0.35, 14));
    s.tone(b, blip(Tone::kSine, 0.06, 0.14, SoundSynth::noteHz(95), SoundSynth::noteHz(95), 0.45, 12));
    finish(b);
    return b;
}

SoundBuffer flying() {
    SoundBuffer b = make(2.0);
    SoundSynth s(4);
    NoiseBurst jet;
    jet.filter = NoiseBurst::kBandPass;
    jet.length = 2.0;
    jet.cutoff0 = 600;
    jet.cutoff1 = 1400;
    jet.resonance = 0.9;
    jet.gain = 0.9;
    jet.attack = 0.25;
    jet.release = 0.5;
    jet.tremoloHz = 11;
    s.noise(b, jet);
    // Copying the jet keeps its length, attack, release and resonance, so a change to those shapes
    // both layers. Only the filter, cutoffs, tremolo and gain differ.
    NoiseBurst rumble = jet;
    rumble.filter = NoiseBurst::kLowPass;
    rumble.cutoff0 = rumble.cutoff1 = 220;
    rumble.tremoloHz = 0;
    rumble.gain = 1.2;
    s.noise(b, rumble);
    finish(b);
    return b;
}

SoundBuffer magnetHum() {
    SoundBuffer b = make(1.0);
    SoundSynth s(5);
    Tone hum = blip(Tone::kSaw, 0, 1.0, 110, 110, 0.35);
    hum.attack = 0.08;
    hum.release = 0.2;
    hum.vibratoHz = 6;
    hum.vibratoDepth = 0.04;
    s.tone(b, hum);
    // The copy shares the hum's envelope and sits two octaves above it. Its vibrato rate differs
    // (7.5 against 6 Hz), so the two layers waver in and out of step.
    Tone high = hum;
    high.wave = Tone::kSine;
    high.f0 = high.f1 = 440;
    high.vibratoHz = 7.5;
    high.vibratoDepth = 0.05;
    high.gain = 0.4;
    s.tone(b, high);
    finish(b);
    return b;
}

// The noise and the falling sine scale with len: at 0.6 s the sine lasts 0.36 s. The square has
// fixed times and ends at 0.13 s, so a shorter len would cut it off.
SoundBuffer crash(double len, uint32_t seed) {
    SoundBuffer b = make(len);
    SoundSynth s(seed);
    NoiseBurst burst;
    burst.length = len;
    burst.cutoff0 = 5000;
    burst.cutoff1 = 400;
    burst.gain = 1.0;
    burst.decay = 7;
    s.noise(b, burst);
    s.tone(b, blip(Tone::kSine, 0, len * 0.6, 110, 38, 0.9, 6));
    s.tone(b, blip(Tone::kSquare, 0.01, 0.12, 320, 180, 0.15, 20));
    finish(b);
    return b;
}

SoundBuffer shimmerDown() {
    SoundBuffer b = make(0.8);
    SoundSynth s(6);
    const int notes[] = {96, 91, 88, 84, 79, 76};
    for (int i = 0; i < 6; ++i) {
        // Each note starts 0.1 s after the last but rings to the end of the buffer, so the notes
        // pile up: the sixth starts at 0.5 s and lasts 0.3 s.
        Tone t = blip(Tone::kSine, i * 0.1, 0.8 - i * 0.1, SoundSynth::noteHz(notes[i]), SoundSynth::noteHz(notes[i]),
                      0.35, 5);
        t.vibratoHz = 9;
        t.vibratoDepth = 0.012;
        s.tone(b, t);
    }
    NoiseBurst air;
    air.filter = NoiseBurst::kHighPass;
    air.length = 0.8;
    air.cutoff0 = 7000;
    air.cutoff1 = 2500;
    air.gain = 0.12;
    air.decay = 3;
    air.tremoloHz = 14;
    s.noise(b, air);
    finish(b);
    return b;
}

// Notes start step seconds apart and ring to the end, so the last start must lie before len; a
// later note has no frames and is silent. Six notes at 0.05 s start the last at 0.25 s, leaving it
// 0.35 s of a 0.6 s buffer. With sparkle, each note gains a quieter sine an octave up that dies
// away faster.
SoundBuffer arpeggio(double len, const std::vector<int>& notes, double step, Tone::Wave wave, uint32_t seed,
                     bool sparkle) {
    SoundBuffer b = make(len);
    SoundSynth s(seed);
    for (size_t i = 0; i < notes.size(); ++i) {
        const double start = i * step;
        const double f = SoundSynth::noteHz(notes[i]);
        s.tone(b, blip(wave, start, len - start, f, f, 0.32, sparkle ? 9 : 6));
        if (sparkle) {
            s.tone(b, blip(Tone::kSine, start, len - start, f * 2, f * 2, 0.18, 12));
        }
    }
    finish(b);
    return b;
}

// The pitch scales the cutoffs and the low sine but not the timing, so variants differ in colour
// and keep their rhythm.
SoundBuffer crunch(uint32_t seed, double pitch) {
    SoundBuffer b = make(0.4);
    SoundSynth s(seed);
    for (int i = 0; i < 5; ++i) {
        NoiseBurst grain;
        // Odd grains come 12 ms late, which makes the spacing uneven: starts at 0, 67, 110, 177
        // and 220 ms. Each lasts 90 ms, so neighbours overlap.
        grain.start = i * 0.055 + (i % 2) * 0.012;
        grain.length = 0.09;
        grain.cutoff0 = 2600 * pitch;
        grain.cutoff1 = 700 * pitch;
        grain.gain = 1.0 - i * 0.15;
        grain.decay = 30;
        s.noise(b, grain);
    }
    s.tone(b, blip(Tone::kSine, 0, 0.2, 160 * pitch, 70 * pitch, 0.6, 14));
    finish(b);
    return b;
}

SoundBuffer thud() {
    SoundBuffer b = make(0.15);
    SoundSynth s(9);
    s.tone(b, blip(Tone::kSine, 0, 0.15, 130, 55, 0.8, 20));
    NoiseBurst soft;
    soft.length = 0.06;
    soft.cutoff0 = soft.cutoff1 = 500;
    soft.gain = 0.5;
    soft.decay = 40;
    s.noise(b, soft);
    // At -14 dBFS the peak is about 0.2 of full scale, against about 0.71 at the default of -3.
    finish(b, -14);
    return b;
}

SoundBuffer zap() {
    SoundBuffer b = make(0.25);
    SoundSynth s(10);
    s.tone(b, blip(Tone::kSaw, 0, 0.25, 1900, 180, 0.45, 5));
    // The square stops at 0.18 s, leaving the saw alone for the tail.
    s.tone(b, blip(Tone::kSquare, 0, 0.18, 2400, 300, 0.2, 8));
    finish(b);
    return b;
}

SoundBuffer clickChime() {
    SoundBuffer b = make(0.4);
    SoundSynth s(11);
    NoiseBurst click;
    click.filter = NoiseBurst::kHighPass;
    click.length = 0.02;
    click.cutoff0 = click.cutoff1 = 3500;
    click.gain = 0.9;
    s.noise(b, click);
    for (double f : {1568.0, 2093.0, 3520.0}) {
        // The chime waits until 10 ms after the click has ended, and its 0.37 s then reach the end
        // of the buffer.
        s.tone(b, blip(Tone::kSine, 0.03, 0.37, f, f, 0.3, 9));
    }
    finish(b);
    return b;
}

SoundBuffer dyingWah() {
    SoundBuffer b = make(1.2);
    SoundSynth s(12);
    const int notes[] = {72, 71, 70, 69};
    for (int i = 0; i < 4; ++i) {
        const double start = i * 0.22;
        // The first three notes last 20 ms past the next start, so they join up. The last starts
        // at 0.66 s, takes the remaining 0.54 s and falls a whole octave, where the others sag by
        // about half a semitone.
        const double len = i == 3 ? 1.2 - start : 0.24;
        Tone t = blip(Tone::kSquare, start, len, SoundSynth::noteHz(notes[i]),
                      SoundSynth::noteHz(notes[i]) * (i == 3 ? 0.5 : 0.97), 0.4, i == 3 ? 2 : 3);
        t.vibratoHz = 7;
        t.vibratoDepth = i == 3 ? 0.05 : 0.02;
        s.tone(b, t);
    }
    finish(b);
    return b;
}

SoundBuffer popCrackle() {
    SoundBuffer b = make(0.4);
    SoundSynth s(13);
    s.tone(b, blip(Tone::kSine, 0, 0.12, 520, 90, 0.9, 20));
    for (int i = 0; i < 9; ++i) {
        NoiseBurst spark;
        spark.filter = NoiseBurst::kHighPass;
        // The i % 3 term breaks up the regular beat: starts at 40, 83, 126 and 151 ms are 43, 43
        // and 25 ms apart. The ninth spark ends at 0.366 s, inside the buffer.
        spark.start = 0.04 + i * 0.037 + (i % 3) * 0.006;
        spark.length = 0.018;
        spark.cutoff0 = spark.cutoff1 = 2500 + 400 * (i % 4);
        spark.gain = 0.8 - i * 0.07;
        s.noise(b, spark);
    }
    finish(b);
    return b;
}

SoundBuffer menuClick() {
    SoundBuffer b = make(0.1);
    SoundSynth s(14);
    s.tone(b, blip(Tone::kSquare, 0, 0.05, 1300, 1100, 0.4, 40));
    NoiseBurst tick;
    tick.filter = NoiseBurst::kHighPass;
    tick.length = 0.015;
    tick.cutoff0 = tick.cutoff1 = 4000;
    tick.gain = 0.5;
    s.noise(b, tick);
    finish(b);
    return b;
}

SoundBuffer fanfare() {
    SoundBuffer b = make(0.8);
    SoundSynth s(15);
    const double starts[] = {0, 0.1, 0.2, 0.32};
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        // The first two notes overlap the next by 10 ms, the third stops 10 ms before the last one
        // starts, and the last is held for 0.48 s.
        const double len = i == 3 ? 0.8 - starts[i] : 0.11;
        s.tone(b, blip(Tone::kSquare, starts[i], len, SoundSynth::noteHz(notes[i]), SoundSynth::noteHz(notes[i]), 0.3,
                       i == 3 ? 2.5 : 0));
        s.tone(b, blip(Tone::kTriangle, starts[i], len, SoundSynth::noteHz(notes[i] - 12),
                       SoundSynth::noteHz(notes[i] - 12), 0.3, i == 3 ? 2.5 : 0));
    }
    for (int n : {76, 79}) {
        // These two join the final note and its lower octave, turning the end into a chord of 72,
        // 76, 79 and 84.
        s.tone(b, blip(Tone::kTriangle, 0.32, 0.48, SoundSynth::noteHz(n), SoundSynth::noteHz(n), 0.2, 2.5));
    }
    finish(b);
    return b;
}

}  // namespace

// Names keep the .mp3 ending, which WavWriter::wavName can turn into .wav. The seeds 1 to 19 are
// each used once, so a new effect needs another number for noise of its own.
std::vector<NamedSound> SoundEffects::effects() {
    std::vector<NamedSound> out;
    out.push_back({"jump.mp3", jump(false)});
    out.push_back({"jump higher.mp3", jump(true)});
    out.push_back({"collect shell.mp3", collectShell()});
    out.push_back({"flying fx.mp3", flying()});
    out.push_back({"magnet fx.mp3", magnetHum()});
    out.push_back({"crash 2.mp3", crash(0.6, 7)});
    out.push_back({"unvisible fx.mp3", shimmerDown()});
    out.push_back({"power up.mp3", arpeggio(0.6, {72, 76, 79, 84, 88}, 0.07, Tone::kSquare, 8, false)});
    out.push_back({"picking jewel.mp3", arpeggio(0.6, {84, 88, 91, 96, 100, 103}, 0.05, Tone::kTriangle, 16, true)});
    out.push_back({"snailBreakingPlatform1.mp3", crunch(17, 1.0)});
    out.push_back({"snailBreakingPlatform2.mp3", crunch(18, 0.8)});
    out.push_back({"snail landing on platform.mp3", thud()});
    out.push_back({"snail shooting.mp3", zap()});
    out.push_back({"collect bullet powerup.mp3", clickChime()});
    out.push_back({"hobbit dying.mp3", dyingWah()});
    out.push_back({"bullet destroys enemy.mp3", popCrackle()});
    out.push_back({"snail crashing into obstacles and enemies.mp3", crash(0.5, 19)});
    out.push_back({"MainMenuselect.mp3", menuClick()});
    out.push_back({"upgrade.mp3", fanfare()});
    return out;
}

}  // namespace assetgen
