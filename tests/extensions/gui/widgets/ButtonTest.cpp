#include <gtest/gtest.h>

#include "engine/labels/WKLabelTTF.h"
#include "engine/sprites/WKSprite.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"
#include "extensions/gui/widgets/Button.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;
using extension::WKScale9Sprite;

namespace {

void expectScale(WKNode* node, float sx, float sy) {
    EXPECT_FLOAT_EQ(node->getScaleX(), sx);
    EXPECT_FLOAT_EQ(node->getScaleY(), sy);
}

// 100 x 40 images in three colours.
class ButtonTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        pngTexture("normal.png", 100, 40, guitest::solid(100, 40, guitest::kRed));
        pngTexture("pressed.png", 100, 40, guitest::solid(100, 40, guitest::kGreen));
        pngTexture("disabled.png", 100, 40, guitest::solid(100, 40, guitest::kBlue));
        pngTexture("white.png", 100, 40, guitest::solid(100, 40, guitest::kWhite));
    }

    // A button in the group, centred at (128, 128).
    Button* placed(const char* normal, const char* pressed = "", const char* disabled = "") {
        Button* button = Button::create();
        button->loadTextures(normal, pressed, disabled);
        button->setPosition(WKPoint(128, 128));
        group->addWidget(button);
        frame();
        return button;
    }
};

}  // namespace

TEST_F(ButtonTest, TakesItsNormalImagesSizeOrStretchesItsSprites) {
    Button* button = Button::create();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getDescription(), "Button");
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_FLOAT_EQ(button->getSize().width, 0);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getPosition().x, 0);
    EXPECT_STREQ(button->getTitleFontName(), "Helvetica");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 12);
    // Renderers are plain children below widget children.
    EXPECT_EQ(button->getChildrenCount(), 0u);
    EXPECT_EQ(button->getNormalRenderer()->getZOrder(), -2);
    EXPECT_EQ(button->getTitleRenderer()->getZOrder(), -1);

    button->loadTextureNormal("normal.png");
    EXPECT_FLOAT_EQ(button->getSize().width, 100);
    EXPECT_FLOAT_EQ(button->getSize().height, 40);
    expectScale(button->getNormalRenderer(), 1, 1);

    button->loadTexturePressed("pressed.png");
    button->ignoreContentAdaptWithSize(false);
    button->setSize(WKSize(200, 40));
    expectScale(button->getNormalRenderer(), 2, 1);
    expectScale(button->getPressedRenderer(), 2, 1);
    // A missing or empty name keeps what was loaded.
    button->loadTextureNormal("");
    button->loadTextureNormal(nullptr);
    button->loadTextureNormal("missing.png");
    EXPECT_STREQ(button->getNormalFile(), "missing.png");

    // The title sits at the images' centre for any anchor.
    button->loadTextureNormal("normal.png");
    button->ignoreContentAdaptWithSize(true);
    button->setAnchorPoint(WKPoint(0, 0));
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getPosition().x, 50);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getPosition().y, 20);
    button->setAnchorPoint(WKPoint(1, 1));
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getPosition().x, -50);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getPosition().y, -20);
}

// The pressed look as a touch moves on and off the button, through the
// touch group and the engine's dispatcher; the disabled look while dark.
TEST_F(ButtonTest, ShowsEachStateImageAsATouchMovesOnAndOff) {
    Button* button = placed("normal.png", "pressed.png", "disabled.png");
    EXPECT_EQ(pixel(128, 128), guitest::kRed);
    EXPECT_EQ(button->getVirtualRenderer(), button->getNormalRenderer());

    struct Step {
        char phase;
        float x;
        uint32_t shown;
    };
    const Step steps[] = {
        {'b', 128, guitest::kGreen},  // pressed
        {'m', 240, guitest::kRed},    // off the button
        {'m', 150, guitest::kGreen},  // back on
        {'e', 150, guitest::kRed},    // released
    };
    for (const Step& step : steps) {
        touch(step.phase, step.x, 128);
        frame();
        EXPECT_EQ(pixel(128, 128), step.shown) << step.phase << " at " << step.x;
        EXPECT_EQ(pixel(128, 100), guitest::kBlack) << "nothing outside the image";
    }

    button->setBright(false);
    frame();
    EXPECT_EQ(pixel(128, 128), guitest::kBlue);
    EXPECT_EQ(button->getVirtualRenderer(), button->getDisabledRenderer());
    button->setBright(true);
    frame();
    EXPECT_EQ(pixel(128, 128), guitest::kRed);
}

TEST_F(ButtonTest, WithoutAPressedImageTheNormalImageGrowsOrTurnsGrey) {
    // Sprites: 0.1 larger at once, with or without press zoom.
    Button* button = placed("normal.png");
    touch('b', 128, 128);
    expectScale(button->getNormalRenderer(), 1.1f, 1.1f);
    frame();
    EXPECT_EQ(pixel(128 + 52, 128), guitest::kRed) << "wider than the image while pressed";
    touch('e', 128, 128);
    expectScale(button->getNormalRenderer(), 1, 1);
    button->removeFromParent();

    // Nine-slice: grey (166, 166, 166) over a white image, the widget's colour back on release.
    Button* nine = Button::create();
    nine->setScale9Enabled(true);
    nine->loadTextureNormal("white.png");
    nine->setSize(WKSize(100, 40));
    nine->setPosition(WKPoint(128, 128));
    group->addWidget(nine);
    frame();
    EXPECT_EQ(pixel(128, 128), guitest::kWhite);
    touch('b', 128, 128);
    frame();
    EXPECT_EQ(pixel(128, 128), 0xA6A6A6FFu);
    touch('e', 128, 128);
    frame();
    EXPECT_EQ(pixel(128, 128), guitest::kWhite);
}

TEST_F(ButtonTest, PressZoomAnimatesThePressedImageOverAFifthOfATenthOfASecond) {
    Button* button = placed("normal.png", "pressed.png");
    button->setPressZoomEnabled(true);
    touch('b', 128, 128);
    frame();  // the frame the action starts in does not count
    frame(0.025);
    EXPECT_NEAR(button->getPressedRenderer()->getScaleX(), 1.05f, 0.002f);
    frame(0.03);
    expectScale(button->getPressedRenderer(), 1.1f, 1.1f);
    touch('e', 128, 128);
    // The normal image starts from the pressed size and shrinks back.
    expectScale(button->getNormalRenderer(), 1.1f, 1.1f);
    frame();
    frame(0.06);
    expectScale(button->getNormalRenderer(), 1, 1);
    expectScale(button->getPressedRenderer(), 1, 1);
}

TEST_F(ButtonTest, NineSliceRefusesIgnoreSizeAndKeepsImagesAndInsets) {
    Button* button = Button::create();
    button->loadTextures("normal.png", "pressed.png", "disabled.png");
    button->setCapInsets(WKRect(10, 10, 80, 20));
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());

    button->setScale9Enabled(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    button->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    WKScale9Sprite* nine = dynamic_cast<WKScale9Sprite*>(button->getNormalRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->getCapInsets().equals(WKRect(10, 10, 80, 20)));
    button->setSize(WKSize(160, 60));
    EXPECT_FLOAT_EQ(nine->getPreferredSize().width, 160);

    // A flipped nine-slice image is mirrored by scale; the disabled look
    // puts the fitted scales back.
    button->setFlipX(true);
    EXPECT_FLOAT_EQ(button->getPressedRenderer()->getScaleX(), -1);
    button->setBright(false);
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 1);

    button->setScale9Enabled(false);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    EXPECT_NE(dynamic_cast<WKSprite*>(button->getNormalRenderer()), nullptr);
    EXPECT_FLOAT_EQ(button->getSize().width, 100);
    EXPECT_STREQ(button->getDisabledFile(), "disabled.png");
    EXPECT_TRUE(button->getCapInsetsPressed().equals(WKRect(10, 10, 80, 20)));
}

// The title sits at the centre of the images and is drawn in its own
// colour, whatever the widget's colour. Where the glyphs fall inside the
// title's line box depends on the face the machine answers with, so the
// box is what must be centred, and the ink must lie within it.
TEST_F(ButtonTest, TheTitleIsDrawnAtTheCentreInItsOwnColour) {
    for (const WKPoint anchor : {WKPoint(0.5f, 0.5f), WKPoint(0, 0)}) {
        SCOPED_TRACE(anchor.x);
        group->clear();
        Button* button = Button::create();
        button->loadTextureNormal("white.png");
        button->setColor(wkc3(0, 0, 0));  // the images black: only the title shows
        button->setTitleText("HH");
        button->setTitleFontSize(24);
        button->setTitleColor(wkc3(255, 0, 0));
        button->setAnchorPoint(anchor);
        // The images' centre at (128, 128).
        button->setPosition(WKPoint(128 + 100 * (anchor.x - 0.5f), 128 + 40 * (anchor.y - 0.5f)));
        group->addWidget(button);
        frame();
        WKLabelTTF* title = button->getTitleRenderer();
        const WKSize lineBox = title->getContentSize();
        const WKPoint low = title->convertToWorldSpace(WKPoint(0, 0));
        const WKPoint high = title->convertToWorldSpace(WKPoint(lineBox.width, lineBox.height));
        EXPECT_NEAR((low.x + high.x) / 2, 128, 1);
        EXPECT_NEAR((low.y + high.y) / 2, 128, 1);
        const WKRect ink = inkBox();
        ASSERT_GT(ink.size.width, 4);
        ASSERT_GT(ink.size.height, 4);
        EXPECT_NEAR(ink.origin.x + ink.size.width / 2, 128, 2);
        EXPECT_GE(ink.origin.x, low.x - 1);
        EXPECT_LE(ink.origin.x + ink.size.width, high.x + 1);
        EXPECT_GE(ink.origin.y, low.y - 1);
        EXPECT_LE(ink.origin.y + ink.size.height, high.y + 1);
        // Red glyphs: no green or blue in the text, across the ink's middle.
        const int middle = static_cast<int>(ink.origin.y + ink.size.height / 2);
        bool red = false;
        for (int x = static_cast<int>(ink.origin.x); x < ink.origin.x + ink.size.width; ++x) {
            const uint32_t p = pixel(x, middle);
            EXPECT_EQ(p & 0x00FFFF00u, 0u) << x;
            red = red || (p >> 24) > 200;
        }
        EXPECT_TRUE(red);
    }
}

TEST_F(ButtonTest, ACloneHasTheSameImagesTitleAndSwitches) {
    Button* button = Button::create();
    button->setScale9Enabled(true);
    button->loadTextures("normal.png", "pressed.png", "disabled.png");
    button->setCapInsetsNormal(WKRect(5, 5, 90, 30));
    button->setTitleText("Go");
    button->setTitleColor(wkc3(255, 0, 0));
    button->setTitleFontSize(18);
    button->setPressZoomEnabled(true);
    button->setSize(WKSize(120, 50));

    Button* copy = dynamic_cast<Button*>(button->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_TRUE(copy->isPressZoomEnabled());
    EXPECT_STREQ(copy->getNormalFile(), "normal.png");
    EXPECT_STREQ(copy->getPressedFile(), "pressed.png");
    EXPECT_STREQ(copy->getDisabledFile(), "disabled.png");
    EXPECT_TRUE(copy->getCapInsetsNormal().equals(WKRect(5, 5, 90, 30)));
    EXPECT_STREQ(copy->getTitleText(), "Go");
    EXPECT_FLOAT_EQ(copy->getTitleFontSize(), 18);
    EXPECT_EQ(copy->getTitleColor().r, 255);
    EXPECT_EQ(copy->getTitleColor().g, 0);
    EXPECT_FLOAT_EQ(copy->getSize().width, 120);
    copy->setPosition(WKPoint(128, 128));
    group->addWidget(copy);
    frame();
    EXPECT_EQ(pixel(128, 140), guitest::kRed);
}
