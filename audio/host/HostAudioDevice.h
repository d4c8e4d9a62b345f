#pragma once

#include <AL/alc.h>

#include <cstdint>

namespace wick {

// The default OpenAL output device, opened once for everything in the
// process that plays sound: the effects engine and the music players each
// make their own context on it, and the device mixes them into one output
// stream on one mixing thread. Contexts stay apart because each carries its
// own listener, and the effects' master volume and mute are the listener's
// gain, which must not reach the music.
//
// Each user holds the device from acquire to release; the first acquire
// opens it and the last release closes it, so whichever user goes last
// (the engine or a player) ends it. A user destroys its contexts on the
// device before it releases. Any thread.
//
// Rendered rather than played: with useLoopback() before the first acquire,
// the device is OpenAL Soft's loopback device, which mixes only when asked
// (render) at kLoopbackRate, 16-bit stereo, so the same calls give the same
// samples every time. Where the library has no loopback device, nothing can
// be rendered and acquire opens nothing.
class HostAudioDevice {
public:
    static const int kLoopbackRate = 48000;

    // The device, opened if no one holds it yet; NULL when none can be
    // opened (nothing is held then).
    static ALCdevice* acquire();
    // Lets go of one hold taken by acquire; the last closes the device.
    static void release(ALCdevice* device);
    // Holds taken and not yet released (0 when the device is closed).
    static int holdCount();

    // A context on the device with what its users need: the loopback's
    // format when rendering, and the auxiliary sends when the device has
    // the effects extension. NULL when none can be made.
    static ALCcontext* createContext(ALCdevice* device);

    // Whether the library offers a loopback device at all.
    static bool loopbackAvailable();
    // Devices opened after this are loopback devices (false: the output).
    static void useLoopback(bool loopback);
    static bool usesLoopback();
    // Mixes the next frames of the open loopback device into out (frames
    // times two 16-bit samples, left then right); false, out untouched,
    // when no loopback device is open.
    static bool render(int16_t* out, int frames);

    // Whether the open device (or, with none open, the library) has the
    // effects extension: filters, reverb and echo.
    static bool effectsAvailable(ALCdevice* device);

private:
    HostAudioDevice() = delete;
};

}  // namespace wick
