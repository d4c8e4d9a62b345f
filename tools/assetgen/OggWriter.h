#pragma once

#include <string>

namespace assetgen {

class SoundBuffer;

// Writes a sound buffer as an Ogg Vorbis file, for the web build (its
// decoder reads no MP3, and Vorbis is a tenth of the size of PCM). The
// stream's serial number is fixed, so the same sound always gives the same
// bytes; the last page's granule position holds the exact length, so a
// decoder plays no padding and a loop stays seamless.
class OggWriter {
public:
    // The name a sound named NAME.mp3 gets as an Ogg file (NAME.ogg); other
    // names are kept.
    static std::string oggName(const std::string& name);
    // quality: libvorbis's variable-rate scale, -0.1 to 1.0. Throws
    // AssetError when the file cannot be made or written.
    static void write(const SoundBuffer& sound, float quality, const std::string& path);
};

}  // namespace assetgen
