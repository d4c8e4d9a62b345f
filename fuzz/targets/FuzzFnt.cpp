// Bitmap-font files: a label laid out from the file (page "font.png" under
// the resource root), with a width so that line breaking runs too.
#include "engine/labels/WKLabelBMFont.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzImages.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

void wkfuzz::Target::setUp() {
    wkfuzz::Env::get().startGL();
    wkfuzz::putSheetImages(wkfuzz::Env::get());
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    if (!env.gl()) {
        return;
    }
    const std::string name = env.put("font.fnt", data, size);
    WKLabelBMFont* label = WKLabelBMFont::createWithStringWidthAlignment(
        "Tumble wick\nAb\xC3\xA4 0123 long words wrap here", name.c_str(), 40.0f, 1, WKPoint(0, 0));
    if (label) {
        label->setString("x y\n\nz");
    }
    env.drain();
    WKLabelBMFont::purgeCachedData();
}
