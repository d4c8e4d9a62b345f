#pragma once

#include <cstdint>
#include <string>

namespace wick {

// A sound file opened for decoding, the host's stand-in for the platform's
// audio-file services. Whatever the decoder library reads (WAV, AIFF, FLAC,
// Ogg Vorbis, MP3, ...) comes out either as the file's own sample bytes or
// decoded to native-order signed 16-bit frames. Only regular files are
// opened, so a FIFO or a device never blocks the caller.
class HostAudioFile {
public:
    // How the samples are stored in the file.
    enum SampleKind {
        kSampleOther = 0,   // compressed, float, 24/32-bit, ADPCM, ...
        kSamplePcmU8 = 1,   // 8-bit unsigned linear PCM
        kSamplePcmS8 = 2,   // 8-bit signed linear PCM
        kSamplePcm16 = 3,   // 16-bit signed linear PCM
    };

    // Null when the path is not a readable regular file the decoder knows,
    // or it reports no channels, no sample rate or a negative length; error
    // (when given) then says why in one clause: the system's words, or the
    // decoder's, or what the path is when it is no file ("it is a folder,
    // not a regular file").
    static HostAudioFile* open(const std::string& path, std::string* error = nullptr);
    // Whether the decoder was built with MP3 (the desktop's is; the web
    // build's is not, and its resources hold WAV files instead).
    static bool readsMp3();
    ~HostAudioFile();
    HostAudioFile(const HostAudioFile&) = delete;
    HostAudioFile& operator=(const HostAudioFile&) = delete;

    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }
    // Length in frames as the file declares it (compressed formats may
    // deliver fewer). For ADPCM WAV, the length its "fact" chunk gives:
    // the padding of the last block is neither counted nor read.
    int64_t frames() const { return m_frames; }
    SampleKind sampleKind() const { return m_kind; }
    // Bytes of one sample as stored (1 or 2 for linear PCM, 0 otherwise).
    int bytesPerSample() const;
    // The stored samples are big-endian.
    bool bigEndianData() const { return m_bigEndian; }
    // The file ends before the sound its header declares: the decoder
    // gives what is there (frames() counts only that).
    bool cutShort() const { return m_cutShort; }

    // The clauses every reader of a sound gives for a file whose shape it
    // does not take: one of no length, and one of the wrong number of
    // channels.
    static constexpr char kNoSound[] = "it holds no sound";
    static std::string channelsProblem(int channels);

    // Copies up to `bytes` of the file's own sample data from the current
    // position; the number of bytes read (0 at the end or on error).
    int64_t readRawBytes(void* dst, int64_t bytes);
    // Decodes up to `frames` interleaved 16-bit frames; the number read.
    int64_t readFrames16(int16_t* dst, int64_t frames);
    // Moves the read position; false when the decoder cannot.
    bool seekToFrame(int64_t frame);

private:
    HostAudioFile() = default;

    void* m_file = nullptr;  // the decoder's handle
    int m_fd = -1;
    int m_channels = 0;
    int m_sampleRate = 0;
    int64_t m_frames = 0;
    SampleKind m_kind = kSampleOther;
    bool m_bigEndian = false;
    bool m_cutShort = false;
    bool m_padded = false;    // the decoder would give frames past m_frames
    int64_t m_position = 0;   // the next frame readFrames16 gives
};

}  // namespace wick
