#include "audio/host/HostAudioFile.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/host/files/HostFiles.h"

namespace wick {

// Windows has no sockets or block devices in its file system.
#ifdef _WIN32
#ifndef S_ISSOCK
#define S_ISSOCK(mode) false
#endif
#ifndef S_ISBLK
#define S_ISBLK(mode) false
#endif
#endif

namespace {

// Whether the decoder's log says the chunk of samples (WAV "data", AIFF
// "SSND") is shorter in the file than its header declares. Other chunks'
// sizes (the RIFF header's, often wrong) do not count.
bool soundChunkCutShort(const char* log) {
    for (const char* line = log; line && *line;) {
        const char* end = std::strchr(line, '\n');
        const std::string text(line, end ? static_cast<size_t>(end - line) : std::strlen(line));
        if ((text.compare(0, 7, "data : ") == 0 || text.compare(0, 7, "SSND : ") == 0) &&
            text.find("(should be ") != std::string::npos) {
            return true;
        }
        line = end ? end + 1 : nullptr;
    }
    return false;
}

// The value of the first line of the decoder's log after the line opening
// with `section` that holds `field`, as in
//   fact : 4
//     frames  : 1234
// -1 when there is none.
int64_t logValue(const char* log, const char* section, const char* field) {
    const char* at = log ? std::strstr(log, section) : nullptr;
    if (!at || (at != log && at[-1] != '\n')) {
        return -1;
    }
    for (const char* line = std::strchr(at, '\n'); line && *line; line = std::strchr(line + 1, '\n')) {
        const char* end = std::strchr(line + 1, '\n');
        const std::string text(line + 1, end ? static_cast<size_t>(end - line - 1) : std::strlen(line + 1));
        if (text.empty() || text[0] != ' ') {
            return -1;  // the section ended
        }
        const size_t name = text.find(field);
        const size_t colon = text.find(':');
        if (name != std::string::npos && colon != std::string::npos && name < colon) {
            char* stop = nullptr;
            const long long value = std::strtoll(text.c_str() + colon + 1, &stop, 10);
            return stop != text.c_str() + colon + 1 && value >= 0 ? static_cast<int64_t>(value) : -1;
        }
    }
    return -1;
}

// What is at a path that opened but is not a regular file, as the clause
// of a refusal.
std::string notRegularProblem(const std::string& path) {
    struct stat st;
    const char* kind = nullptr;
    if (stat(path.c_str(), &st) == 0) {
        kind = S_ISDIR(st.st_mode)    ? "a folder"
               : S_ISFIFO(st.st_mode) ? "a FIFO"
               : S_ISSOCK(st.st_mode) ? "a socket"
               : S_ISCHR(st.st_mode)  ? "a character device"
               : S_ISBLK(st.st_mode)  ? "a block device"
                                      : nullptr;
    }
    return kind ? std::string("it is ") + kind + ", not a regular file" : std::string("not a regular file");
}

}  // namespace

std::string HostAudioFile::channelsProblem(int channels) {
    return "it has " + std::to_string(channels) + " channels; a sound has one or two";
}

HostAudioFile* HostAudioFile::open(const std::string& path, std::string* error) {
    std::string ignored;
    std::string& reason = error ? *error : ignored;
    if (path.empty()) {
        reason = "no file is named";
        return nullptr;
    }
    int openError = 0;
    int fd = HostFiles::openRegularFile(path.c_str(), &openError);
    if (fd < 0) {
        reason = openError != 0 ? std::string(std::strerror(openError)) : notRegularProblem(path);
        return nullptr;
    }
    SF_INFO info = {};
    // The descriptor stays ours (close_desc false) so that it is closed
    // exactly once whether or not the decoder accepts the file.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!file) {
        reason = std::string("the decoder refuses it: ") + sf_strerror(nullptr);
        ::close(fd);
        return nullptr;
    }
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        reason = "the decoder finds no channel, no sample rate or no length in it";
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
    // The decoder shortens the sound to what the file holds and notes the
    // length the header claimed ("data : 4000 (should be 1001)").
    char log[4096] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof(log) - 1);
    result->m_cutShort = soundChunkCutShort(log);
    // ADPCM is stored in whole blocks, and the decoder gives the padding of
    // the last one as sound: a looped sound would pause at every turn. The
    // "fact" chunk holds the true length; a value outside the last block is
    // some writer's other number and is not trusted.
    const int64_t perBlock = logValue(log, "fmt  : ", "Samples/Block");
    const int64_t factFrames = logValue(log, "fact : ", "frames");
    if (result->m_kind == kSampleOther && perBlock > 0 && factFrames > result->m_frames - perBlock &&
        factFrames < result->m_frames) {
        result->m_frames = factFrames;
        result->m_padded = true;
    }
    return result;
}

bool HostAudioFile::readsMp3() {
    static const bool reads = [] {
        int count = 0;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof(count));
        for (int i = 0; i < count; ++i) {
            SF_FORMAT_INFO info = {};
            info.format = i;
            if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info)) == 0 &&
                (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
                return true;
            }
        }
        return false;
    }();
    return reads;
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
    if (m_padded) {
        frames = std::min(frames, m_frames - m_position);
        if (frames <= 0) {
            return 0;
        }
    }
    sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(m_file), dst, static_cast<sf_count_t>(frames));
    if (got <= 0) {
        return 0;
    }
    m_position += static_cast<int64_t>(got);
    return static_cast<int64_t>(got);
}

bool HostAudioFile::seekToFrame(int64_t frame) {
    if (frame < 0) {
        return false;
    }
    const sf_count_t at = sf_seek(static_cast<SNDFILE*>(m_file), static_cast<sf_count_t>(frame), SEEK_SET);
    if (at < 0) {
        return false;
    }
    m_position = static_cast<int64_t>(at);
    return true;
}

}  // namespace wick
