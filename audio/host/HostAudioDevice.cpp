#include "audio/host/HostAudioDevice.h"

#include <mutex>

namespace wick {

namespace {

std::mutex s_mutex;
ALCdevice* s_device = nullptr;
int s_holds = 0;

}  // namespace

ALCdevice* HostAudioDevice::acquire() {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_device) {
        s_device = alcOpenDevice(nullptr);
        if (!s_device) {
            return nullptr;
        }
    }
    ++s_holds;
    return s_device;
}

void HostAudioDevice::release(ALCdevice* device) {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!device || device != s_device || s_holds <= 0) {
        return;
    }
    if (--s_holds == 0) {
        alcCloseDevice(s_device);
        s_device = nullptr;
    }
}

int HostAudioDevice::holdCount() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_holds;
}

}  // namespace wick
