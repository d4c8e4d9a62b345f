#pragma once

#include <AL/alc.h>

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
class HostAudioDevice {
public:
    // The device, opened if no one holds it yet; NULL when none can be
    // opened (nothing is held then).
    static ALCdevice* acquire();
    // Lets go of one hold taken by acquire; the last closes the device.
    static void release(ALCdevice* device);
    // Holds taken and not yet released (0 when the device is closed).
    static int holdCount();

private:
    HostAudioDevice() = delete;
};

}  // namespace wick
