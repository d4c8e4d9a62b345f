#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/platform/WKImage.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

// The pictures the web build may store with loss: the painted full-screen
// backgrounds. Everything else (sprites, buttons, text, fonts) must come
// out of the page's files pixel for pixel.
const std::set<std::string> kMayLose = {
    "NewBg480x320.png", "NewBg854x480.png", "NewBg2048x640.png", "NewBg2048x786.png",
    "mainMenuBackground.png", "mainMenuBackground-ipad.png", "mainMenuBackground_iphone5.png",
    "FinishScreen.png", "FinishScreen-ipad.png", "FinishScreen_iphone5.png"};

// The engine's picture of a file, premultiplied as it is drawn; null when
// it does not decode.
WKImage* decoded(const std::string& path) {
    WKImage* image = new WKImage();
    if (!image->initWithImageFile(path.c_str())) {
        image->release();
        return nullptr;
    }
    return image;
}

std::string firstBytes(const std::string& path, size_t n) {
    std::string out(n, '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return std::string();
    }
    out.resize(std::fread(&out[0], 1, n, f));
    std::fclose(f);
    return out;
}

}  // namespace

// assetgen --web: every PNG of the desktop's folder is there under its own
// name (the game, its sheets and fonts name them so), as WebP but the icon
// (a PNG, which the page's manifest names); each decodes through the engine,
// picking its decoder by the bytes, to the desktop's pixels exactly, or for
// a painted background within 32 dB PSNR of them (no visible band or edge).
TEST(AssetWebPictures, WebpFilesDecodeToTheDesktopsPixels) {
    const char* root = std::getenv("WICK_RESOURCE_ROOT");
    ASSERT_TRUE(root && *root) << "WICK_RESOURCE_ROOT names no folder";
    TempDir tmp;
    const std::string out = tmp.file("web");
    const std::string command = std::string("'") + TUMBLEWICK_ASSETGEN + "' --web '" + out + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::string> names;
    DIR* dir = opendir(root);
    ASSERT_NE(dir, nullptr);
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            names.push_back(name);
        }
    }
    closedir(dir);
    ASSERT_GT(names.size(), 50u);
    int lossy = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string web = out + "/" + name;
        const std::string magic = firstBytes(web, 12);
        if (name == "Icon.png") {
            EXPECT_EQ(magic.substr(0, 4), "\x89PNG");
        } else {
            ASSERT_EQ(magic.size(), 12u);
            EXPECT_EQ(magic.substr(0, 4), "RIFF");
            EXPECT_EQ(magic.substr(8, 4), "WEBP");
        }
        WKImage* desktop = decoded(std::string(root) + "/" + name);
        WKImage* page = decoded(web);
        ASSERT_TRUE(desktop);
        ASSERT_TRUE(page) << "the page's file does not decode";
        EXPECT_EQ(page->getWidth(), desktop->getWidth());
        EXPECT_EQ(page->getHeight(), desktop->getHeight());
        if (page->getDataLen() == desktop->getDataLen()) {
            double squares = 0;
            int largest = 0;
            for (int i = 0; i < page->getDataLen(); ++i) {
                const int d = page->getData()[i] - desktop->getData()[i];
                squares += d * d;
                largest = std::max(largest, std::abs(d));
            }
            if (kMayLose.count(name)) {
                lossy += largest > 0;
                const double psnr = 10 * std::log10(255.0 * 255.0 * page->getDataLen() / std::max(squares, 1.0));
                EXPECT_GT(psnr, 32.0);
            } else {
                EXPECT_EQ(largest, 0) << "a lossless picture changed";
            }
        }
        page->release();
        desktop->release();
    }
    // The backgrounds are the download's bulk: they are the ones made small.
    EXPECT_EQ(lossy, static_cast<int>(kMayLose.size()));
    WKPoolManager::sharedPoolManager()->pop();
}
