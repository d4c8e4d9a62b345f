/*
 * Writes samples straight after a 44-byte header and rewrites that header in place as the sound
 * grows. write() only counts frames; commit() and close() bring the header up to that count. The
 * first error is kept in m_error and makes later writes and commits fail until the file is opened
 * anew.
 */
#include "audio/host/HostWaveFile.h"

#include <cerrno>
#include <cstring>

namespace wick {

namespace {

// Low byte first whatever the machine's own order: 0x1234 is stored as 34 12.
void put16(unsigned char* at, uint32_t value) {
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

void put32(unsigned char* at, uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

}  // namespace

HostWaveFile::~HostWaveFile() {
    // The reason is dropped here; a caller that needs it must call close() itself.
    std::string ignored;
    close(&ignored);
}

bool HostWaveFile::open(const std::string& path, int channels, int sampleRate, std::string* error) {
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        *error = std::strerror(errno);
        return false;
    }
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_frames = 0;
    m_committed = 0;
    m_error = 0;
    // The samples follow the header.
    if (!writeHeader() || std::fseek(m_file, 44, SEEK_SET) != 0) {
        if (m_error == 0) {
            m_error = errno != 0 ? errno : EIO;
        }
        *error = std::strerror(m_error);
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    return true;
}

// Ends with a seek to the end of the file, so that the next write() appends and does not overwrite
// samples.
bool HostWaveFile::writeHeader() {
    // The sizes stop at what 32 bits hold (over six hours of stereo).
    const uint64_t bytes = static_cast<uint64_t>(m_frames) * static_cast<uint64_t>(m_channels) * 2u;
    // The limit is 0xFFFFFFFF less 36, so the 36u + data below cannot wrap.
    const uint32_t data = bytes > 0xFFFFFFDBu ? 0xFFFFFFDBu : static_cast<uint32_t>(bytes);
    unsigned char header[44];
    std::memcpy(header, "RIFF", 4);
    put32(header + 4, 36u + data);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16u);
    put16(header + 20, 1u);  // PCM
    put16(header + 22, static_cast<uint32_t>(m_channels));
    put32(header + 24, static_cast<uint32_t>(m_sampleRate));
    // Bytes per second: 44100 Hz stereo gives 176400, with 4 bytes a frame in the next field.
    put32(header + 28, static_cast<uint32_t>(m_sampleRate * m_channels * 2));
    put16(header + 32, static_cast<uint32_t>(m_channels * 2));
    put16(header + 34, 16u);
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, data);
    // The samples reach the system before the header that counts them.
    if (std::fflush(m_file) != 0 || std::fseek(m_file, 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, sizeof header, m_file) != sizeof header || std::fflush(m_file) != 0 ||
        std::fseek(m_file, 0, SEEK_END) != 0) {
        m_error = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool HostWaveFile::commit() {
    if (!m_file || m_error != 0) {
        return false;
    }
    if (m_committed == m_frames) {
        return true;
    }
    if (!writeHeader()) {
        return false;
    }
    m_committed = m_frames;
    return true;
}

bool HostWaveFile::write(const int16_t* samples, int64_t frames) {
    // An empty or negative count writes nothing and just reports whether the file is still good.
    if (!m_file || m_error != 0 || frames <= 0) {
        return m_file && m_error == 0;
    }
    // Little-endian on the machines the engine runs on, as the file is.
    const size_t count = static_cast<size_t>(frames * m_channels);
    if (std::fwrite(samples, sizeof(int16_t), count, m_file) != count) {
        m_error = errno != 0 ? errno : EIO;
        return false;
    }
    // Reached only after a full write, so a short one is never counted.
    m_frames += frames;
    return true;
}

bool HostWaveFile::close(std::string* error) {
    if (!m_file) {
        return true;
    }
    // After a failed write the header keeps the count it last had.
    if (m_error == 0) {
        writeHeader();
    }
    // fclose flushes what is still buffered, so it can fail too; an earlier error stays the
    // reported one.
    if (std::fclose(m_file) != 0 && m_error == 0) {
        m_error = errno != 0 ? errno : EIO;
    }
    // The stream is gone even when fclose fails. Clearing it makes a second close(), such as the
    // destructor's, do nothing and return true.
    m_file = nullptr;
    if (m_error != 0) {
        *error = std::strerror(m_error);
        return false;
    }
    return true;
}

}  // namespace wick
