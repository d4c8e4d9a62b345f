#include "audio/host/HostAudioFile.h"

#include <sndfile.h>
#include <unistd.h>

#include "engine/platform/host/HostFiles.h"

namespace wick {

HostAudioFile* HostAudioFile::open(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    int fd = HostFiles::openRegularFile(path.c_str());
    if (fd < 0) {
        return nullptr;
    }
    SF_INFO info = {};
    // The descriptor stays ours (close_desc false) so that it is closed
    // exactly once whether or not the decoder accepts the file.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(file);
        ::close(fd);
        return nullptr;
    }
    HostAudioFile* result = new HostAudioFile();
    result->m_file = file;
    result->m_fd = fd;
    result->m_channels = info.channels;
    result->m_sampleRate = info.samplerate;
    result->m_frames = static_cast<int64_t>(info.frames);
    switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_U8: result->m_kind = kSamplePcmU8; break;
        case SF_FORMAT_PCM_S8: result->m_kind = kSamplePcmS8; break;
        case SF_FORMAT_PCM_16: result->m_kind = kSamplePcm16; break;
        default: result->m_kind = kSampleOther; break;
    }
    // The decoder knows whether the stored bytes differ from this machine's
    // order; that, with the machine's order, gives the file's.
    bool needsSwap = sf_command(file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    result->m_bigEndian = !needsSwap;
#else
    result->m_bigEndian = needsSwap;
#endif
    return result;
}

HostAudioFile::~HostAudioFile() {
    if (m_file) {
        sf_close(static_cast<SNDFILE*>(m_file));
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

int HostAudioFile::bytesPerSample() const {
    switch (m_kind) {
        case kSamplePcmU8:
        case kSamplePcmS8: return 1;
        case kSamplePcm16: return 2;
        default: return 0;
    }
}

int64_t HostAudioFile::readRawBytes(void* dst, int64_t bytes) {
    if (!dst || bytes <= 0) {
        return 0;
    }
    sf_count_t got = sf_read_raw(static_cast<SNDFILE*>(m_file), dst, static_cast<sf_count_t>(bytes));
    return got > 0 ? static_cast<int64_t>(got) : 0;
}

int64_t HostAudioFile::readFrames16(int16_t* dst, int64_t frames) {
    if (!dst || frames <= 0) {
        return 0;
    }
    sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(m_file), dst, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<int64_t>(got) : 0;
}

bool HostAudioFile::seekToFrame(int64_t frame) {
    if (frame < 0) {
        return false;
    }
    return sf_seek(static_cast<SNDFILE*>(m_file), static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
}

}  // namespace wick
