#include <gtest/gtest.h>

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include <unistd.h>

#include "audio/AudioEngine.h"
#include "audio/WAAudioManager.h"
#include "audio/WABufferManager.h"
#include "audio/WAReadAudioFile.h"
#include "audio/WickAudioEngine.h"
#include "engine/base/WKPoolManager.h"
#include "engine/files/WKFileUtils.h"
#include "audio/host/HostAudioFile.h"
#include "audio/host/HostAudioSession.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "tests/assets/AssetTable.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

const long kMp3Frame = 1152;

// OpenAL mixes to its null output, so no sound card is needed; a driver
// chosen from outside is kept.
struct NullAudioOutput {
    NullAudioOutput() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    }
} s_nullAudioOutput;

// A decoded sound: 16-bit samples, interleaved.
struct Decoded {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
    long frames() const { return channels ? static_cast<long>(samples.size()) / channels : 0; }
    double peakDb() const {
        int peak = 1;
        for (int16_t s : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        return 20 * std::log10(peak / 32768.0);
    }
};

// Decodes through the engine's own reader, as a preload does (or another of
// its readers: the music player decodes whatever the decoder reads).
Decoded decode(const std::string& path, decltype(&WAReadAudioFile) reader = &WAReadAudioFile) {
    Decoded out;
    ALsizei size = 0, rate = 0;
    ALenum format = 0;
    void* block = reader(path, &size, &format, &rate, nullptr);
    if (!block) {
        return out;
    }
    if (format == AL_FORMAT_MONO16 || format == AL_FORMAT_STEREO16) {
        out.channels = format == AL_FORMAT_MONO16 ? 1 : 2;
        out.rate = rate;
        const int16_t* s = static_cast<const int16_t*>(block);
        out.samples.assign(s, s + size / 2);
    }
    free(block);
    return out;
}

class AssetSounds : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("WICK_RESOURCE_ROOT");
        ASSERT_TRUE(root && *root) << "WICK_RESOURCE_ROOT names no folder";
        m_root = std::string(root) + "/";
        wick::AudioEngine::end();
        HostAudioSession::sharedSession()->reset();
        WKFileUtils::purgeFileUtils();
        WAAudioManager::configure(2);
    }
    void TearDown() override {
        WKPoolManager::sharedPoolManager()->pop();
        wick::AudioEngine::end();
        HostMainQueue::drain();
        WKFileUtils::purgeFileUtils();
        HostAudioSession::sharedSession()->reset();
    }

    std::string m_root;
};

}  // namespace

TEST_F(AssetSounds, EffectsPreloadThroughTheFacade) {
    for (const assettable::Sound& s : assettable::sounds()) {
        if (s.seconds == 0) {
            continue;
        }
        WickAudio::AudioEngine::sharedEngine()->preloadEffect(s.name.c_str());
        const std::string full = WKFileUtils::sharedFileUtils()->fullPathForFilename(s.name.c_str());
        EXPECT_GE(wick::AudioEngine::bufferManager()->bufferForFile(full, false), 0) << s.name;
    }
}

// Effects: mono, 44.1 kHz, their synthesised length within one MP3 frame
// (the encoder's delay and padding are trimmed), peaking near -3 dBFS, the
// landing thud much quieter. Music: stereo loops of about half a minute,
// clearly below the effects.
TEST_F(AssetSounds, SoundsDecodeToTheirLengthAndLevel) {
    for (const assettable::Sound& s : assettable::sounds()) {
        SCOPED_TRACE(s.name);
        const Decoded d = decode(m_root + s.name);
        ASSERT_GT(d.frames(), 0);
        EXPECT_EQ(d.rate, 44100);
        const double peak = d.peakDb();
        if (s.seconds > 0) {
            EXPECT_EQ(d.channels, 1);
            EXPECT_NEAR(static_cast<double>(d.frames()), s.seconds * 44100, kMp3Frame);
            if (s.name == "snail landing on platform.mp3") {
                EXPECT_LT(peak, -9.0);
                EXPECT_GT(peak, -24.0);
            } else {
                EXPECT_GT(peak, -5.0);
                EXPECT_LT(peak, -1.0);
            }
        } else {
            EXPECT_EQ(d.channels, 2);
            EXPECT_GT(d.frames(), 25 * 44100);
            EXPECT_LT(d.frames(), 35 * 44100);
            EXPECT_LT(peak, -6.0);
            EXPECT_GT(peak, -20.0);
        }
    }
}

// A loop's last and first 10 ms continue each other: the step across the
// seam is no bigger than the steps the music itself takes there.
namespace {
void expectSeamless(const Decoded& d) {
    ASSERT_EQ(d.channels, 2);
    const long n = d.frames(), window = 441;
    ASSERT_GT(n, 2 * window);
    for (int c = 0; c < 2; ++c) {
        auto at = [&](long f) { return static_cast<int>(d.samples[static_cast<size_t>(f * 2 + c)]); };
        int largest = 0;
        long energy = 0;
        for (long f = n - window; f < n - 1; ++f) {
            largest = std::max(largest, std::abs(at(f + 1) - at(f)));
        }
        for (long f = 0; f < window - 1; ++f) {
            largest = std::max(largest, std::abs(at(f + 1) - at(f)));
            energy += std::abs(at(f));
        }
        EXPECT_GT(energy, 0) << "the loop should not start silent";
        EXPECT_LE(std::abs(at(0) - at(n - 1)), std::max(64, largest * 3 / 2)) << "channel " << c;
    }
}
}  // namespace

TEST_F(AssetSounds, MusicLoopsWithoutAJump) {
    for (const char* name : {"Gameplay theme.mp3", "Main Menu Theme.mp3"}) {
        SCOPED_TRACE(name);
        expectSeamless(decode(m_root + name));
    }
}

// The sounds for a decoder without MP3 (the web build's): each MP3 as a file
// of its name in another coding, WAV (assetgen --wav-sounds: the effects in
// 16-bit PCM, what the effect reader takes from a .wav, the music in IMA
// ADPCM, decoded by the player) or Ogg Vorbis (assetgen --web, what the page
// ships), decoding through the engine to the MP3's channels, rate and exact
// length (the padding of the last ADPCM block or Vorbis packet is not
// played) and to the same waveform within the codings' noise; the music
// loops as seamlessly, also when streamed in pieces and started over.
struct OtherCoding {
    const char* option;
    const char* extension;
};

// Named by its option in the test's name (not by its bytes).
void PrintTo(const OtherCoding& coding, std::ostream* os) { *os << coding.option; }

class AssetSoundsWithoutMp3 : public AssetSounds, public ::testing::WithParamInterface<OtherCoding> {};

INSTANTIATE_TEST_SUITE_P(Codings, AssetSoundsWithoutMp3,
                         ::testing::Values(OtherCoding{"--wav-sounds", ".wav"}, OtherCoding{"--web", ".ogg"}),
                         [](const ::testing::TestParamInfo<OtherCoding>& info) {
                             return std::string(info.param.extension + 1);
                         });

TEST_P(AssetSoundsWithoutMp3, MatchTheirMp3s) {
    TempDir tmp;
    const std::string out = tmp.file("other");
    const std::string command =
        std::string("'") + TUMBLEWICK_ASSETGEN + "' " + GetParam().option + " '" + out + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const assettable::Sound& s : assettable::sounds()) {
        SCOPED_TRACE(s.name);
        const std::string wav = out + "/" + s.name.substr(0, s.name.size() - 4) + GetParam().extension;
        EXPECT_NE(access((out + "/" + s.name).c_str(), F_OK), 0) << "no MP3 beside the other files";
        const Decoded w = decode(wav, s.seconds > 0 ? &WAReadAudioFile : &WAReadConvertedFile);
        const Decoded m = decode(m_root + s.name);
        ASSERT_GT(w.frames(), 0);
        ASSERT_EQ(w.channels, m.channels);
        EXPECT_EQ(w.rate, m.rate);
        ASSERT_EQ(w.frames(), m.frames());
        double signal = 0, noise = 0;
        for (size_t i = 0; i < w.samples.size(); ++i) {
            const double a = m.samples[i], d = w.samples[i] - a;
            signal += a * a;
            noise += d * d;
        }
        // Most of the difference is the MP3's own loss (9 to 25 dB here); a
        // wrong coding or a shift of a few samples falls to 0 dB or below.
        EXPECT_GT(10 * std::log10(signal / std::max(noise, 1.0)), 6.0) << "signal to noise against the MP3";
        if (s.seconds > 0) {
            continue;
        }
        expectSeamless(w);
        std::unique_ptr<HostAudioFile> file(HostAudioFile::open(wav));
        ASSERT_TRUE(file);
        std::vector<int16_t> piece(4096 * 2);
        for (int pass = 0; pass < 2; ++pass) {
            int64_t total = 0, got = 0;
            while ((got = file->readFrames16(piece.data(), 4096)) > 0) {
                total += got;
            }
            EXPECT_EQ(total, w.frames()) << "pass " << pass;
            ASSERT_TRUE(file->seekToFrame(0));
        }
    }
}
