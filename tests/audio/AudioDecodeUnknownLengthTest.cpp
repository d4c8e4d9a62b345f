#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdlib>
#include <string>

#include "audio/WAReadAudioFile.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TempDir.h"

using namespace wick;

// A FLAC stream whose header leaves its length unknown: the decoder then
// reports the largest frame count there is, which no block can be sized
// from. Both readers refuse it (null, outputs untouched) instead of
// overflowing the byte count.
TEST(AudioDecodeUnknownLength, FlacWithoutTotalSamplesIsRefusedByBothReaders) {
    TempDir dir;
    const std::string source = dir.file("known.flac");
    ASSERT_TRUE(audiotest::writeSound(source, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 400));
    std::string bytes = audiotest::readBytes(source);
    ASSERT_GT(bytes.size(), 26u);
    ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
    // STREAMINFO's 36-bit total sample count: the low four bits of byte 21
    // and bytes 22 to 25 (after the signature and the block header).
    bytes[21] = static_cast<char>(bytes[21] & 0xF0);
    for (int i = 22; i < 26; ++i) bytes[i] = 0;

    // The name decides the reader: ".wav" reads linear PCM, ".flac" decodes.
    for (const char* name : {"unknown.wav", "unknown.flac"}) {
        const std::string path = dir.file(name);
        ASSERT_TRUE(audiotest::writeBytes(path, bytes));
        ALsizei size = -1, rate = -1;
        ALenum format = -1;
        void* pcm = WAReadAudioFile(path, &size, &format, &rate);
        EXPECT_EQ(pcm, nullptr) << name;
        std::free(pcm);
        EXPECT_EQ(size, -1) << name;
        EXPECT_EQ(format, -1) << name;
        EXPECT_EQ(rate, -1) << name;
    }
}
