#pragma once

namespace wick {

// In a page, the sound is mixed by the engine itself: OpenAL's loopback
// device, rendered on the main thread between frames (the music streams
// fed before each block, as for a mix written to a file) and handed to
// the page's sound output, kept a little ahead of what it plays. The same
// mixer, filters, reverb and echo as the desktop's device. Elsewhere the
// device plays on its own and none of this runs. Main thread.
class HostAudioLiveMix {
public:
    // Frames rendered at a time.
    static const int kBlock = 512;

    // Chooses the loopback device, before the device opens; false where the
    // device plays on its own or the library cannot render.
    static bool prepare();
    // Opens the page's output and keeps it fed from every frame.
    static void start();
    // Renders until the output holds its lead (the frames' task).
    static void feed();
    // Stops feeding and closes the output.
    static void stop();
    static bool running();

private:
    HostAudioLiveMix() = delete;
};

}  // namespace wick
