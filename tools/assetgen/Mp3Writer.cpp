/*
 * Turns a SoundBuffer's interleaved samples into a complete constant-rate MP3 in memory and saves
 * it in one go at the end. The samples are split into one array per channel and fed to LAME block
 * by block, then the encoder is flushed and the first frame is overwritten with the finished info
 * frame. An encoder error throws before the save, so it leaves no half-written file.
 */
#include "tools/assetgen/Mp3Writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/SoundBuffer.h"
#include "tools/assetgen/TextFile.h"

namespace assetgen {

void Mp3Writer::write(const SoundBuffer& sound, int kbps, const std::string& path) {
    // The deleter is lame_close, so the encoder is freed on a throw below as well as at the normal
    // end.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), &lame_close);
    if (!lame) {
        throw AssetError("the MP3 encoder (libmp3lame, Debian package libmp3lame0) could not start");
    }
    lame_set_in_samplerate(lame.get(), SoundBuffer::kRate);
    lame_set_out_samplerate(lame.get(), SoundBuffer::kRate);
    lame_set_num_channels(lame.get(), sound.channels());
    lame_set_mode(lame.get(), sound.channels() == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 5);
    // Even at a constant rate this makes LAME reserve the info frame, so it must be set before
    // lame_init_params().
    lame_set_bWriteVbrTag(lame.get(), 1);
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) {
        throw AssetError("the MP3 encoder refused its settings for " + path);
    }

    const long frames = sound.frames();
    const int channels = sound.channels();
    const std::vector<int16_t> pcm = sound.pcm16();
    std::vector<short> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (long f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            (c == 0 ? left : right)[static_cast<size_t>(f)] = pcm[static_cast<size_t>(f * channels + c)];
        }
    }
    std::string bytes;
    // LAME's worst case for a block of 4096 frames: 1.25 * 4096 + 7200 = 12320 bytes.
    std::vector<unsigned char> chunk(static_cast<size_t>(1.25 * 4096 + 7200));
    const long block = 4096;
    for (long f = 0; f < frames; f += block) {
        // The last block may be short: 10000 frames go in as 4096, 4096 and 1808.
        const int n = static_cast<int>(std::min(block, frames - f));
        const int got = lame_encode_buffer(lame.get(), &left[static_cast<size_t>(f)],
                                           channels == 2 ? &right[static_cast<size_t>(f)] : nullptr, n, chunk.data(),
                                           static_cast<int>(chunk.size()));
        if (got < 0) {
            throw AssetError("the MP3 encoder failed on " + path);
        }
        bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<size_t>(got));
    }
    // Gets out the samples the encoder still holds back; without it the end of the sound would be
    // lost.
    const int tail = lame_encode_flush(lame.get(), chunk.data(), static_cast<int>(chunk.size()));
    if (tail < 0) {
        throw AssetError("the MP3 encoder failed on " + path);
    }
    bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<size_t>(tail));
    // The info frame was reserved as the first frame; fill it in now that the
    // lengths are known.
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof(tag));
    if (tagSize == 0 || tagSize > bytes.size()) {
        throw AssetError("the MP3 encoder gave no info frame for " + path);
    }
    std::copy(tag, tag + tagSize, bytes.begin());
    TextFile::write(bytes, path);
}

}  // namespace assetgen
