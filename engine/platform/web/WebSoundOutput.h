#pragma once

#include <cstdint>

namespace wick {

// The page's sound: a Web Audio context with a processor that plays what
// the program hands over, stereo 16-bit frames at a fixed rate, through a
// ring the processor reads (resampled where the browser refused the rate).
// The context is made through the page's AudioContext, so the page starts
// it at the player's first touch and stops it while the tab is hidden;
// until then nothing is played and the ring stays as full as it was.
// Main thread only.
class WebSoundOutput {
public:
    // The frames the ring holds at most.
    static const int kCapacity = 32768;

    // Makes the context and its processor, once; false (with a line) where
    // the page has no Web Audio.
    static bool open(int sampleRate);
    static bool isOpen();
    // Frames handed over and not yet played.
    static int queuedFrames();
    // Hands over count frames (left then right); what the ring cannot hold
    // is left out.
    static void push(const int16_t* frames, int count);
    // Closes the context; the ring is emptied.
    static void close();

private:
    WebSoundOutput() = delete;
};

}  // namespace wick
