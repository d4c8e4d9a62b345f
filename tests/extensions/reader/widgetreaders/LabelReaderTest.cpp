/*
 * Checks how LabelReader turns text, font, size, alignment and touch-scale keys into a ui::Label,
 * from JSON and from binary. One test compares a table of models with expected getters, where the
 * JSON form fills in defaults for missing keys and the binary form leaves the label's own values.
 * Another swaps in a label whose renderer counts the textures it receives, to prove that one read
 * costs one rendering, and then compares the result with a label set up by hand. The last gives
 * the reader a button, which must take only the common keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/labels/WKLabelTTF.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/reader/widgetreaders/LabelReader.h"
#include "tests/extensions/reader/widgetreaders/ReaderTestSupport.h"
#include "tests/support/DirectorTestEnv.h"

using namespace wick;
using editorfixtures::num;
using editorfixtures::str;
using readertest::FixtureValue;
using wick::extension::LabelReader;

namespace {

using LabelReaderTest = DirectorTestEnv;

// The cast is unchecked, so this may be used only on labels whose renderer is a WKLabelTTF;
// CountingRenderer qualifies because it derives from it.
WKLabelTTF* rendererOf(ui::Label* label) { return static_cast<WKLabelTTF*>(label->getVirtualRenderer()); }

// A renderer that counts the textures it is given: one per rendering.
class CountingRenderer : public WKLabelTTF {
public:
    static CountingRenderer* make() {
        CountingRenderer* renderer = new CountingRenderer();
        renderer->init();
        renderer->autorelease();
        return renderer;
    }
    // Counts first and then forwards, so the label still gets its texture and its real content
    // size, which the sizes compared later depend on.
    void setTexture(WKTexture2D* texture) override {
        ++renders;
        WKLabelTTF::setTexture(texture);
    }
    int renders = 0;
};

// A label that builds a CountingRenderer in place of the usual one, by overriding initRenderer.
// The test reads the count through the counter member.
class CountingLabel : public ui::Label {
public:
    static CountingLabel* make() {
        CountingLabel* label = new CountingLabel();
        // Has to run before counter is touched: it is during init that initRenderer creates the
        // renderer and sets the pointer.
        label->init();
        label->autorelease();
        // Drops any texture set while the label was being built, so the count covers only what
        // happens after make returns.
        label->counter->renders = 0;
        return label;
    }
    void initRenderer() override {
        counter = CountingRenderer::make();
        m_pLabelRenderer = counter;
        // The qualified call goes straight to the WKNode version, past any override in the widget
        // classes, so the renderer is attached as a plain child node.
        WKNode::addChildWithZTag(m_pLabelRenderer, -1, -1);
    }
    // The same object as m_pLabelRenderer, kept under its own type so that renders can be read
    // without a cast. It takes no reference of its own.
    CountingRenderer* counter = nullptr;
};

TEST_F(LabelReaderTest, OptionsInBothForms) {
    readertest::GUIFilePath directory("ui/");
    // A label no reader has touched. Its values are the expected ones wherever a table row says
    // null, 0 or -1.
    ui::Label* fresh = ui::Label::create();
    const std::string ownText = fresh->getText();
    const int ownSize = fresh->getFontSize();
    const std::string ownFont = fresh->getFontName();
    const int ownH = rendererOf(fresh)->getHorizontalAlignment();
    const int ownV = rendererOf(fresh)->getVerticalAlignment();
    struct Case {
        const char* what;
        FixtureValue model;
        bool binary;
        const char* text;  // null: the label's own
        int fontSize;      // 0: the label's own
        const char* font;  // null: the label's own
        bool touchScale;
        int h, v;  // -1: the label's own
    };
    const FixtureValue none = FixtureValue::object();
    // JSON rows without keys expect fixed defaults (text "Text Label", size 20), while binary rows
    // expect the label's own values. Fonts differ too: JSON prefixes the directory only for names
    // ending in .ttf, in any case, so "Marker Felt" stays as it is, whereas binary turns it into
    // "ui/Marker Felt". A refused font path leaves the label's own font, not the JSON default. The
    // binary flag is true for the text "1" but not for "true".
    const std::vector<Case> cases = {
        {"no label keys", none, false, "Text Label", 20, "微软雅黑", false, -1, -1},
        {"no label keys", none, true, nullptr, 0, nullptr, false, -1, -1},
        {"font file beside the GUI file", FixtureValue::object().set("fontName", str("fonts/Title.ttf")), false,
         "Text Label", 20, "ui/fonts/Title.ttf", false, -1, -1},
        {"font extension in mixed case", FixtureValue::object().set("fontName", str("Title.TtF")), false,
         "Text Label", 20, "ui/Title.TtF", false, -1, -1},
        {"system font", FixtureValue::object().set("fontName", str("Marker Felt")), false, "Text Label", 20,
         "Marker Felt", false, -1, -1},
        {"every binary font is a file", FixtureValue::object().set("fontName", str("Marker Felt")), true, nullptr, 0,
         "ui/Marker Felt", false, -1, -1},
        {"font file leaving the resources", FixtureValue::object().set("fontName", str("../../../../evil.ttf")),
         false, "Text Label", 20, nullptr, false, -1, -1},
        {"absolute font file", FixtureValue::object().set("fontName", str("/usr/share/fonts/evil.ttf")), true,
         nullptr, 0, nullptr, false, -1, -1},
        {"text and size", FixtureValue::object().set("text", str("Hi")).set("fontSize", num(31)), false, "Hi", 31,
         "微软雅黑", false, -1, -1},
        {"text then size", FixtureValue::object().set("text", str("Hi")).set("fontSize", num(31)), true, "Hi", 31,
         nullptr, false, -1, -1},
        {"size then text", FixtureValue::object().set("fontSize", num(31)).set("text", str("Hi")), true, "Hi", 31,
         nullptr, false, -1, -1},
        {"mistyped values count as missing",
         FixtureValue::object().set("text", num(5)).set("fontSize", str("31")).set("fontName", num(1))
             .set("hAlignment", str("2")).set("touchScaleEnable", num(1)),
         false, "Text Label", 20, "微软雅黑", false, -1, -1},
        {"touch scale", FixtureValue::object().set("touchScaleEnable", readertest::flag(true)), false, "Text Label",
         20, "微软雅黑", true, -1, -1},
        {"touch scale from the text 1", FixtureValue::object().set("touchScaleEnable", str("1")), true, nullptr, 0,
         nullptr, true, -1, -1},
        {"the text true is not 1", FixtureValue::object().set("touchScaleEnable", str("true")), true, nullptr, 0,
         nullptr, false, -1, -1},
        {"horizontal alignment alone", FixtureValue::object().set("hAlignment", num(2)), false, "Text Label", 20,
         "微软雅黑", false, 2, -1},
        {"both alignments", FixtureValue::object().set("hAlignment", num(1)).set("vAlignment", num(2)), true,
         nullptr, 0, nullptr, false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + readertest::formName(c.binary));
        ui::Label* label = ui::Label::create();
        readertest::readInto(LabelReader::getInstance(), label, c.model, c.binary);
        EXPECT_EQ(c.text ? std::string(c.text) : ownText, label->getText());
        // A size of 0 marks "no expectation of its own", so a row cannot use this table to demand
        // a font size of 0.
        EXPECT_EQ(c.fontSize ? c.fontSize : ownSize, label->getFontSize());
        EXPECT_EQ(c.font ? std::string(c.font) : ownFont, label->getFontName());
        EXPECT_EQ(c.touchScale, label->isTouchScaleEnabled());
        // Alignments need -1 as their marker, because 0 is itself a possible alignment value.
        EXPECT_EQ(c.h >= 0 ? c.h : ownH, rendererOf(label)->getHorizontalAlignment());
        EXPECT_EQ(c.v >= 0 ? c.v : ownV, rendererOf(label)->getVerticalAlignment());
    }
}

// Several of these keys affect the rendered text, so applying them through separate setters that
// each render would push the count above 1.
TEST_F(LabelReaderTest, TheTextIsRenderedOnceWithEveryPropertyTheReaderSets) {
    readertest::GUIFilePath directory("ui/");
    const FixtureValue text = FixtureValue::object()
                                  .set("text", str("Two\nlines"))
                                  .set("fontSize", num(18))
                                  .set("fontName", str("Marker Felt"))
                                  .set("areaWidth", num(300))
                                  .set("areaHeight", num(200))
                                  .set("hAlignment", num(2))
                                  .set("vAlignment", num(1));
    // The same text keys with a fixed widget size of 90 x 40, for the case where the box, not the
    // text, decides the size.
    const FixtureValue boxed = FixtureValue(text)
                                   .set("ignoreSize", readertest::flag(false))
                                   .set("width", num(90))
                                   .set("height", num(40));
    // Loops over pointers so that comparing with &text tells the two models apart inside the body.
    for (const FixtureValue* model : {&text, &boxed}) {
        for (int binary = 0; binary < 2; ++binary) {
            SCOPED_TRACE(std::string(model == &text ? "text size" : "widget size") + readertest::formName(binary));
            CountingLabel* label = CountingLabel::make();
            readertest::readInto(LabelReader::getInstance(), label, *model, binary);
            // Must come first: it measures the read alone, before the getters below are called on
            // the label.
            EXPECT_EQ(1, label->counter->renders);
            // The same values given one by one, text first: the same result.
            ui::Label* byHand = ui::Label::create();
            // True for the model without ignoreSize, where the widget takes its size from the
            // text; false for the boxed one, where the 90 x 40 set next counts.
            byHand->ignoreContentAdaptWithSize(model == &text);
            byHand->setSize(WKSize(90, 40));
            byHand->setText("Two\nlines");
            byHand->setFontSize(18);
            // Taken from the label instead of written out, because the two forms store different
            // names for the same key ("Marker Felt" and "ui/Marker Felt") and both labels must
            // render with the same font.
            byHand->setFontName(label->getFontName());
            byHand->setTextHorizontalAlignment(2);
            byHand->setTextVerticalAlignment(1);
            EXPECT_EQ(std::string("Two\nlines"), label->getText());
            EXPECT_TRUE(byHand->getContentSize().equals(label->getContentSize()));
            EXPECT_TRUE(byHand->getSize().equals(label->getSize()));
            // The label set by hand never gets a text area, so equality also requires that
            // areaWidth 300 and areaHeight 200 do not end up as the renderer's dimensions.
            EXPECT_TRUE(rendererOf(byHand)->getDimensions().equals(rendererOf(label)->getDimensions()));
            // Two empty labels would pass the comparisons above, so this makes sure that some text
            // was really rendered.
            EXPECT_GT(label->getContentSize().width, 0.0f);
        }
    }
}

// The name shows that the common keys were read; the title shows that the text key was not taken
// for the button's caption.
TEST_F(LabelReaderTest, AWidgetOfAnotherClassGetsTheCommonKeysOnly) {
    const FixtureValue model = FixtureValue::object().set("name", str("title")).set("text", str("Hi"));
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        ui::Button* button = ui::Button::create();
        readertest::readInto(LabelReader::getInstance(), button, model, binary);
        EXPECT_EQ(std::string("title"), button->getName());
        EXPECT_EQ(std::string(), button->getTitleText());
    }
}

}  // namespace
