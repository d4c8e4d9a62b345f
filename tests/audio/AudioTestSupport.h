#pragma once

#include <AL/al.h>
#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/platform/host/queues/HostMainQueue.h"

namespace audiotest {

// What OpenAL reports for a source or the listener; -1 when it reports
// nothing.
inline ALint sourceInt(ALuint source, ALenum param) {
    ALint value = -1;
    alGetSourcei(source, param, &value);
    return value;
}

inline float sourceFloat(ALuint source, ALenum param) {
    ALfloat value = -1.0f;
    alGetSourcef(source, param, &value);
    return value;
}

inline float listenerGain() {
    ALfloat value = -1.0f;
    alGetListenerf(AL_GAIN, &value);
    return value;
}

// The 16-bit sample the writers put at frame i, channel c: a ramp that
// differs per channel, so decoded data can be compared value by value.
inline int16_t sampleAt(int64_t i, int c) {
    return static_cast<int16_t>(((i * 37 + c * 5003) % 24000) - 12000);
}

// Writes a sound file through the decoder library in any format it can
// encode (major | subtype | endianness); frames of sampleAt().
inline bool writeSound(const std::string& path, int format, int channels, int rate, int64_t frames) {
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    std::vector<int16_t> data(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            data[static_cast<size_t>(i * channels + c)] = sampleAt(i, c);
        }
    }
    sf_count_t written = sf_writef_short(file, data.data(), frames);
    sf_close(file);
    return written == frames;
}

inline bool writeWav16(const std::string& path, int channels, int rate, int64_t frames) {
    return writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate, frames);
}

inline bool writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    size_t n = fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return n == bytes.size();
}

inline std::string readBytes(const std::string& path) {
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        out.append(buf, n);
    }
    fclose(f);
    return out;
}

// Polls the condition (running main-queue work between polls) until it
// holds or the time runs out; the outcome of the condition.
inline bool waitFor(const std::function<bool()>& condition, double seconds = 5.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        wick::HostMainQueue::drain();
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

inline void drainPool() {
    wick::WKPoolManager::sharedPoolManager()->pop();
}

}  // namespace audiotest
