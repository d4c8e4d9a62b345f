/*
 * Turns a buffer's 16-bit samples into a complete WAV file in memory, then writes it in one call.
 * The samples are encoded first, because the sizes in the headers depend on the encoded length.
 * For ADPCM they are cut into blocks of fixed size, with one coder state per channel carried from
 * block to block.
 */
#include "tools/assetgen/WavWriter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/assetgen/SoundBuffer.h"
#include "tools/assetgen/TextFile.h"

namespace assetgen {

namespace {

// Looked up by ImaChannel::index, which encode keeps within 0 to 88. The file does not carry this
// table or the next, so both must equal the decoder's.
const int kStepSizes[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Looked up by the code without its sign bit: small differences shrink the step by one entry,
// large ones raise it by up to eight.
const int kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Bytes of one channel's share of a block: 1024 at 44.1 kHz, as common
// encoders choose, so a block is about 46 ms.
const int kChannelBlockBytes = 1024;
// A block opens with one sample per channel in its header, then eight codes
// per four bytes of each channel.
const long kImaFramesPerBlock = (kChannelBlockBytes - 4) * 2 + 1;

// One channel's coder state, which the decoder tracks step for step.
struct ImaChannel {
    // The value the decoder will have reached, not the true sample, so coding errors are corrected
    // by later codes instead of adding up.
    int predicted = 0;
    int index = 0;

    // The 4-bit code for a sample; the state moves as the decoder's will.
    int encode(int sample) {
        const int step = kStepSizes[index];
        int diff = sample - predicted;
        int code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        // The decoder adds this eighth of a step whatever the bits are, so it counts here too.
        // Example: at index 0 the step is 7; going from 0 to 10 takes parts 7 and 3, giving code
        // 6, a prediction of 10 and index 6.
        int delta = step >> 3;
        for (int bit = 4, part = step; bit > 0; bit >>= 1, part >>= 1) {
            if (diff >= part) {
                code |= bit;
                diff -= part;
                delta += part;
            }
        }
        predicted = std::clamp(predicted + ((code & 8) ? -delta : delta), -32768, 32767);
        index = std::clamp(index + kIndexSteps[code & 7], 0, 88);
        return code;
    }
};

// Low byte first, as WAV requires; a negative value goes out as two's complement, so -2 becomes FE
// FF.
void put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<int>(v & 0xffff));
    put16(out, static_cast<int>(v >> 16));
}

}  // namespace

// The ending must be lower-case .mp3 with something before it: "jump.mp3" becomes "jump.wav",
// while ".mp3" alone is kept.
std::string WavWriter::wavName(const std::string& name) {
    const size_t n = name.size();
    return n > 4 && name.compare(n - 4, 4, ".mp3") == 0 ? name.substr(0, n - 4) + ".wav" : name;
}

namespace {

std::string imaAdpcmData(const std::vector<int16_t>& pcm, long frames, int channels) {
    const long perBlock = kImaFramesPerBlock;
    // Rounds up to whole blocks of 2041 frames: 2042 frames take two blocks, and none take no
    // block.
    const long blocks = (frames + perBlock - 1) / perBlock;
    // Past the end the block is filled with silence.
    auto sampleAt = [&](long frame, int channel) {
        return frame < frames ? static_cast<int>(pcm[static_cast<size_t>(frame * channels + channel)]) : 0;
    };
    std::string data;
    data.reserve(static_cast<size_t>(blocks * kChannelBlockBytes * channels));
    std::vector<ImaChannel> state(static_cast<size_t>(channels));
    std::vector<std::string> codes(static_cast<size_t>(channels));
    for (long b = 0; b < blocks; ++b) {
        const long first = b * perBlock;
        for (int c = 0; c < channels; ++c) {
            ImaChannel& ch = state[static_cast<size_t>(c)];
            // The block header holds its first sample exactly, so the prediction starts afresh
            // here, while the step index carries over from the block before.
            ch.predicted = sampleAt(first, c);
            put16(data, ch.predicted);
            data += static_cast<char>(ch.index);
            data += '\0';
            std::string& bytes = codes[static_cast<size_t>(c)];
            bytes.clear();
            // The other 2040 frames go two to a byte, the earlier one in the low half, making 1020
            // bytes per channel.
            for (long f = first + 1; f < first + perBlock; f += 2) {
                const int low = ch.encode(sampleAt(f, c));
                const int high = ch.encode(sampleAt(f + 1, c));
                bytes += static_cast<char>(low | (high << 4));
            }
        }
        // The channels' codes interleave in runs of four bytes.
        for (size_t at = 0; at < codes[0].size(); at += 4) {
            for (int c = 0; c < channels; ++c) {
                data.append(codes[static_cast<size_t>(c)], at, 4);
            }
        }
    }
    return data;
}

}  // namespace

void WavWriter::write(const SoundBuffer& sound, Coding coding, const std::string& path) {
    const int channels = sound.channels();
    const long frames = sound.frames();
    const std::vector<int16_t> pcm = sound.pcm16();
    const bool adpcm = coding == kImaAdpcm;
    std::string data;
    if (adpcm) {
        data = imaAdpcmData(pcm, frames, channels);
    } else {
        for (int16_t v : pcm) {
            put16(data, v);
        }
    }
    const int blockAlign = adpcm ? kChannelBlockBytes * channels : 2 * channels;
    const long perBlock = adpcm ? kImaFramesPerBlock : 1;

    std::string file = "RIFF";
    const uint32_t formatBytes = adpcm ? 20 : 16;
    const uint32_t factBytes = adpcm ? 8 + 4 : 0;
    // Counts all that follows this field. For 100 mono PCM frames that is 4 + 24 + 0 + 208 = 236.
    put32(file, static_cast<uint32_t>(4 + (8 + formatBytes) + factBytes + (8 + data.size())));
    file += "WAVEfmt ";
    put32(file, formatBytes);
    put16(file, adpcm ? 0x11 : 1);  // IMA ADPCM or linear PCM
    put16(file, channels);
    put32(file, SoundBuffer::kRate);
    // Average bytes per second: 22125 for mono ADPCM, against 88200 for mono PCM.
    put32(file, static_cast<uint32_t>(static_cast<long>(SoundBuffer::kRate) * blockAlign / perBlock));
    put16(file, blockAlign);
    put16(file, adpcm ? 4 : 16);
    if (adpcm) {
        // The format chunk's extension: two more bytes, holding the frames per block. These four
        // bytes make it 20 long instead of 16.
        put16(file, 2);
        put16(file, static_cast<int>(perBlock));
        file += "fact";
        put32(file, 4);
        put32(file, static_cast<uint32_t>(frames));
    }
    file += "data";
    // Both codings give an even number of bytes, so no RIFF pad byte has to follow.
    put32(file, static_cast<uint32_t>(data.size()));
    file += data;
    TextFile::write(file, path);
}

}  // namespace assetgen
