#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace wick {

// A 16-bit PCM WAV file written as it grows: the header is put right when
// the file is closed. Main thread.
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
    // Puts the header right and closes; false, with the reason, when any
    // write failed.
    bool close(std::string* error);
    bool isOpen() const { return m_file != nullptr; }

private:
    bool writeHeader();

    std::FILE* m_file = nullptr;
    int m_channels = 0;
    int m_sampleRate = 0;
    int64_t m_frames = 0;
    int m_error = 0;
};

}  // namespace wick
