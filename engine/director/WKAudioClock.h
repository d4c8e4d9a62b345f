#pragma once

#include <cstdint>
#include <string>

namespace wick {

// The moment sound is made at, when the mix is written to a file rather
// than played (the launcher's --audio-out FILE, headless only): the
// headless frames are counted here as the virtual clock runs, so the audio
// side can render its mix up to the present sample before each change it
// makes. Sounds start on the world's time, not the frames': one started by
// a fixed step at that step's moment; one started outside the steps where
// the world then is (the scheduler marks it: before the frame's steps while
// the frame runs, as a scene that enters is owed them, and at the last step
// once it is drawn). So the same run writes the same samples at any frame
// rate. Everything here is for the main thread.
class WKAudioClock {
public:
    // Where the mix goes and the headless frame rate; an empty path plays
    // to the sound device as usual.
    static void setOutput(const std::string& path, unsigned int framesPerSecond);
    static const std::string& outputPath();
    static bool writesToFile() { return !outputPath().empty(); }
    static unsigned int framesPerSecond();

    // The frame driver begins one virtual frame; the frame hook (the audio
    // side's) runs first, with the world where the last frame left it.
    static void frameBegun();
    static void setFrameHook(void (*hook)());
    static uint64_t framesBegun();

    // The world's moment outside fixed steps lies lagSeconds before the end
    // of the frame begun last, until marked again (the scheduler).
    static void markWorldMoment(double lagSeconds);
    // The present moment as a sample count at the rate: in a fixed step,
    // the end of the frame being run less the step's lag (the
    // scheduler's); outside, the world's moment last marked. Exact in whole
    // frames at any rate, the fraction of a sample carried rather than
    // summed.
    static int64_t nowInSamples(int sampleRate);

    // The audio side gives the call that completes the file (false, with
    // the reason, when the file could not be written whole); the launcher
    // calls finish() after the run: false, with the reason in *problem,
    // when the mix could not be written (a second call gives the same).
    static void setFinisher(bool (*finisher)(std::string* problem));
    static bool finish(std::string* problem = nullptr);

private:
    WKAudioClock() = delete;
};

}  // namespace wick
