#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/audio/AudioTestSupport.h"
#include "audio/WAReadAudioFile.h"
#include "audio/WAUtilities.h"
#include "audio/host/HostAudioFile.h"
#include "tests/support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace wick;
using audiotest::sampleAt;

namespace {

// Owns what a reader returns.
struct Decoded {
    void* data = nullptr;
    ALsizei size = -7;
    ALenum format = -7;
    ALsizei rate = -7;
    explicit Decoded(const std::string& location) { data = WAReadAudioFile(location, &size, &format, &rate); }
    ~Decoded() { free(data); }
    const int16_t* samples16() const { return static_cast<const int16_t*>(data); }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(data); }
};

int openDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) {
            ++count;
        }
        closedir(dir);
    }
    return count;
}

class AudioDecode : public ::testing::Test {
protected:
    std::string file(const std::string& name) { return m_dir.file(name); }
    TempDir m_dir;
};

struct GoodCase {
    const char* name;
    int format;
    int channels;
    int rate;
    int frames;
    ALsizei expectedSize;
    ALenum expectedFormat;
    bool lossless;  // the decoded samples must equal what was written
};

}  // namespace

// Every file the game may ship decodes to the block OpenAL needs: size,
// format and rate, and for lossless files the very samples written.
TEST_F(AudioDecode, DecodesRealFilesToPcmBlocks) {
    const GoodCase cases[] = {
        {"stereo16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100, 176400, AL_FORMAT_STEREO16, true},
        {"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 1000, 2000, AL_FORMAT_MONO16, true},
        {"mono8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050, 22050, 22050, AL_FORMAT_MONO8, true},
        {"stereo8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 11025, 100, 200, AL_FORMAT_STEREO8, true},
        {"CAPS.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800, 1600, AL_FORMAT_MONO16, true},
        {"no_extension", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, 10, 40, AL_FORMAT_STEREO16, true},
        {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 22050, 44100, AL_FORMAT_MONO16, true},
        {"stereo24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000, 4800, 19200, AL_FORMAT_STEREO16, true},
        {"float.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1, 8000, 800, 1600, AL_FORMAT_MONO16, false},
        {"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 22050, 44100, AL_FORMAT_MONO16, false},
        {"mono.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 22050, 22050, 44100, AL_FORMAT_MONO16, false},
        {"stereo.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 44100, 176400, AL_FORMAT_STEREO16,
         false},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = file(c.name);
        ASSERT_TRUE(audiotest::writeSound(path, c.format, c.channels, c.rate, c.frames));
        Decoded d(path);
        ASSERT_NE(nullptr, d.data);
        EXPECT_EQ(c.expectedSize, d.size);
        EXPECT_EQ(c.expectedFormat, d.format);
        EXPECT_EQ(c.rate, d.rate);

        int samples = c.frames * c.channels;
        int mismatches = 0;
        double energy = 0.0;
        for (int i = 0; i < samples; ++i) {
            int frame = i / c.channels;
            int channel = i % c.channels;
            int16_t expected = sampleAt(frame, channel);
            if (c.expectedFormat == AL_FORMAT_MONO8 || c.expectedFormat == AL_FORMAT_STEREO8) {
                // 8-bit samples are unsigned with 128 as silence.
                uint8_t want = static_cast<uint8_t>((expected >> 8) + 128);
                mismatches += d.bytes()[i] != want;
            } else {
                mismatches += d.samples16()[i] != expected;
                energy += std::abs(static_cast<double>(d.samples16()[i]));
            }
        }
        if (c.lossless) {
            EXPECT_EQ(0, mismatches);
        } else if (c.expectedFormat == AL_FORMAT_MONO16 || c.expectedFormat == AL_FORMAT_STEREO16) {
            // A lossy codec keeps the signal, not the samples: not silence.
            EXPECT_GT(energy / samples, 1000.0);
        }
    }
}

// Files the readers must refuse, each with no block and no crash or hang.
TEST_F(AudioDecode, RefusesWhatItCannotPlay) {
    struct Bad {
        const char* name;
        int format;  // 0: written by the case itself
        int channels;
    };
    const Bad generated[] = {
        {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1},
        {"bigendian.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1},  // RIFX
        {"aiff_inside.wav", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2},              // big-endian data
        {"three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3},
        {"three.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 3},
        {"ogg_without_extension", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1},  // goes to the PCM reader
        {"adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1},
    };
    for (const Bad& b : generated) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(audiotest::writeSound(file(b.name), b.format, b.channels, 8000, 800));
        Decoded d(file(b.name));
        EXPECT_EQ(nullptr, d.data);
        EXPECT_EQ(-7, d.size);  // outputs untouched on failure
    }

    std::string valid = file("valid.wav");
    ASSERT_TRUE(audiotest::writeWav16(valid, 1, 8000, 800));
    std::string validBytes = audiotest::readBytes(valid);
    ASSERT_TRUE(audiotest::writeBytes(file("empty.wav"), ""));
    ASSERT_TRUE(audiotest::writeBytes(file("empty.mp3"), ""));
    ASSERT_TRUE(audiotest::writeBytes(file("junk.wav"), std::string(4000, 'x')));
    ASSERT_TRUE(audiotest::writeBytes(file("junk.mp3"), std::string(4000, '\x5a')));
    ASSERT_TRUE(audiotest::writeBytes(file("header_cut.wav"), validBytes.substr(0, 20)));
    ASSERT_TRUE(audiotest::writeSound(file("no_frames.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 0));
    ASSERT_EQ(0, mkdir(file("folder.wav").c_str(), 0700));
    ASSERT_EQ(0, mkfifo(file("fifo.wav").c_str(), 0600));  // opening it to read would block
    ASSERT_EQ(0, mkfifo(file("fifo.mp3").c_str(), 0600));
    const char* written[] = {"missing.wav", "missing.mp3", "empty.wav", "empty.mp3", "junk.wav", "junk.mp3",
                             "header_cut.wav", "no_frames.wav", "folder.wav", "fifo.wav", "fifo.mp3", ""};
    for (const char* name : written) {
        SCOPED_TRACE(name);
        Decoded d(*name ? file(name) : std::string());
        EXPECT_EQ(nullptr, d.data);
    }
}

// A file cut inside its sample data gives the whole frames it still holds.
TEST_F(AudioDecode, TruncatedPcmGivesTheFramesThatArePresent) {
    std::string full = file("full.wav");
    ASSERT_TRUE(audiotest::writeWav16(full, 2, 8000, 1000));
    std::string bytes = audiotest::readBytes(full);
    size_t header = bytes.size() - 4000;
    std::string cut = file("cut.wav");
    ASSERT_TRUE(audiotest::writeBytes(cut, bytes.substr(0, header + 1001)));  // 250 frames and a bit
    Decoded d(cut);
    ASSERT_NE(nullptr, d.data);
    EXPECT_EQ(1000, d.size);
    EXPECT_EQ(AL_FORMAT_STEREO16, d.format);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(sampleAt(i / 2, i % 2), d.samples16()[i]) << i;
    }
}

// Damaged copies of real files never crash a reader; what they give is
// sane, and no file stays open.
TEST_F(AudioDecode, DamagedFilesNeverCrash) {
    std::mt19937 rng(1234);
    int descriptorsBefore = openDescriptors();
    const struct {
        const char* name;
        int format;
    } sources[] = {
        {"src.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"src.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
        {"src.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"src.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        ASSERT_TRUE(audiotest::writeSound(file(source.name), source.format, 2, 22050, 4000));
        std::string original = audiotest::readBytes(file(source.name));
        std::string ext = std::strrchr(source.name, '.');
        for (int round = 0; round < 40; ++round) {
            std::string s = original;
            switch (round % 3) {
                case 0: s.resize(rng() % s.size()); break;
                case 1:
                    for (int n = 0; n < 16; ++n) {
                        s[rng() % s.size()] = static_cast<char>(rng());
                    }
                    break;
                default: s.erase(rng() % s.size(), 1 + rng() % 200); break;
            }
            std::string damaged = file("damaged" + ext);
            ASSERT_TRUE(audiotest::writeBytes(damaged, s));
#if defined(__SANITIZE_ADDRESS__)
            // The Vorbis decoder under the decoder library loses its stream
            // header on some damaged files; that leak is theirs to fix.
            std::unique_ptr<__lsan::ScopedDisabler> vorbisLeaks;
            if (ext == ".ogg") {
                vorbisLeaks.reset(new __lsan::ScopedDisabler());
            }
#endif
            Decoded d(damaged);
            if (d.data) {
                EXPECT_GT(d.size, 0);
                EXPECT_LE(d.size, kWAMaxDecodedBytes);
                EXPECT_GT(d.rate, 0);
            }
        }
    }
    EXPECT_EQ(descriptorsBefore, openDescriptors());
}

TEST_F(AudioDecode, RelativePathsResolveInsideTheResourceFolder) {
    std::string root = m_dir.file("res/");
    ASSERT_EQ(0, mkdir(root.c_str(), 0700));
    ASSERT_EQ(0, mkdir((root + "sfx").c_str(), 0700));
    ASSERT_TRUE(audiotest::writeWav16(root + "sfx/jump.wav", 1, 8000, 10));
    setenv("WICK_RESOURCE_ROOT", root.c_str(), 1);
    EXPECT_EQ(root + "sfx/jump.wav", WAUtilities::fullPathFromRelativePath("sfx/jump.wav"));
    EXPECT_EQ(root + "sfx/jump.wav", WAUtilities::fullPathFromRelativePath("sfx//jump.wav"));
    // Nothing there: the lookup gives the name as it was asked for, while
    // the path a loader reads is still inside the resource folder, never the
    // bare name, which would be read from the working folder (here it holds
    // a sound of that name).
    const std::string work = m_dir.file("work/");
    ASSERT_EQ(0, mkdir(work.c_str(), 0700));
    ASSERT_TRUE(audiotest::writeWav16(work + "none.wav", 1, 8000, 10));
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(0, chdir(work.c_str()));
    EXPECT_EQ("sfx/none.wav", WAUtilities::fullPathFromRelativePath("sfx/none.wav"));
    EXPECT_EQ("none.wav", WAUtilities::fullPathFromRelativePath("none.wav"));
    EXPECT_EQ(root + "sfx/none.wav", WAUtilities::pathToRead("sfx/none.wav"));
    EXPECT_EQ(root + "none.wav", WAUtilities::pathToRead("none.wav"));
    ASSERT_EQ(0, chdir(previous));
    EXPECT_EQ("/abs/none.wav", WAUtilities::fullPathFromRelativePath("/abs/none.wav"));
    EXPECT_EQ("", WAUtilities::fullPathFromRelativePath(""));
    // A folder is a resource too: its reader says it is none.
    EXPECT_EQ(root + "sfx", WAUtilities::fullPathFromRelativePath("sfx"));
    unsetenv("WICK_RESOURCE_ROOT");
}

namespace {

// The file's bytes with its "fact" chunk holding the true length, and its
// "data" chunk cut to its first keep bytes (the RIFF and chunk sizes made
// to match), as a writer that stores a last block no longer than its
// samples leaves it (keep 0: the data left whole).
std::string withLengthAndDataCutTo(const std::string& bytes, uint32_t frames, uint32_t keep) {
    std::string out = bytes;
    for (size_t at = 12; at + 8 <= out.size();) {
        uint32_t size = 0;
        std::memcpy(&size, out.data() + at + 4, 4);
        if (out.compare(at, 4, "fact") == 0) {
            std::memcpy(&out[at + 8], &frames, 4);
        }
        if (out.compare(at, 4, "data") == 0 && keep > 0) {
            out.resize(at + 8 + keep);
            std::memcpy(&out[at + 4], &keep, 4);
            const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
            std::memcpy(&out[4], &riff, 4);
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

}  // namespace

// An IMA ADPCM file shorter than one block (the encoder's 4-byte block
// header and 50 bytes of nibbles: 101 samples) is a sound, not "no sound",
// whether the block is padded to its full length or stored as it is.
TEST(AudioDecodeAdpcm, AFileShorterThanOneBlockIsASound) {
    TempDir dir;
    const std::string whole = dir.file("whole.wav");
    ASSERT_TRUE(audiotest::writeSound(whole, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 8000, 101));
    const std::string bytes = audiotest::readBytes(whole);
    const std::string padded = dir.file("padded.wav");
    ASSERT_TRUE(audiotest::writeBytes(padded, withLengthAndDataCutTo(bytes, 101, 0)));
    const std::string shortFile = dir.file("short.wav");
    ASSERT_TRUE(audiotest::writeBytes(shortFile, withLengthAndDataCutTo(bytes, 101, 54)));
    for (const std::string& path : {padded, shortFile}) {
        SCOPED_TRACE(path);
        std::string why;
        std::unique_ptr<wick::HostAudioFile> file(wick::HostAudioFile::open(path, &why));
        ASSERT_NE(file, nullptr) << why;
        EXPECT_EQ(file->frames(), 101);
        std::vector<int16_t> samples(200);
        EXPECT_EQ(file->readFrames16(samples.data(), 200), 101);
    }
}
