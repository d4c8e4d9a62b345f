#pragma once

#include <string>

namespace assetgen {

class SoundBuffer;

// Encodes a sound buffer as a constant-bit-rate MP3 with LAME: the first
// frame is the encoder's info frame (encoder delay and padding, so decoders
// trim them and loops stay gapless), and no ID3 tag is written.
class Mp3Writer {
public:
    // Throws AssetError when the encoder cannot start or the file cannot be
    // written.
    static void write(const SoundBuffer& sound, int kbps, const std::string& path);
};

}  // namespace assetgen
