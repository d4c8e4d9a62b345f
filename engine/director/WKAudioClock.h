#pragma once

#include <cstdint>
#include <string>

namespace wick {

// The moment sound is made at, when the mix is written to a file rather
// than played (the launcher's --audio-out FILE, headless only): the
// headless frames are counted here as the virtual clock runs, so the audio
// side can render its mix up to the present sample before each change it
// makes. A sound started by a fixed step starts at that step's moment, not
// at its frame's, so the same run writes the same samples at any frame
// rate. Everything here is for the main thread.
class WKAudioClock {
public:
    // Where the mix goes and the headless frame rate; an empty path plays
    // to the sound device as usual.
    static void setOutput(const std::string& path, unsigned int framesPerSecond);
    static const std::string& outputPath();
    static bool writesToFile() { return !outputPath().empty(); }
    static unsigned int framesPerSecond();

    // The frame driver begins one virtual frame.
    static void frameBegun();
    static uint64_t framesBegun();

    // The present moment as a sample count at the rate: the end of the
    // frame being run, less the lag of the fixed step being run (the
    // scheduler's). Exact in whole frames at any rate, the fraction of a
    // sample carried rather than summed.
    static int64_t nowInSamples(int sampleRate);
    // The end of the last frame begun, as a sample count.
    static int64_t frameEndInSamples(int sampleRate);

    // The audio side gives the call that completes the file; the launcher
    // calls finish() once after the run (a second call does nothing).
    static void setFinisher(void (*finisher)());
    static void finish();

private:
    WKAudioClock() = delete;
};

}  // namespace wick
