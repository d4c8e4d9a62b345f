#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// Interleaved float samples at 44.1 kHz, one or two channels. A looping
// buffer wraps writes past its end around to its start, so that sounds
// begun near the end ring on into the beginning and the loop has no seam.
class SoundBuffer {
public:
    static const int kRate = 44100;

    SoundBuffer(long frames, int channels, bool looping = false);
    // A buffer of a whole number of frames nearest to the seconds given.
    static SoundBuffer ofSeconds(double seconds, int channels, bool looping = false);

    long frames() const { return m_frames; }
    int channels() const { return m_channels; }
    bool looping() const { return m_looping; }
    const std::vector<float>& samples() const { return m_samples; }
    // The samples as interleaved 16-bit values, rounded and clipped the way
    // a decoder gives them back: what the encoders are given.
    std::vector<int16_t> pcm16() const;

    // Adds to one frame; pan -1 (left) to 1 (right) for stereo buffers.
    // Frames outside the buffer are dropped, or wrapped when looping.
    void add(long frame, float value, double pan = 0);
    // Scales everything so that the loudest sample peaks at the level given
    // in dBFS.
    void normalisePeak(double dbfs);
    // Short fades at both ends (not for loops), so effects start and stop
    // without a click.
    void fadeEdges(double seconds);

private:
    long m_frames;
    int m_channels;
    bool m_looping;
    std::vector<float> m_samples;
};

}  // namespace assetgen
