#pragma once

#include <cstdint>
#include <string>

namespace wick {

// The mix rendered into a file rather than played (WKAudioClock): started
// by the engine before its device opens, it renders the loopback device up
// to the present sample before each change the mix hears (sync), in blocks
// that start on whole multiples of kBlock samples from the start, feeding
// the music streams before each block; what moves on its own (fades) moves
// at those block starts. So the file depends only on when the changes came
// in world time: the same run gives the same bytes at any frame rate.
// Main thread.
class WAMixRecorder {
public:
    static const int kBlock = 1024;

    // Chooses the loopback device when a file is asked for; false (with a
    // line) when the library cannot render one. Before the device opens.
    static bool prepare();
    // Opens the file once the device is open; nothing without prepare.
    static void start();
    static bool active();
    // Renders up to the present moment.
    static void sync();
    // Renders the whole blocks up to the present moment (the frame hook):
    // a file that grows with the run, cut only where blocks meet, so the
    // bytes stay the same at any frame rate.
    static void syncWholeBlocks();
    // Renders up to the world's last moment (its last fixed step: the same
    // length at any frame rate) and closes the file, saying in
    // a line when it could not be written. A second call does nothing.
    static void finish();
    // finish(), then false with the reason in *problem when the file could
    // not be opened or written whole (the engine's finisher).
    static bool finishWith(std::string* problem);
    // Samples rendered so far.
    static int64_t rendered();
    // Called at the start of every block with its first sample.
    static void setBlockHook(void (*hook)(int64_t sample));

private:
    WAMixRecorder() = delete;
};

}  // namespace wick
