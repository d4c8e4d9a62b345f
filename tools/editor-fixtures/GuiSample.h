#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/editor-fixtures/AnimationSection.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

namespace editorfixtures {

// A GUI file written from one model of a widget tree: every widget kind,
// layout parameters, percent sizes and positions, a nine-slice image,
// resource records of type 0 (image files beside the GUI file) and 1
// (frames of the sprite sheet the file lists) and an "animation" section
// that moves the first image. The tree fills a 256 x 256 design; each image
// is one solid colour, so a test can tell by pixel where each one landed.
//
// Forms: JSON of version 1.2.0.0, the same tree as a binary file, and the
// subset the older generation knows as JSON without a version.
class GuiSample {
public:
    enum Form { kJson, kBinary };

    // One widget of the model: the common values every reader checks, the
    // widget's own options (appended after the common keys) and children.
    struct Widget {
        std::string className;
        std::string name;
        int tag = 0;
        int actionTag = 0;
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        double anchorX = 0.5;
        double anchorY = 0.5;
        std::array<int, 3> color{{255, 255, 255}};
        FixtureValue options = FixtureValue::object();
        std::vector<Widget> children;
    };

    static const char* const kJsonFile;    // "sample_gui.json"
    static const char* const kBinaryFile;  // "sample_gui.csb"
    static const char* const kOlderFile;   // "sample_gui_old.json"
    static const char* const kSheet;       // "gui_sheet.plist"

    // Colours of the images (0xRRGGBBAA).
    static constexpr uint32_t kBlue = 0x2040E0FFu;
    static constexpr uint32_t kGreen = 0x20C040FFu;
    static constexpr uint32_t kYellow = 0xE0D020FFu;
    static constexpr uint32_t kMagenta = 0xC020C0FFu;
    static constexpr uint32_t kCyan = 0x20C0C0FFu;
    static constexpr uint32_t kOrange = 0xE08020FFu;
    static constexpr uint32_t kBackground = 0x1E1E1EFFu;

    // The model tree (root: a 256 x 256 panel).
    static Widget tree();
    // The animation: "move", one second, the image of action tag 20 going
    // from (30, 40) to (30, 100).
    static std::vector<AnimationSection::Animation> animations();
    // The whole GUI file of version 1.2.0.0.
    static FixtureValue document(Form form);
    static FixtureValue document(const Widget& root, Form form);
    // A widget-tree node of the current generation.
    static FixtureValue node(const Widget& widget, Form form);
    // The older generation's file: a panel with an image, a button of a
    // sprite frame, a loading bar, a check box, a label, a text field and a
    // drag panel, image names plain.
    static FixtureValue olderDocument();

    static std::vector<SpriteSheetWriter::Frame> sheetFrames();
    // The sheet and the image files the GUI files name, under `dir`.
    static void writeImages(const std::string& dir);
    // Bytes of each GUI form.
    static std::string jsonText();
    static std::vector<unsigned char> binaryBytes();
    static std::string olderJsonText();
    // The three GUI files, their images, and malformed variants under
    // `dir`/malformed/.
    static void writeSet(const std::string& dir);
};

}  // namespace editorfixtures
