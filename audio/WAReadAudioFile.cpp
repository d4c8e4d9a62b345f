/*
 * Loads a sound file whole into one block of samples, with the size, format and rate an OpenAL
 * buffer needs. The file's extension picks between a reader that takes the stored PCM bytes as
 * they are and one that has them decoded to 16-bit. Both check the channels and length before
 * allocating, then report the amount really read. A null return means failure, and the out values
 * are then left unwritten. A block returned along with a problem text is usable but shorter than
 * the file declared. The block comes from calloc, so whoever receives it releases it with free().
 */
#include "audio/WAReadAudioFile.h"

#include <strings.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "audio/host/HostAudioFile.h"

namespace wick {

namespace {

// The extension of the last path component, without the dot; empty for none.
std::string extensionOf(const std::string& location) {
    size_t slash = location.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = location.find_last_of('.');
    // A dot before the name belongs to a directory: in "a.b/snd" the dot is at 1 and the name
    // starts at 4, so there is no extension.
    if (dot == std::string::npos || dot < nameStart) {
        return std::string();
    }
    return location.substr(dot + 1);
}

// Called once a frame count has failed the length check, so a count above zero here can only mean
// too long.
std::string lengthProblem(int64_t frames) {
    return frames <= 0 ? std::string(HostAudioFile::kNoSound)
                       : "it holds more sound than a buffer takes (" + std::to_string(kWAMaxDecodedBytes) +
                             " bytes decoded)";
}

std::string cutShortProblem(int64_t frames) {
    return "it is cut short; only the " + std::to_string(frames) + " whole frames that are there are loaded";
}

}  // namespace

void* WAReadAudioFile(const std::string& fileLocation, ALsizei* outDataSize, ALenum* outDataFormat,
                      ALsizei* outSampleRate, std::string* problem) {
    std::string ext = extensionOf(fileLocation);
    // Case is ignored, so "WAV" matches too. A file the PCM reader refuses is not retried with the
    // converting one.
    if (ext.empty() || strcasecmp(ext.c_str(), "wav") == 0) {
        return WAReadPcmFile(fileLocation, outDataSize, outDataFormat, outSampleRate, problem);
    }
    return WAReadConvertedFile(fileLocation, outDataSize, outDataFormat, outSampleRate, problem);
}

void* WAReadPcmFile(const std::string& fileLocation, ALsizei* outDataSize, ALenum* outDataFormat,
                    ALsizei* outSampleRate, std::string* problem) {
    std::string ignored;
    // Lets the code below write a reason without testing for null; clearing it keeps an earlier
    // call's text from passing for a warning about this file.
    std::string& why = problem ? *problem : ignored;
    why.clear();
    std::unique_ptr<HostAudioFile> file(HostAudioFile::open(fileLocation, &why));
    if (!file) {
        return nullptr;
    }
    int channels = file->channels();
    int bytesPerSample = file->bytesPerSample();
    // A big-endian container counts as big-endian even for 8-bit samples,
    // as the platform's file service reports it.
    if (channels < 1 || channels > 2) {
        why = HostAudioFile::channelsProblem(channels);
        return nullptr;
    }
    // Must precede the length check, which divides by the frame size: zero bytes per sample would
    // make that zero.
    if (bytesPerSample == 0 || file->bigEndianData()) {
        why = bytesPerSample == 0 ? "its samples are not 8- or 16-bit linear PCM, all the linear PCM reader takes"
                                  : "its samples are big-endian, which the linear PCM reader does not take";
        return nullptr;
    }
    // One sample for each channel: 16-bit stereo gives 2 x 2 = 4 bytes.
    int64_t frameBytes = static_cast<int64_t>(channels) * bytesPerSample;
    // Compared before multiplying: a stream of unknown length reports the
    // largest frame count there is.
    int64_t frames = file->frames();
    if (frames <= 0 || frames > kWAMaxDecodedBytes / frameBytes) {
        why = lengthProblem(frames);
        return nullptr;
    }
    int64_t byteCount = frames * frameBytes;
    unsigned char* block = static_cast<unsigned char*>(calloc(static_cast<size_t>(byteCount), 1));
    if (!block) {
        why = std::strerror(ENOMEM);
        return nullptr;
    }
    int64_t got = file->readRawBytes(block, byteCount);
    // A truncated file yields what it holds, cut to whole frames.
    got -= got % frameBytes;
    // A negative read result also ends here: with 4-byte frames, -1 % 4 is -1, which leaves 0.
    if (got <= 0) {
        free(block);
        why = "no sample of it can be read";
        return nullptr;
    }
    // Flipping the top bit shifts signed to unsigned: -128 becomes 0, silence at 0 becomes 128,
    // and 127 becomes 255.
    if (file->sampleKind() == HostAudioFile::kSamplePcmS8) {
        for (int64_t i = 0; i < got; ++i) {
            block[i] ^= 0x80;  // OpenAL's 8-bit samples are unsigned
        }
    }
    // Only a warning: the block is still returned, with its size set to the bytes read.
    if (file->cutShort() || got < byteCount) {
        why = cutShortProblem(got / frameBytes);
    }
    *outDataSize = static_cast<ALsizei>(got);
    if (bytesPerSample == 2) {
        *outDataFormat = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    } else {
        *outDataFormat = channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
    }
    *outSampleRate = static_cast<ALsizei>(file->sampleRate());
    return block;
}

// Sample width and byte order are not checked here, unlike in the PCM reader, because the samples
// are requested as 16-bit whatever the file stores.
void* WAReadConvertedFile(const std::string& fileLocation, ALsizei* outDataSize, ALenum* outDataFormat,
                          ALsizei* outSampleRate, std::string* problem) {
    std::string ignored;
    std::string& why = problem ? *problem : ignored;
    why.clear();
    std::unique_ptr<HostAudioFile> file(HostAudioFile::open(fileLocation, &why));
    if (!file) {
        return nullptr;
    }
    int channels = file->channels();
    if (channels < 1 || channels > 2) {
        why = HostAudioFile::channelsProblem(channels);
        return nullptr;
    }
    // Two bytes for each channel of the decoded output, not of the stored data.
    int64_t frameBytes = 2 * static_cast<int64_t>(channels);
    int64_t frames = file->frames();
    if (frames <= 0 || frames > kWAMaxDecodedBytes / frameBytes) {
        why = lengthProblem(frames);
        return nullptr;
    }
    int64_t byteCount = frames * frameBytes;
    int16_t* block = static_cast<int16_t*>(calloc(static_cast<size_t>(byteCount), 1));
    if (!block) {
        why = std::strerror(ENOMEM);
        return nullptr;
    }
    // Counts frames, not bytes, so the size is multiplied out below: 3 stereo frames make 12
    // bytes.
    int64_t got = file->readFrames16(block, frames);
    if (got <= 0) {
        free(block);
        why = "no sample of it can be decoded";
        return nullptr;
    }
    // A stream that ends early (a cut MP3) gives the frames it really holds
    // rather than a tail of silence.
    if (file->cutShort() || got < frames) {
        why = cutShortProblem(got);
    }
    *outDataSize = static_cast<ALsizei>(got * frameBytes);
    *outDataFormat = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    *outSampleRate = static_cast<ALsizei>(file->sampleRate());
    return block;
}

}  // namespace wick
