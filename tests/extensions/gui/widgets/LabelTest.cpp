/*
 * Drives a Label through its setters and reads the outcome back from the WKLabelTTF that draws it,
 * from the widget's own size, or from pixels of a rendered frame. Labels that are touched or drawn
 * are first added to the fixture's group and given a frame() before anything is measured. The last
 * test also builds a TextField and a Button, since their text meets the same bitmap bound, and
 * checks the captured log rather than pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/labels/WKLabelTTF.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/TextField.h"
#include "extensions/gui/widgets/UIWKTextField.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;
using namespace wick::ui;

namespace {

using LabelTest = GuiTestEnv;

// The cast is unchecked, so this holds just for labels whose virtual renderer is a WKLabelTTF.
WKLabelTTF* rendererOf(Label* label) { return static_cast<WKLabelTTF*>(label->getVirtualRenderer()); }

}  // namespace

TEST_F(LabelTest, ANewLabelRendersInItsOwnFaceAtTheRenderersSizeAndTakesTheTextsSize) {
    Label* label = Label::create();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getDescription(), "Label");
    EXPECT_EQ(label->getFontName(), "Thonburi");
    // Widget and renderer start out disagreeing: the widget reports 10 while the text is drawn at
    // 12. Code that needs the drawn size has to ask the renderer.
    EXPECT_EQ(label->getFontSize(), 10);
    EXPECT_STREQ(rendererOf(label)->getFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(rendererOf(label)->getFontSize(), 12);
    EXPECT_EQ(rendererOf(label)->getZOrder(), -1);

    label->setText("Wick");
    EXPECT_STREQ(label->getText(), "Wick");
    // Taken from the renderer instead of written as a number, because the measured width depends
    // on the font in use.
    const WKSize text = rendererOf(label)->getContentSize();
    EXPECT_GT(text.width, 0);
    EXPECT_TRUE(label->getSize().equals(text));
    // A text area does not outlast the refit while the size is ignored.
    label->setTextAreaSize(WKSize(200, 50));
    EXPECT_TRUE(label->getTextAreaSize().equals(WKSizeZero));
    EXPECT_TRUE(label->getSize().equals(text));
}

TEST_F(LabelTest, AFixedSizeLaysTheTextOutInItsBoxAndScalesToIt) {
    Label* label = Label::create();
    label->setText("Wick");
    label->ignoreContentAdaptWithSize(false);
    label->setSize(WKSize(100, 40));
    // The fixed size doubles as the text area, so the text is laid out at 100 x 40 and the scale
    // is 100 / 100 and 40 / 40, hence 1 on both axes.
    EXPECT_TRUE(label->getTextAreaSize().equals(WKSize(100, 40)));
    EXPECT_FLOAT_EQ(rendererOf(label)->getScaleX(), 1);
    EXPECT_FLOAT_EQ(rendererOf(label)->getScaleY(), 1);

    // An empty text has a side of 0: scale 1.
    label->setText("");
    EXPECT_FLOAT_EQ(rendererOf(label)->getScaleX(), 1);
}

TEST_F(LabelTest, TouchScaleEnlargesTheTextWhilePressed) {
    Label* label = Label::create();
    label->setText("Press");
    label->setFontSize(24);
    label->setTouchEnabled(true);
    label->setTouchScaleEnabled(true);
    label->setPosition(WKPoint(128, 128));
    group->addWidget(label);
    frame();
    touch('b', 128, 128);
    // Pressing adds half the normal scale on both axes, 1 to 1.5, and the end of the touch takes
    // it back to 1.
    EXPECT_FLOAT_EQ(rendererOf(label)->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(rendererOf(label)->getScaleY(), 1.5f);
    touch('e', 128, 128);
    EXPECT_FLOAT_EQ(rendererOf(label)->getScaleX(), 1);

    // Without touch scale, and while dark, the scale stays.
    label->setTouchScaleEnabled(false);
    touch('b', 128, 128);
    EXPECT_FLOAT_EQ(rendererOf(label)->getScaleX(), 1);
    touch('e', 128, 128);
    label->setTouchScaleEnabled(true);
    label->setBright(false);
    EXPECT_FLOAT_EQ(rendererOf(label)->getScaleX(), 1);
}

// The text's glyphs land inside the label's rectangle, in the widget's colour.
TEST_F(LabelTest, DrawsItsTextInTheWidgetsColour) {
    Label* label = Label::create();
    label->setText("HHHH");
    label->setFontSize(30);
    label->setColor(wkc3(0, 255, 0));
    label->setPosition(WKPoint(128, 128));
    group->addWidget(label);
    frame();
    const WKRect ink = inkBox();
    const WKSize size = label->getSize();
    // Stops here if almost nothing was drawn; with an empty ink box the bounds and the pixel loop
    // below would pass without testing anything.
    ASSERT_GT(ink.size.width, 10);
    // Centred at 128, the label spans 128 - width / 2 to 128 + width / 2; one extra pixel on each
    // side allows for rounding and soft glyph edges.
    EXPECT_GE(ink.origin.x, 128 - size.width / 2 - 1);
    EXPECT_LE(ink.origin.x + ink.size.width, 128 + size.width / 2 + 1);
    EXPECT_GE(ink.origin.y, 128 - size.height / 2 - 1);
    EXPECT_LE(ink.origin.y + ink.size.height, 128 + size.height / 2 + 1);
    for (int x = static_cast<int>(ink.origin.x); x < ink.origin.x + ink.size.width; ++x) {
        // Pixels are packed red, green, blue, alpha from the top byte, so the mask keeps red and
        // blue. Pure green 0x00FF00FF gives 0, as does a half-covered edge in darker green, while
        // a grey 0x808080FF would leave 0x80008000 and fail.
        EXPECT_EQ(pixel(x, 128) & 0xFF00FF00u, 0u) << x;
    }

    // Flipped: the ink mirrored about the label's centre.
    label->setFlipX(true);
    frame();
    const WKRect flipped = inkBox();
    // Mirroring about x 128 sends x to 256 - x, so the old right edge becomes the new left edge:
    // ink from 90 to 150 would move to 106 to 166.
    EXPECT_NEAR(flipped.origin.x, 256 - (ink.origin.x + ink.size.width), 1);
    EXPECT_NEAR(flipped.size.width, ink.size.width, 1);
}

TEST_F(LabelTest, AClonesFontSizeIsTheRenderersTruncated) {
    Label* label = Label::create();
    label->setText("Copy");
    // Set on the renderer directly, past the widget, so the copy's 18 can come neither from the
    // widget's own size nor from rounding, which would give 19.
    rendererOf(label)->setFontSize(18.7f);
    label->setTextHorizontalAlignment(1);
    label->setTouchScaleEnabled(true);
    Label* copy = dynamic_cast<Label*>(label->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(rendererOf(copy)->getFontSize(), 18);
    EXPECT_STREQ(rendererOf(copy)->getFontName(), "Thonburi");
    EXPECT_STREQ(copy->getText(), "Copy");
    EXPECT_EQ(rendererOf(copy)->getHorizontalAlignment(), 1);
    EXPECT_TRUE(copy->isTouchScaleEnabled());
}

// A text whose bitmap would pass the bound is not shown, and the one log
// line about it names the widget that asked for it, as the widget is named
// when the text is rendered.
TEST_F(LabelTest, TextPastTheBitmapBoundIsLoggedNamingItsWidget) {
    // 13 lines of 16 letters joined by line feeds. At font size 512 the lines alone come to a
    // nominal 13 x 512 = 6656 in height.
    std::string wide;
    for (int i = 0; i < 13; ++i) {
        wide += (i ? "\n" : "") + std::string(16, 'W');
    }
    struct Case {
        const char* named;
        std::function<WKLabelTTF*(const char* name)> make;  // sets the font, then the text
    };
    const Case cases[] = {
        {"Label \"score\"",
         [&](const char* name) {
             Label* label = Label::create();
             label->setName(name);
             label->setFontSize(512);
             label->setText(wide);
             // The font name changes after the oversized text is in place, and still a single log
             // line is expected for the whole sequence.
             label->setFontName("Nimbus Sans");
             return rendererOf(label);
         }},
        {"TextField \"score\"",
         [&](const char* name) {
             TextField* field = TextField::create();
             field->setName(name);
             field->setFontSize(512);
             field->setText(wide);
             field->setFontName("Nimbus Sans");
             return static_cast<WKLabelTTF*>(field->getTextFieldRenderer());
         }},
        {"Button \"score\" title",
         [&](const char* name) {
             Button* button = Button::create();
             button->setName(name);
             button->setTitleFontSize(512);
             button->setTitleText(wide);
             button->setTitleFontName("Nimbus Sans");
             return button->getTitleRenderer();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Created anew for each case and before the widget, so the count covers everything from
        // the widget's creation on and nothing from the previous case.
        LogCapture log;
        WKLabelTTF* text = c.make("score");
        EXPECT_TRUE(text->isTextTooLarge());
        EXPECT_TRUE(text->getContentSize().equals(WKSizeZero));
        ASSERT_EQ(log.lines().size(), 1u);
        // Position 0 means the line must start with this text, for instance: Wick: Label "score":
        // text of
        EXPECT_EQ(log.lines()[0].find(std::string("Wick: ") + c.named + ": text of "), 0u) << log.lines()[0];
    }
}
