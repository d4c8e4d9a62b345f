#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/PlatformArt.h"
#include "tools/assetgen/SheetPacker.h"

namespace assetgen {

// Makes the game's whole resource folder: sprite sheets (texture and
// property list), image files, the two bitmap fonts, the animation table,
// the sound effects and the music (MP3, or WAV for the web build).
// Everything is computed from fixed numbers, so two runs write
// byte-identical files.
class AssetGenerator {
public:
    // Writes into outputDir, which is created when missing. With wavSounds
    // every sound is written as a WAV file of its name (NAME.wav for
    // NAME.mp3) instead of an MP3, effects as 16-bit PCM and music as IMA
    // ADPCM, for a build whose decoder reads no MP3 (the web build).
    explicit AssetGenerator(const std::string& outputDir, bool wavSounds = false);
    // Throws AssetError on the first thing that cannot be made or written.
    void run();
    // The files written, in the order written.
    const std::vector<std::string>& written() const { return m_written; }

private:
    void sheet(const std::string& plist, const std::string& texture, const std::vector<NamedPicture>& frames,
               const FrameMode& mode);
    void image(const NamedPicture& picture);
    void fonts();
    void sounds();
    std::string path(const std::string& name);

    std::string m_dir;
    bool m_wavSounds;
    std::vector<std::string> m_written;
};

}  // namespace assetgen
