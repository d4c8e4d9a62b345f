#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace wick {

// A 16-bit PCM WAV file written as it grows. commit() hands what was
// written to the system and then makes the header count it, so a run killed
// at any moment (SIGKILL, an alarm) leaves a file that reads as the sound
// committed so far, never a header that claims more than is there. Main
// thread.
class HostWaveFile {
public:
    HostWaveFile() = default;
    ~HostWaveFile();
    HostWaveFile(const HostWaveFile&) = delete;
    HostWaveFile& operator=(const HostWaveFile&) = delete;

    // Creates (or replaces) the file; false with the system's reason in
    // *error when it cannot.
    bool open(const std::string& path, int channels, int sampleRate, std::string* error);
    // Appends frames (channels samples each, interleaved); false once a
    // write failed.
    bool write(const int16_t* samples, int64_t frames);
    // Hands the frames written to the system, then puts the header right;
    // false once a write failed.
    bool commit();
    // Puts the header right and closes; false, with the reason, when any
    // write failed.
    bool close(std::string* error);
    bool isOpen() const { return m_file != nullptr; }

private:
    bool writeHeader();
    // The frames the header counts.
    int64_t m_committed = 0;

    std::FILE* m_file = nullptr;
    int m_channels = 0;
    int m_sampleRate = 0;
    int64_t m_frames = 0;
    int m_error = 0;
};

}  // namespace wick
