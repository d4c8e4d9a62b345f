#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/PlatformArt.h"
#include "tools/assetgen/SheetPacker.h"

namespace assetgen {

// Makes the game's whole resource folder: sprite sheets (texture and
// property list), image files, the two bitmap fonts, the animation table,
// the sound effects and the music (PNG and MP3 for the desktop; for the web
// build WAV sounds, or WebP pictures and Ogg Vorbis sounds).
// Everything is computed from fixed numbers, so two runs write
// byte-identical files.
class AssetGenerator {
public:
    enum Kind {
        // PNG pictures, MP3 sounds.
        kDesktop,
        // Every sound as a WAV file of its name (NAME.wav for NAME.mp3)
        // instead of an MP3, effects as 16-bit PCM and music as IMA ADPCM,
        // for a build whose decoder reads no MP3.
        kWavSounds,
        // The web page's download, made small: every picture but the icon a
        // WebP file under its PNG name (the engine picks its decoder by a
        // file's first bytes, so every name the game, its sheets and fonts
        // use finds it), lossless but for the painted full-screen
        // backgrounds (lossy, their alpha lossless); every sound Ogg Vorbis
        // (NAME.ogg for NAME.mp3). The icon stays a PNG: the page's manifest
        // names it for the browser.
        kWeb,
    };
    // Writes into outputDir, which is created when missing.
    explicit AssetGenerator(const std::string& outputDir, Kind kind = kDesktop);
    // Throws AssetError on the first thing that cannot be made or written.
    void run();
    // The files written, in the order written.
    const std::vector<std::string>& written() const { return m_written; }

private:
    void sheet(const std::string& plist, const std::string& texture, const std::vector<NamedPicture>& frames,
               const FrameMode& mode);
    void image(const NamedPicture& picture);
    void picture(const Bitmap& bitmap, const std::string& name);
    void fonts();
    void sounds();
    std::string path(const std::string& name);

    std::string m_dir;
    Kind m_kind;
    std::vector<std::string> m_written;
};

}  // namespace assetgen
