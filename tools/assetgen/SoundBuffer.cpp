/*
 * Mixes sounds into a float buffer and converts it to 16-bit samples. Channels are interleaved, so
 * a frame starts at frame * channels. Sums may pass 1.0 while mixing; pcm16 clips what is left
 * over and does not alter the buffer.
 */
#include "tools/assetgen/SoundBuffer.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

SoundBuffer::SoundBuffer(long frames, int channels, bool looping)
    : m_frames(frames), m_channels(channels), m_looping(looping),
      m_samples(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f) {}

std::vector<int16_t> SoundBuffer::pcm16() const {
    std::vector<int16_t> out(m_samples.size());
    for (size_t i = 0; i < m_samples.size(); ++i) {
        const double v = std::clamp(static_cast<double>(m_samples[i]), -1.0, 1.0);
        // Full scale maps to 32767 either way, so -1.0 gives -32767.
        out[i] = static_cast<int16_t>(std::lround(v * 32767));
    }
    return out;
}

SoundBuffer SoundBuffer::ofSeconds(double seconds, int channels, bool looping) {
    return SoundBuffer(std::lround(seconds * kRate), channels, looping);
}

void SoundBuffer::add(long frame, float value, double pan) {
    if (m_looping) {
        // In a loop of 1000 frames, 1005 lands on 5 and -3 on 997, so a tail continues at the
        // start. Such a buffer needs at least one frame.
        frame %= m_frames;
        if (frame < 0) {
            frame += m_frames;
        }
    } else if (frame < 0 || frame >= m_frames) {
        return;
    }
    const size_t i = static_cast<size_t>(frame) * static_cast<size_t>(m_channels);
    if (m_channels == 1) {
        m_samples[i] += value;
        return;
    }
    // Constant-power pan.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * 0.25 * 3.14159265358979323846;
    m_samples[i] += static_cast<float>(value * std::cos(angle) * 1.41421356);
    m_samples[i + 1] += static_cast<float>(value * std::sin(angle) * 1.41421356);
}

void SoundBuffer::normalisePeak(double dbfs) {
    float peak = 0;
    for (float s : m_samples) {
        peak = std::max(peak, std::fabs(s));
    }
    // Silence has no peak to divide by.
    if (peak <= 0) {
        return;
    }
    const float gain = static_cast<float>(std::pow(10.0, dbfs / 20.0) / peak);
    for (float& s : m_samples) {
        s *= gain;
    }
}

void SoundBuffer::fadeEdges(double seconds) {
    // Capping at half the length keeps the two ramps from overlapping.
    const long n = std::min(m_frames / 2, std::lround(seconds * kRate));
    for (long f = 0; f < n; ++f) {
        const float g = static_cast<float>(f) / static_cast<float>(n);
        for (int c = 0; c < m_channels; ++c) {
            m_samples[static_cast<size_t>(f * m_channels + c)] *= g;
            m_samples[static_cast<size_t>((m_frames - 1 - f) * m_channels + c)] *= g;
        }
    }
}

}  // namespace assetgen
