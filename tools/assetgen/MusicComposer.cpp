/*
 * Builds two pieces of music note by note from chord tables and returns them as named stereo
 * buffers. Each theme walks its bars, turns the bar's chord into MIDI numbers and mixes
 * percussion, bass, arpeggio and melody into one buffer at times in seconds from the start. note()
 * fills in what the tones share, and a theme adjusts the result where a part needs more. Peak
 * normalisation comes last, so the gains in the themes only set the balance between the parts.
 */
#include "tools/assetgen/MusicComposer.h"

#include <cmath>

#include "tools/assetgen/NoiseSource.h"
#include "tools/assetgen/SoundSynth.h"

namespace assetgen {

namespace {

// In decibels: -9 is about 0.35 of full scale.
const double kMusicPeak = -9.0;

// A chord as its root (MIDI) and whether it is minor.
struct Chord {
    // 60 is middle C, and one step is a semitone, so C major (60) has its third at 64 and its
    // fifth at 67.
    int root;
    bool minor;
    int third() const { return root + (minor ? 3 : 4); }
    int fifth() const { return root + 7; }
};

// Makes a tone of steady pitch, since f0 and f1 are equal. The release is cut to 40% of very short
// notes so that it fits inside them: a sixteenth of the gameplay arpeggio lasts 0.086 s and gets
// 0.034 s instead of 0.05 s.
Tone note(Tone::Wave wave, double start, double length, int midi, double gain, double pan, double decay) {
    Tone t;
    t.wave = wave;
    t.start = start;
    t.length = length;
    t.f0 = t.f1 = SoundSynth::noteHz(midi);
    t.gain = gain;
    t.pan = pan;
    t.decay = decay;
    t.attack = 0.004;
    t.release = std::min(0.05, length * 0.4);
    return t;
}

SoundBuffer gameplayTheme() {
    const double beat = 60.0 / 140.0;
    const int bars = 16;
    // The tempo gives a whole number of frames per bar. With a tempo that does not, the rounding
    // here would add up over the bars and the buffer's length would drift from the note times,
    // which are computed from beat.
    const long barFrames = std::lround(4 * beat * SoundBuffer::kRate);  // 75600
    SoundBuffer b(barFrames * bars, 2, true);
    SoundSynth s(101);
    // Drives the choice of lead notes only; another seed gives another melody over the same
    // chords.
    NoiseSource rng(202);
    const Chord C{60, false}, G{55, false}, Am{57, true}, F{53, false};
    const Chord prog[16] = {C, G, Am, F, C, G, F, G, Am, F, C, G, Am, F, G, G};
    // A four-bar rhythm for the lead, in eighths: 1 plays, 0 rests.
    const int rhythm[4][8] = {{1, 0, 1, 1, 0, 1, 1, 0}, {1, 1, 0, 1, 1, 0, 1, 0},
                              {1, 0, 1, 0, 1, 1, 1, 1}, {1, 0, 0, 1, 1, 0, 1, 0}};
    // The lead's last note, carried from bar to bar so that the line moves in small steps across
    // chord changes.
    int previous = 72;
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const Chord& c = prog[bar];
        // Drums: kick on 1 and 3 (and the half beat before 3), snare on 2
        // and 4, hats on every eighth.
        for (int q = 0; q < 4; ++q) {
            const double t = t0 + q * beat;
            if (q % 2 == 0) {
                s.kick(b, t, 0.9);
            } else {
                s.snare(b, t, 0.45, 0.1);
            }
            s.hat(b, t, 0.18, -0.3);
            s.hat(b, t + beat / 2, 0.12, -0.3);
        }
        s.kick(b, t0 + 1.5 * beat, 0.6);
        // Bass: eighths on the root, jumping the octave.
        for (int e = 0; e < 8; ++e) {
            // For C (60) this alternates 36 and 48.
            const int midi = c.root - 24 + (e % 2 ? 12 : 0);
            s.tone(b, note(Tone::kTriangle, t0 + e * beat / 2, beat / 2 * 0.9, midi, 0.5, 0, 3));
        }
        // Arpeggio of sixteenths, quietly to the right.
        const int arp[4] = {c.root + 12, c.third() + 12, c.fifth() + 12, c.third() + 12};
        for (int x = 0; x < 16; ++x) {
            s.tone(b, note(Tone::kPulse, t0 + x * beat / 4, beat / 4 * 0.8, arp[x % 4], 0.07, 0.45, 10));
        }
        // Lead: chord tones chosen near the previous note, to the left.
        const int(&r)[8] = rhythm[bar % 4];
        for (int e = 0; e < 8; ++e) {
            if (!r[e]) {
                continue;
            }
            int best = previous;
            int bestScore = 1000;
            const int candidates[6] = {c.root + 12, c.third() + 12, c.fifth() + 12, c.root + 24, c.third(), c.fifth()};
            // One of the first three candidates, drawn once per played eighth, gets a bonus of 3
            // below.
            const int pick = static_cast<int>(rng.next() % 3);
            for (int k = 0; k < 6; ++k) {
                // The lowest score wins: distance from the previous note, 4 more for repeating it.
                // From 72 over C, pick 1 gives 76 a score of 4 - 3 = 1 against 4 for 72, so 76
                // plays. With pick 2, 72, 76 and 79 all score 4 and the first, 72, stays.
                const int score = std::abs(candidates[k] - previous) + (k == pick ? -3 : 0) +
                                  (candidates[k] == previous ? 4 : 0);
                if (candidates[k] >= 64 && candidates[k] <= 86 && score < bestScore) {
                    bestScore = score;
                    best = candidates[k];
                }
            }
            previous = best;
            int length = 1;
            // A note is held over one following rest at most and never past the bar's end, so 1 0
            // 0 gives a quarter note and then a silent eighth.
            while (e + length < 8 && !r[e + length] && length < 2) {
                ++length;
            }
            Tone lead = note(Tone::kSquare, t0 + e * beat / 2, length * beat / 2 * 0.92, best, 0.16, -0.25, 2.5);
            lead.vibratoHz = 5.5;
            lead.vibratoDepth = 0.004;
            s.tone(b, lead);
        }
    }
    b.normalisePeak(kMusicPeak);
    return b;
}

SoundBuffer menuTheme() {
    const double beat = 60.0 / 90.0;
    const int bars = 12;
    const long barFrames = std::lround(4 * beat * SoundBuffer::kRate);  // 117600
    SoundBuffer b(barFrames * bars, 2, true);
    SoundSynth s(303);
    const Chord F{53, false}, C{48, false}, Dm{50, true}, Bb{46, false};
    const Chord prog[12] = {F, C, Dm, Bb, F, C, Bb, C, Dm, Bb, F, C};
    // A gentle melody, one note per half bar (0 rests), in scale degrees.
    const int melody[24] = {81, 79, 76, 77, 77, 74, 74, 0, 81, 79, 76, 0, 74, 72, 74, 0, 77, 76, 74, 0, 72, 74, 76, 0};
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const Chord& c = prog[bar];
        // Pad: the chord held, slow attack and release, spread wide.
        const int pad[3] = {c.root + 12, c.third() + 12, c.fifth() + 12};
        for (int k = 0; k < 3; ++k) {
            // Lasts 0.3 s into the next bar, where the next chord is still fading in, so the
            // harmony has no gap. k - 1.0 pans the three notes to -1, 0 and 1.
            Tone t = note(Tone::kTriangle, t0, 4 * beat + 0.3, pad[k], 0.12, k - 1.0, 0);
            t.attack = 0.35;
            t.release = 0.5;
            t.vibratoHz = 4;
            t.vibratoDepth = 0.003;
            s.tone(b, t);
        }
        // Bass on beats 1 and 3.
        s.tone(b, note(Tone::kSine, t0, 2 * beat, c.root - 12, 0.5, 0, 1.2));
        // The second half of the bar takes the fifth: for F, 41 and then 48.
        s.tone(b, note(Tone::kSine, t0 + 2 * beat, 2 * beat, c.fifth() - 12, 0.4, 0, 1.2));
        // Plucked arpeggio in eighths.
        const int arp[8] = {c.root + 12, c.fifth() + 12, c.root + 24, c.third() + 24,
                            c.fifth() + 12, c.third() + 12, c.root + 24, c.fifth() + 12};
        for (int e = 0; e < 8; ++e) {
            // Each pluck lasts 1.2 beats but the next starts after half a beat, so they overlap,
            // alternating left and right.
            s.tone(b, note(Tone::kTriangle, t0 + e * beat / 2, beat * 1.2, arp[e], 0.12, e % 2 ? 0.5 : -0.5, 5));
        }
        // Bell melody.
        for (int h = 0; h < 2; ++h) {
            // The values go to note() as MIDI numbers: the first bar plays 81 and then 79.
            const int m = melody[bar * 2 + h];
            if (m == 0) {
                continue;
            }
            const double t = t0 + h * 2 * beat;
            s.tone(b, note(Tone::kSine, t, 2 * beat, m, 0.22, 0.15, 2.2));
            // The octave above, quieter and fading faster, gives the strike its brightness.
            s.tone(b, note(Tone::kSine, t, 2 * beat * 0.6, m + 12, 0.06, 0.15, 4));
        }
        // A soft shaker on the off-beats.
        for (int q = 0; q < 4; ++q) {
            s.hat(b, t0 + q * beat + beat / 2, 0.05, 0.4);
        }
    }
    b.normalisePeak(kMusicPeak);
    return b;
}

}  // namespace

std::vector<NamedSound> MusicComposer::music() {
    std::vector<NamedSound> out;
    // The .mp3 ending is the one OggWriter::oggName() swaps for .ogg.
    out.push_back({"Gameplay theme.mp3", gameplayTheme()});
    out.push_back({"Main Menu Theme.mp3", menuTheme()});
    return out;
}

}  // namespace assetgen
