/*
 * Shares one OpenAL device among its users by counting holds: acquire opens it when none is open,
 * and the release that drops the last hold closes it. The device, the count and the loopback flags
 * are statics guarded by s_mutex. Whether the device is a loopback one is settled when it opens;
 * createContext then picks matching attributes, and render mixes frames only from such a device.
 */
#include "audio/host/HostAudioDevice.h"

#include <AL/alext.h>
#include <AL/efx.h>

#include <mutex>

namespace wick {

namespace {

std::mutex s_mutex;
ALCdevice* s_device = nullptr;
int s_holds = 0;
// The kind the next open will use, while s_deviceIsLoopback tells the kind that is open now. A
// useLoopback call during a hold therefore leaves the open device as it is.
bool s_loopback = false;
bool s_deviceIsLoopback = false;

// The loopback calls are an extension: looked up, never linked, so a
// library without them still loads the engine.
struct LoopbackCalls {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

const LoopbackCalls& loopbackCalls() {
    static const LoopbackCalls s_calls = [] {
        LoopbackCalls calls;
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            calls.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            calls.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
                alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
            calls.render =
                reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        }
        // All three calls or none: a partial set is put back to nulls, so testing `open` alone
        // tells whether the others can be called.
        if (!calls.open || !calls.supported || !calls.render) {
            calls = LoopbackCalls();
        }
        return calls;
    }();
    return s_calls;
}

ALCdevice* openLoopback() {
    const LoopbackCalls& calls = loopbackCalls();
    ALCdevice* device = calls.open ? calls.open(nullptr) : nullptr;
    // These are the rate and format createContext will ask for. A device that cannot render them
    // is closed here, and acquire then fails as if none had opened.
    if (device && !calls.supported(device, HostAudioDevice::kLoopbackRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        alcCloseDevice(device);
        device = nullptr;
    }
    return device;
}

}  // namespace

ALCdevice* HostAudioDevice::acquire() {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_device) {
        if (s_loopback) {
            s_device = openLoopback();
            s_deviceIsLoopback = s_device != nullptr;
        } else {
            s_device = alcOpenDevice(nullptr);
            s_deviceIsLoopback = false;
        }
        // A failed open takes no hold, so the count stays at 0 and the next acquire tries again.
        if (!s_device) {
            return nullptr;
        }
    }
    ++s_holds;
    return s_device;
}

void HostAudioDevice::release(ALCdevice* device) {
    std::lock_guard<std::mutex> lock(s_mutex);
    // A null or different device leaves the count alone, so it cannot fall below 0.
    if (!device || device != s_device || s_holds <= 0) {
        return;
    }
    // With two users the first release goes from 2 to 1 and keeps the device open; the second
    // reaches 0 and closes it.
    if (--s_holds == 0) {
        alcCloseDevice(s_device);
        s_device = nullptr;
        s_deviceIsLoopback = false;
    }
}

int HostAudioDevice::holdCount() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_holds;
}

ALCcontext* HostAudioDevice::createContext(ALCdevice* device) {
    if (!device) {
        return nullptr;
    }
    // Key and value pairs closed by a single 0. The loopback takes four pairs and the sends one,
    // so at most 8 + 2 + 1 = 11 of the 16 places are filled.
    ALCint attributes[16];
    int n = 0;
    bool loopback = false;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        loopback = s_deviceIsLoopback && device == s_device;
    }
    if (loopback) {
        attributes[n++] = ALC_FREQUENCY;
        attributes[n++] = kLoopbackRate;
        attributes[n++] = ALC_FORMAT_CHANNELS_SOFT;
        attributes[n++] = ALC_STEREO_SOFT;
        attributes[n++] = ALC_FORMAT_TYPE_SOFT;
        attributes[n++] = ALC_SHORT_SOFT;
        // Plain stereo panning, whatever a user's configuration asks for.
        attributes[n++] = ALC_HRTF_SOFT;
        attributes[n++] = ALC_FALSE;
    }
    if (alcIsExtensionPresent(device, "ALC_EXT_EFX")) {
        // A sound feeds one send per effect a bus carries: reverb and echo.
        attributes[n++] = ALC_MAX_AUXILIARY_SENDS;
        attributes[n++] = 2;
    }
    attributes[n] = 0;
    return alcCreateContext(device, attributes);
}

bool HostAudioDevice::loopbackAvailable() {
    return loopbackCalls().open != nullptr;
}

void HostAudioDevice::useLoopback(bool loopback) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_loopback = loopback;
}

bool HostAudioDevice::usesLoopback() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_loopback;
}

bool HostAudioDevice::render(int16_t* out, int frames) {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_device || !s_deviceIsLoopback || frames <= 0) {
        return false;
    }
    // The lock is held while mixing, so a release on another thread cannot close the device
    // midway. The loopback flag is set only after openLoopback succeeded, so the render pointer is
    // not null.
    loopbackCalls().render(s_device, out, frames);
    return true;
}

bool HostAudioDevice::effectsAvailable(ALCdevice* device) {
    return alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
}

}  // namespace wick
