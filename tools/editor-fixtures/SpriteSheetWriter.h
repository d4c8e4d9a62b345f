#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace editorfixtures {

// A small sprite sheet: frames side by side in one RGBA PNG, each filled
// with one colour, and a property list of format 2 naming each frame with
// its rectangle, so that tests can tell by name and by pixel which frame
// they got.
class SpriteSheetWriter {
public:
    struct Frame {
        std::string name;
        int width;
        int height;
        uint32_t rgba;  // 0xRRGGBBAA
    };

    explicit SpriteSheetWriter(const std::vector<Frame>& frames) : m_frames(frames) {}

    // The PNG bytes.
    std::vector<unsigned char> png() const;
    // The property list; `textureFileName` goes into its metadata when not
    // empty.
    std::string plist(const std::string& textureFileName = "") const;
    // Writes "<stem>.png" and "<stem>.plist" (stem may hold folders, which
    // must exist).
    void writeFiles(const std::string& stem) const;

    int width() const;
    int height() const;

private:
    std::vector<Frame> m_frames;
};

// Any RGBA image as PNG bytes (rows top first, 4 bytes per texel).
std::vector<unsigned char> encodePng(const std::vector<unsigned char>& rgba, int width, int height);
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
void writeText(const std::string& path, const std::string& text);

}  // namespace editorfixtures
