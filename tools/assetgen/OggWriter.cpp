/*
 * Encodes a SoundBuffer as Ogg Vorbis in memory and saves the finished bytes at the end. Samples
 * go to libvorbis in chunks, come back as blocks and then packets, and libogg gathers the packets
 * into pages that are appended to the output. The three header packets must go first, and a write
 * of zero frames must close the sound. Encoder holds the library states, so a throw along the way
 * still clears them.
 */
#include "tools/assetgen/OggWriter.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <vector>

#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/SoundBuffer.h"
#include "tools/assetgen/TextFile.h"

namespace assetgen {

namespace {

// Any fixed number: a stream's serial only tells it from others chained in
// the same file, and the file holds one.
const int kSerial = 0x5457;  // "TW"

// libvorbis's and libogg's states, cleared in the reverse order of their
// making whatever way the write ends.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set once the matching state above has been initialised; the destructor must not clear one
    // that was not. info and comment need no flag, as the constructor always sets them up.
    bool dspMade = false, blockMade = false, streamMade = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streamMade) {
            ogg_stream_clear(&stream);
        }
        if (blockMade) {
            vorbis_block_clear(&block);
        }
        if (dspMade) {
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// Copies at once, because the page points into the stream's own memory, which the next call on the
// stream may reuse.
void append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

// The match is case-sensitive and needs something before the ending, so "A.MP3" and ".mp3" come
// back unchanged.
std::string OggWriter::oggName(const std::string& name) {
    const size_t n = name.size();
    return n > 4 && name.compare(n - 4, 4, ".mp3") == 0 ? name.substr(0, n - 4) + ".ogg" : name;
}

void OggWriter::write(const SoundBuffer& sound, float quality, const std::string& path) {
    Encoder e;
    const int channels = sound.channels();
    if (vorbis_encode_init_vbr(&e.info, channels, SoundBuffer::kRate, quality) != 0) {
        throw AssetError("the Vorbis encoder (libvorbis) refused its settings for " + path);
    }
    // Each step runs only if the one before succeeded, so testing the last flag covers all three.
    e.dspMade = vorbis_analysis_init(&e.dsp, &e.info) == 0;
    e.blockMade = e.dspMade && vorbis_block_init(&e.dsp, &e.block) == 0;
    e.streamMade = e.blockMade && ogg_stream_init(&e.stream, kSerial) == 0;
    if (!e.streamMade) {
        throw AssetError("the Vorbis encoder could not start for " + path);
    }
    std::string bytes;
    ogg_packet id, comments, codebooks;
    // The format fixes the order of these packets: identification, comments, codebooks.
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // The headers end a page of their own, as the format asks.
    while (ogg_stream_flush(&e.stream, &page) != 0) {
        append(bytes, page);
    }

    const std::vector<float>& samples = sound.samples();
    const long frames = sound.frames();
    const long chunk = 4096;
    bool ended = false;
    for (long at = 0; !ended;) {
        // 10000 frames give 4096, 4096, 1808 and then 0, which is the closing pass. An empty sound
        // goes straight to it.
        const long n = std::min(chunk, frames - at);
        if (n > 0) {
            // libvorbis wants one float array per channel, so the interleaved samples are spread
            // out here.
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            for (long f = 0; f < n; ++f) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][f] = samples[static_cast<size_t>((at + f) * channels + c)];
                }
            }
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
            at += n;
        } else {
            vorbis_analysis_wrote(&e.dsp, 0);  // the end of the sound
        }
        // One chunk may complete no block or several, so drain until none is left before writing
        // more.
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            // No packet is asked for here, since the bitrate calls below hand the packets out.
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                // Gives a page only when enough data has gathered; the rest waits for later
                // packets or the closing flush.
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    append(bytes, page);
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        if (n <= 0) {
            while (ogg_stream_flush(&e.stream, &page) != 0) {
                append(bytes, page);
                ended = true;
            }
            ended = true;
        }
    }
    TextFile::write(bytes, path);
}

}  // namespace assetgen
