#pragma once

#include <AL/al.h>

namespace wick {

// What a filter does to a sound: its overall gain, and the gains of the
// highs (around 5 kHz) and the lows (around 250 Hz) it keeps. A low-pass
// uses gainHF, a high-pass gainLF, a band-pass both.
struct HostAudioFilter {
    enum Type { kNone, kLowPass, kHighPass, kBandPass };
    Type type = kNone;
    float gain = 1.0f;
    float gainHF = 1.0f;
    float gainLF = 1.0f;
};

// OpenAL's effects extension (EFX), for the context current on the calling
// thread: a filter on a source's direct path, and effect slots (reverb,
// echo) a source feeds through its sends. Its calls are looked up, never
// linked, so a library without the extension still runs the engine; there
// every call here does nothing and answers "no" (available() false, no slot),
// and sounds play dry.
class HostAudioEffects {
public:
    enum Kind { kReverb, kEcho };

    // Whether the current context's device has the extension.
    static bool available();
    // Puts the filter on the source's direct path (kNone takes it off);
    // false without the extension.
    static bool setDirectFilter(ALuint source, const HostAudioFilter& filter);
    // A slot holding a reverb or an echo with its defaults; 0 when none.
    static ALuint createSlot(Kind kind);
    static void deleteSlot(ALuint slot);
    // Feeds send `send` of the source into the slot at the level (0..1);
    // slot 0 or level 0 takes the send off.
    static void setSend(ALuint source, int send, ALuint slot, float level);

private:
    HostAudioEffects() = delete;
};

}  // namespace wick
