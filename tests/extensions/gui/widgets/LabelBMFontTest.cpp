#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/labels/WKBMFontConfiguration.h"
#include "engine/labels/WKLabelBMFont.h"
#include "extensions/gui/widgets/LabelBMFont.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

// A font on a 32 x 16 page: "A" a red and "B" a green 10 x 10 glyph, each
// advancing 10, lines 10 high.
std::string fontText() {
    return "info face=\"Test\" size=10 padding=0,0,0,0 spacing=1,1\n"
           "common lineHeight=10 base=10 scaleW=32 scaleH=16 pages=1 packed=0\n"
           "page id=0 file=\"page.png\"\n"
           "chars count=2\n"
           "char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
           "char id=66 x=10 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n";
}

std::vector<uint32_t> page() {
    std::vector<uint32_t> texels(32 * 16, 0u);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            texels[static_cast<size_t>(y * 32 + x)] = x < 10 ? guitest::kRed : guitest::kGreen;
        }
    }
    return texels;
}

class LabelBMFontTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        purgeFntConfigurationCache();
        wick::HostPaths::makeDirectories(m_root + "fonts/");
        pngTexture("fonts/page.png", 32, 16, page());
        const std::string font = fontText();
        wktest::writeFile(m_root + "fonts/test.fnt", std::vector<unsigned char>(font.begin(), font.end()));
    }
    void TearDown() override {
        GuiTestEnv::TearDown();
        purgeFntConfigurationCache();
    }
};

WKLabelBMFont* rendererOf(LabelBMFont* label) { return static_cast<WKLabelBMFont*>(label->getVirtualRenderer()); }

}  // namespace

// The text waits for the font; then its glyphs draw where the widget is.
TEST_F(LabelBMFontTest, TextSetBeforeTheFontShowsOnceTheFontComes) {
    LabelBMFont* label = LabelBMFont::create();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getDescription(), "LabelBMFont");
    label->setText("AB");
    EXPECT_FLOAT_EQ(label->getSize().width, 0);
    label->setFntFile("fonts/test.fnt");
    EXPECT_FLOAT_EQ(label->getSize().width, 20);
    EXPECT_FLOAT_EQ(label->getSize().height, 10);
    label->setPosition(WKPoint(128, 128));
    group->addWidget(label);
    frame();
    EXPECT_EQ(pixel(123, 128), guitest::kRed);
    EXPECT_EQ(pixel(133, 128), guitest::kGreen);
    EXPECT_EQ(pixel(116, 128), guitest::kBlack);

    // The same file again: a new renderer, the same text; the widget's
    // colour reaches the new renderer only when it changes again. The old
    // renderer is kept alive to be asked whether it left the widget.
    label->setColor(wkc3(255, 0, 0));
    WKLabelBMFont* before = rendererOf(label);
    before->retain();
    label->setFntFile("fonts/test.fnt");
    EXPECT_EQ(before->getParent(), nullptr);
    EXPECT_EQ(before->getColor().g, 0);
    before->release();
    EXPECT_STREQ(rendererOf(label)->getString(), "AB");
    EXPECT_EQ(rendererOf(label)->getColor().g, 255);

    // A fixed size scales the text per axis.
    label->ignoreContentAdaptWithSize(false);
    label->setSize(WKSize(40, 10));
    EXPECT_FLOAT_EQ(rendererOf(label)->getScaleX(), 2);
    EXPECT_FLOAT_EQ(rendererOf(label)->getScaleY(), 1);
}

// A font that cannot be loaded leaves a live widget that shows nothing.
TEST_F(LabelBMFontTest, AFontThatCannotBeLoadedShowsNothing) {
    LabelBMFont* label = LabelBMFont::create();
    label->setText("AB");
    label->setFntFile("fonts/missing.fnt");
    label->setText("BA");
    EXPECT_STREQ(label->getText(), "BA");
    EXPECT_FLOAT_EQ(label->getSize().width, 0);
    label->setPosition(WKPoint(128, 128));
    group->addWidget(label);
    frame();
    EXPECT_EQ(inkBox().size.width, 0);

    // A font that loads brings the text back.
    label->setFntFile("fonts/test.fnt");
    frame();
    EXPECT_EQ(pixel(123, 128), guitest::kGreen);
    EXPECT_EQ(pixel(133, 128), guitest::kRed);
}

TEST_F(LabelBMFontTest, ACopyWithoutFontKeepsItsTextForLater) {
    LabelBMFont* label = LabelBMFont::create();
    label->setText("A");
    label->setText(nullptr);
    LabelBMFont* copy = dynamic_cast<LabelBMFont*>(label->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getText(), "A");
    EXPECT_STREQ(copy->getFntFile(), "");
    EXPECT_FLOAT_EQ(copy->getSize().width, 0);
    copy->setFntFile("fonts/test.fnt");
    EXPECT_FLOAT_EQ(copy->getSize().width, 10);
}
