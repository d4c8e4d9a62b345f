#pragma once

#include <string>
#include <vector>

namespace wick {
class HeadlessGLHost;
class WKNode;
}  // namespace wick

// Renders the game's generated resources through the engine, headless, into
// contact-sheet pictures: every sheet's frames in a grid under their names,
// the screens scaled down, and sample lines of the fonts. Each picture is at
// most 2048 pixels wide.
class ContactSheet {
public:
    static constexpr int kWidth = 2048;
    static constexpr int kMaxHeight = 2048;

    // The engine must be running on the host (a director with a view over it).
    ContactSheet(wick::HeadlessGLHost* host, const std::string& outputDir);

    // Each page: lays out, draws, crops to the height used and writes
    // outputDir/<name>.png; false when a page cannot be drawn or written.
    bool characters();
    bool pickups();
    bool world();
    bool interface();
    bool screens();
    bool fonts();

private:
    struct Cell {
        std::string name;
        wick::WKNode* node;  // laid out with its lower-left corner at the cell's
        float w, h;
    };

    void beginPage();
    void heading(const std::string& text);
    // Adds every frame of a sheet (in the order its property list names
    // them) as a cell scaled by `scale`.
    void sheetFrames(const std::string& plist, float scale);
    void imageFile(const std::string& name, float scale);
    void cell(const std::string& name, wick::WKNode* node, float w, float h);
    void flushRow();
    bool endPage(const std::string& name);

    wick::HeadlessGLHost* m_host;
    std::string m_outputDir;
    wick::WKNode* m_page = nullptr;
    std::vector<Cell> m_row;
    float m_y = 0;  // distance from the top already used
};
