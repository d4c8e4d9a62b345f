/*
 * Reads option models into new text fields through the shared TextFieldReader and compares what
 * the fields' getters answer. The first test takes a fresh field's own values as a baseline, then
 * runs a table of cases in the JSON or the binary form. The two forms differ in what a missing key
 * does: JSON puts the reader's default text, place holder, font and size in, while binary leaves
 * the field as it was created. The second test hands the same reader a label and expects the
 * common keys alone to reach it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/TextField.h"
#include "extensions/gui/widgets/UIWKTextField.h"
#include "extensions/reader/widgetreaders/TextFieldReader.h"
#include "tests/extensions/reader/widgetreaders/ReaderTestSupport.h"
#include "tests/support/DirectorTestEnv.h"

using namespace wick;
using editorfixtures::num;
using editorfixtures::str;
using readertest::FixtureValue;
using readertest::flag;
using wick::extension::TextFieldReader;

namespace {

using TextFieldReaderTest = DirectorTestEnv;

TEST_F(TextFieldReaderTest, OptionsInBothForms) {
    // This field is never read into, so its getters give the baseline for the cases that expect
    // the field's own values.
    ui::TextField* fresh = ui::TextField::create();
    const std::string ownPlaceHolder = fresh->getPlaceHolder();
    const std::string ownText = fresh->getText();
    const float ownFontSize = fresh->getTextFieldRenderer()->getFontSize();
    const std::string ownFont = fresh->getTextFieldRenderer()->getFontName();
    const WKSize ownTouch = fresh->getTouchSize();
    // Null, 0 and negative entries are markers that select the baseline, so a case cannot expect a
    // font size of 0 or a negative touch size as a real result.
    struct Case {
        const char* what;
        FixtureValue model;
        bool binary;
        const char* placeHolder;  // null: the field's own (for every text below)
        const char* text;
        float fontSize;  // 0: the field's own
        const char* font;
        bool maxLengthOn;
        int maxLength;  // -1: the field's own
        bool passwordOn;
        WKSize touch;  // negative: the field's own
    };
    const WKSize own(-1, -1);
    // The limit cuts the text only while it is switched on. Switched on without a length in JSON,
    // it is 10, so the 15 letters "abcdefghijklmno" end as "abcdefghij". Stored as 4 but off,
    // getMaxLength() answers 4 and "abcdef" stays whole; switched on, the same text becomes
    // "abcd".
    const std::vector<Case> cases = {
        {"no text-field keys", FixtureValue::object(), false, "inputs words here", "Text Field", 20, "微软雅黑", false,
         -1, false, own},
        {"no text-field keys", FixtureValue::object(), true, nullptr, nullptr, 0, nullptr, false, -1, false, own},
        {"maximum length on without its key",
         FixtureValue::object().set("text", str("abcdefghijklmno")).set("maxLengthEnable", flag(true)), false,
         "inputs words here", "abcdefghij", 20, "微软雅黑", true, 10, false, own},
        {"maximum length stored but off",
         FixtureValue::object().set("text", str("abcdef")).set("maxLength", num(4)).set("maxLengthEnable", num(0)),
         true, nullptr, "abcdef", 0, nullptr, false, 4, false, own},
        {"maximum length on", FixtureValue::object().set("maxLengthEnable", num(1)).set("maxLength", num(4))
                                  .set("text", str("abcdef")),
         true, nullptr, "abcd", 0, nullptr, true, 4, false, own},
        {"one touch side leaves the touch size", FixtureValue::object().set("touchSizeWidth", num(40)), false,
         "inputs words here", "Text Field", 20, "微软雅黑", false, -1, false, own},
        {"touch size", FixtureValue::object().set("touchSizeWidth", num(40)).set("touchSizeHeight", num(30)), false,
         "inputs words here", "Text Field", 20, "微软雅黑", false, -1, false, WKSize(40, 30)},
        {"touch size side by side", FixtureValue::object().set("touchSizeWidth", num(40)).set("touchSizeHeight", num(30)),
         true, nullptr, nullptr, 0, nullptr, false, -1, false, WKSize(40, 30)},
        {"password with the default style", FixtureValue::object().set("passwordEnable", flag(true)), false,
         "inputs words here", "Text Field", 20, "微软雅黑", false, -1, true, own},
        {"every text", FixtureValue::object().set("placeHolder", str("name?")).set("text", str("Bo"))
                           .set("fontSize", num(16)).set("fontName", str("Marker Felt")),
         false, "name?", "Bo", 16, "Marker Felt", false, -1, false, own},
        {"every text", FixtureValue::object().set("placeHolder", str("name?")).set("text", str("Bo"))
                           .set("fontSize", num(16)).set("fontName", str("Marker Felt")),
         true, "name?", "Bo", 16, "Marker Felt", false, -1, false, own},
        {"mistyped values count as missing",
         FixtureValue::object().set("placeHolder", num(1)).set("fontSize", str("16")).set("touchSizeWidth", str("4"))
             .set("touchSizeHeight", num(3)).set("maxLengthEnable", str("true")),
         false, "inputs words here", "Text Field", 20, "微软雅黑", false, -1, false, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + readertest::formName(c.binary));
        // Each case gets a new field, since a binary read leaves values alone for missing keys and
        // would otherwise show those of the case before.
        ui::TextField* field = ui::TextField::create();
        readertest::readInto(TextFieldReader::getInstance(), field, c.model, c.binary);
        EXPECT_EQ(c.placeHolder ? std::string(c.placeHolder) : ownPlaceHolder, field->getPlaceHolder());
        EXPECT_EQ(c.text ? std::string(c.text) : ownText, field->getText());
        EXPECT_FLOAT_EQ(c.fontSize > 0 ? c.fontSize : ownFontSize, field->getTextFieldRenderer()->getFontSize());
        EXPECT_EQ(c.font ? std::string(c.font) : ownFont, field->getTextFieldRenderer()->getFontName());
        EXPECT_EQ(c.maxLengthOn, field->isMaxLengthEnabled());
        // The -1 cases skip this check: their length is left open, not compared with the baseline.
        if (c.maxLength >= 0) {
            EXPECT_EQ(c.maxLength, field->getMaxLength());
        }
        EXPECT_EQ(c.passwordOn, field->isPasswordEnabled());
        // No case stores a style text, so "*" is what a password field shows by default.
        if (c.passwordOn) {
            EXPECT_EQ(std::string("*"), field->getPasswordStyleText());
        }
        // The width alone decides between the baseline and the case's size. With only
        // touchSizeWidth 40 stored, both sides must stay the field's own; 40 by 30 is expected
        // only when both keys are numbers.
        const WKSize touch = c.touch.width < 0 ? ownTouch : c.touch;
        EXPECT_FLOAT_EQ(touch.width, field->getTouchSize().width);
        EXPECT_FLOAT_EQ(touch.height, field->getTouchSize().height);
    }
}

TEST_F(TextFieldReaderTest, AWidgetOfAnotherClassGetsTheCommonKeysOnly) {
    // One common key and one text-field key: the tag must arrive, and the text must not, although
    // a label has a text of its own that could be set.
    const FixtureValue model = FixtureValue::object().set("tag", num(6)).set("text", str("Bo"));
    for (int binary = 0; binary < 2; ++binary) {
        ui::Label* label = ui::Label::create();
        // Taken before the read, so the check holds whatever text a new label starts with.
        const std::string before = label->getText();
        readertest::readInto(TextFieldReader::getInstance(), label, model, binary);
        EXPECT_EQ(6, label->getTag());
        EXPECT_EQ(before, label->getText());
    }
}

}  // namespace
