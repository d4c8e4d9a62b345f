#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/PlatformArt.h"
#include "tools/assetgen/SheetPacker.h"

namespace assetgen {

// Makes the game's whole resource folder: sprite sheets (texture and
// property list), image files, the two bitmap fonts, the animation table,
// the sound effects and the music. Everything is computed from fixed
// numbers, so two runs write byte-identical files.
class AssetGenerator {
public:
    // Writes into outputDir, which is created when missing.
    explicit AssetGenerator(const std::string& outputDir);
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
    std::vector<std::string> m_written;
};

}  // namespace assetgen
