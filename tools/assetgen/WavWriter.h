#pragma once

#include <string>

namespace assetgen {

class SoundBuffer;

// Writes a sound buffer as a WAV file, which any decoder reads without an
// MP3 codec (the web build's), in one of two codings.
class WavWriter {
public:
    enum Coding {
        // 16-bit linear PCM: what the engine's effect reader takes from a
        // .wav file (it loads effects whole, and takes only linear PCM).
        kPcm16,
        // 4-bit IMA ADPCM, about a quarter of the size: for music, which the
        // audio player streams through the decoder. The "fact" chunk holds
        // the exact length, so the padding of the last block is not played
        // and loops stay seamless.
        kImaAdpcm,
    };
    // The name a sound named NAME.mp3 gets as a WAV file (NAME.wav); other
    // names are kept.
    static std::string wavName(const std::string& name);
    // Throws AssetError when the file cannot be written.
    static void write(const SoundBuffer& sound, Coding coding, const std::string& path);
};

}  // namespace assetgen
