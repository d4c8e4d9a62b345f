#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/input/WKIMEDispatcher.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKModifiers.h"
#include "engine/platform/linux/EAGLView.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/TextField.h"
#include "extensions/gui/widgets/UIWKTextField.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

typedef std::vector<std::string> Log;

const char* const kEventNames[] = {"attach", "detach", "insert", "delete"};

class FieldEvents : public WKObject {
public:
    void onEvent(WKObject*, int type) { log.push_back(kEventNames[type]); }
    Log log;
};

// What the label shows (the mask in password mode), not the input text.
std::string shown(TextField* field) { return field->getTextFieldRenderer()->WKLabelTTF::getString(); }

class TextFieldTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        events = new FieldEvents();
    }
    void TearDown() override {
        GuiTestEnv::TearDown();
        events->release();
    }

    // A field in the group at (128, 128), listened to.
    TextField* placed() {
        TextField* field = TextField::create();
        field->setFontSize(30);
        field->setPosition(WKPoint(128, 128));
        field->setTextFieldEventListener(events, widgetevent_selector(FieldEvents::onEvent));
        group->addWidget(field);
        frame();
        return field;
    }

    // Text as the window delivers it: through the platform view and the
    // input-method dispatcher to the attached field.
    static void type(const char* text) {
        EAGLView::sharedEGLView()->insertText(text, static_cast<int>(std::strlen(text)));
    }
    static void backspace() { EAGLView::sharedEGLView()->deleteBackward(); }

    FieldEvents* events = nullptr;
};

}  // namespace

TEST_F(TextFieldTest, ANewFieldShowsItsPlaceholder) {
    TextField* field = TextField::create();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getDescription(), "TextField");
    EXPECT_TRUE(field->isTouchEnabled());
    EXPECT_STREQ(field->getPlaceHolder(), "input words here");
    EXPECT_STREQ(field->getTextFieldRenderer()->getFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(field->getTextFieldRenderer()->getFontSize(), 20);
    EXPECT_EQ(shown(field), "input words here");
    EXPECT_STREQ(field->getText(), "");
    EXPECT_GT(field->getSize().width, 0);
}

// A touch on the field opens the keyboard; typed text, deletions and a
// line feed come through the platform view and reach the listener on the
// next frame, one event of a kind per frame.
TEST_F(TextFieldTest, TheKeyboardFeedsTheFieldAndTheListenerHearsItOncePerFrame) {
    TextField* field = placed();
    touch('b', 128, 128);
    touch('e', 128, 128);
    EXPECT_TRUE(EAGLView::sharedEGLView()->isKeyboardShown());
    EXPECT_EQ(WKIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), field->getTextFieldRenderer());
    type("Wi");
    type("ck");
    frame();
    EXPECT_STREQ(field->getText(), "Wick");
    EXPECT_EQ(events->log, (Log{"attach", "insert"}));

    backspace();
    frame();
    EXPECT_STREQ(field->getText(), "Wic");
    // A lone line feed inserts nothing and closes the keyboard.
    type("\n");
    EXPECT_FALSE(EAGLView::sharedEGLView()->isKeyboardShown());
    EXPECT_FALSE(field->getInsertText());
    frame();
    EXPECT_STREQ(field->getText(), "Wic");
    EXPECT_EQ(events->log, (Log{"attach", "insert", "delete", "detach"}));
    // Closed: typing reaches nobody.
    type("x");
    EXPECT_STREQ(field->getText(), "Wic");
}

struct InsertCase {
    const char* name;
    const char* before;
    int maxLength;  // 0: no maximum
    const char* typed;
    const char* after;
    bool insertFlag;
};

// Typed or pasted text against the maximum length, in whole characters.
TEST_F(TextFieldTest, TypedTextStopsAtTheMaximumLength) {
    const InsertCase cases[] = {
        {"cut to fit", "abc", 5, "defg", "abcde", true},
        {"full", "abcde", 5, "f", "abcde", false},
        {"whole characters", "", 2, "\xC3\xA9\xC3\xA8\xC3\xA0", "\xC3\xA9\xC3\xA8", true},
        {"no maximum", "abc", 0, "defg", "abcdefg", true},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        group->clear();
        TextField* field = placed();
        field->setText(c.before);
        if (c.maxLength > 0) {
            field->setMaxLengthEnabled(true);
            field->setMaxLength(c.maxLength);
        }
        field->setInsertText(false);
        field->getTextFieldRenderer()->attachWithIME();
        type(c.typed);
        EXPECT_STREQ(field->getText(), c.after);
        EXPECT_EQ(field->getInsertText(), c.insertFlag);
        field->onDeselected();
    }
}

struct SetTextCase {
    const char* name;
    bool maxEnabled;
    const char* before;
    const char* text;
    const char* after;
};

TEST_F(TextFieldTest, SetTextReplacesTheTextCutToTheMaximumLength) {
    const SetTextCase cases[] = {
        {"cut", true, "", "abcdefghijk", "abcde"},
        {"no maximum", false, "", "abcdefghijk", "abcdefghijk"},
        {"shorter replaces longer", true, "vwxyz", "abc", "abc"},
    };
    for (const SetTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextField* field = TextField::create();
        field->setMaxLength(5);
        field->setText(c.before);
        field->setMaxLengthEnabled(c.maxEnabled);
        field->setText(c.text);
        EXPECT_STREQ(field->getText(), c.after);
    }
    // A maximum of 0 leaves nothing.
    TextField* field = TextField::create();
    field->setMaxLengthEnabled(true);
    field->setMaxLength(0);
    field->setText("abc");
    EXPECT_STREQ(field->getText(), "");
}

TEST_F(TextFieldTest, PasswordModeMasksWhatIsShownNotTheText) {
    TextField* field = placed();
    field->setPasswordEnabled(true);
    field->setText("abc");
    EXPECT_EQ(shown(field), "***");
    EXPECT_STREQ(field->getText(), "abc");
    field->getTextFieldRenderer()->attachWithIME();
    backspace();
    EXPECT_EQ(shown(field), "**");
    EXPECT_STREQ(field->getText(), "ab");
    type("xy");
    EXPECT_EQ(shown(field), "****");

    // Only one printable character other than the space is a mask.
    UIWKTextField* renderer = field->getTextFieldRenderer();
    for (const char* refused : {"##", " ", "", "\x7F"}) {
        renderer->setPasswordStyleText(refused);
        EXPECT_STREQ(renderer->getPasswordStyleText(), "*") << "'" << refused << "'";
    }
    field->setPasswordStyleText("#");
    EXPECT_EQ(shown(field), "####");
    // The widget keeps its copy of a refused style too.
    field->setPasswordStyleText("ab");
    EXPECT_STREQ(field->getPasswordStyleText(), "ab");
    EXPECT_EQ(shown(field), "####");
}

// Drawn: typed letters, their mask (shorter glyphs than capitals), and no
// more ink once the maximum is reached.
TEST_F(TextFieldTest, TypedTextIsDrawnMaskedAndStopsAtTheMaximum) {
    TextField* field = placed();
    UIWKTextField* renderer = field->getTextFieldRenderer();
    // The text's own ink: detached, the field draws no caret.
    auto textInk = [&]() {
        renderer->detachWithIME();
        frame();
        frame();
        const WKRect box = inkBox();
        renderer->attachWithIME();
        return box;
    };
    renderer->attachWithIME();
    type("HHHH");
    const WKRect letters = textInk();
    ASSERT_GT(letters.size.width, 20);
    EXPECT_NEAR(letters.origin.x + letters.size.width / 2, 128, 3);

    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    type("HHH");
    const WKRect capped = textInk();
    EXPECT_FLOAT_EQ(capped.size.width, letters.size.width);

    field->setPasswordEnabled(true);
    const WKRect masked = textInk();
    ASSERT_GT(masked.size.width, 10);
    EXPECT_LT(masked.size.height, letters.size.height);
    field->onDeselected();
}

TEST_F(TextFieldTest, WithoutAListenerTheUpdateStillClearsTheFlags) {
    TextField* field = placed();
    field->setTextFieldEventListener(nullptr, nullptr);
    field->getTextFieldRenderer()->attachWithIME();
    type("a");
    backspace();
    EXPECT_TRUE(field->getAttachWithIME());
    EXPECT_TRUE(field->getInsertText());
    EXPECT_TRUE(field->getDeleteBackward());
    frame();
    EXPECT_FALSE(field->getAttachWithIME());
    EXPECT_FALSE(field->getInsertText());
    EXPECT_FALSE(field->getDeleteBackward());
    field->onDeselected();
}

// The touch area replaces the widget's size in hit tests; deselecting, or
// leaving the running scene, closes the keyboard.
TEST_F(TextFieldTest, TheTouchAreaAndDeselection) {
    TextField* field = placed();
    const float halfHeight = field->getSize().height / 2;
    field->setTouchSize(WKSize(200, 200));
    field->setTouchAreaEnabled(true);
    touch('b', 128, 128 + halfHeight + 20);
    touch('e', 128, 128 + halfHeight + 20);
    EXPECT_TRUE(EAGLView::sharedEGLView()->isKeyboardShown());
    field->onDeselected();
    EXPECT_FALSE(EAGLView::sharedEGLView()->isKeyboardShown());

    field->setTouchAreaEnabled(false);
    touch('b', 128, 128 + halfHeight + 20);
    touch('e', 128, 128 + halfHeight + 20);
    EXPECT_FALSE(EAGLView::sharedEGLView()->isKeyboardShown());

    touch('b', 128, 128);
    touch('e', 128, 128);
    EXPECT_TRUE(EAGLView::sharedEGLView()->isKeyboardShown());
    field->removeFromParent();
    EXPECT_FALSE(EAGLView::sharedEGLView()->isKeyboardShown());
    EXPECT_EQ(WKIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
}

TEST_F(TextFieldTest, ACloneCopiesTextFontAndRules) {
    TextField* field = TextField::create();
    field->setText("secret");
    field->setPlaceHolder("name");
    field->setFontName("Sans");
    field->getTextFieldRenderer()->setFontSize(18.7f);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    field->setPasswordEnabled(true);
    field->setPasswordStyleText("#");
    TextField* copy = dynamic_cast<TextField*>(field->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getText(), "secr");
    EXPECT_STREQ(copy->getPlaceHolder(), "name");
    EXPECT_STREQ(copy->getTextFieldRenderer()->getFontName(), "Sans");
    EXPECT_FLOAT_EQ(copy->getTextFieldRenderer()->getFontSize(), 18);
    EXPECT_TRUE(copy->isMaxLengthEnabled());
    EXPECT_EQ(copy->getMaxLength(), 4);
    EXPECT_TRUE(copy->isPasswordEnabled());
    EXPECT_EQ(shown(copy), "####");
}

// As a label's: a size past what a text bitmap holds lays the text out in a
// box held to the label's bound, scaled up to the widget's size, instead
// of a bitmap of the widget's size.
TEST_F(TextFieldTest, ASizePastTheBitmapBoundLaysTheTextOutInABoxHeldToIt) {
    TextField* field = TextField::create();
    field->setText("Wick");
    field->ignoreContentAdaptWithSize(false);
    field->setSize(WKSize(8000, 300));
    UIWKTextField* renderer = field->getTextFieldRenderer();
    EXPECT_TRUE(renderer->getDimensions().equals(WKSize(Label::kMaxTextSide, 300)));
    ASSERT_NE(renderer->getTexture(), nullptr);
    EXPECT_EQ(renderer->getTexture()->getPixelsWide(), static_cast<unsigned int>(Label::kMaxTextSide));
    EXPECT_FLOAT_EQ(renderer->getScaleX(), 8000.0f / Label::kMaxTextSide);
    EXPECT_FLOAT_EQ(renderer->getScaleY(), 1.0f);
}

// The widget's field draws a caret where typed text goes, and the arrow
// keys from the window move it and, with Shift, select: the selection drawn
// behind the letter it takes, which typing then replaces.
TEST_F(TextFieldTest, TheCaretAndSelectionShowWhereTypedTextGoes) {
    TextField* field = placed();
    UIWKTextField* renderer = field->getTextFieldRenderer();
    renderer->attachWithIME();
    type("HHHH");
    auto press = [](int modifiers, int code) {
        EAGLView::sharedEGLView()->handle(HostEvent::modifiers(modifiers));
        EAGLView::sharedEGLView()->handle(HostEvent::keyDown(code));
    };
    const float left = renderer->convertToWorldSpace(WKPointZero).x;
    const int bottom = static_cast<int>(renderer->convertToWorldSpace(WKPointZero).y);
    const int height = static_cast<int>(renderer->getContentSize().height);
    // Columns of the field's band: the tallest stretch of white in each,
    // and whether any pixel is the selection's blue.
    auto columns = [&](std::vector<int>* tallest, std::vector<bool>* blue) {
        frame();
        frame();
        tallest->assign(kSize, 0);
        blue->assign(kSize, false);
        for (int x = 0; x < kSize; ++x) {
            int run = 0;
            for (int y = std::max(0, bottom); y < std::min(kSize, bottom + height); ++y) {
                const uint32_t p = pixel(x, y);
                const int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 0xFF),
                          b = static_cast<int>((p >> 8) & 0xFF);
                run = r > 100 && g > 100 && b > 100 ? run + 1 : 0;
                (*tallest)[x] = std::max((*tallest)[x], run);
                if (b > 100 && r < 60 && g < 100) (*blue)[x] = true;
            }
        }
    };
    // The caret is the one column white for (nearly) the field's height: an
    // H's stems stop at the capitals' height.
    auto caretColumn = [&](const std::vector<int>& tallest) {
        int at = -1, count = 0;
        for (int x = 0; x < kSize; ++x) {
            if (tallest[x] >= height - 2) {
                at = at < 0 ? x : at;
                ++count;
            }
        }
        return count > 0 && count <= 2 ? at : -1;
    };
    std::vector<int> tallest;
    std::vector<bool> blue;
    columns(&tallest, &blue);
    const int end = caretColumn(tallest);
    EXPECT_NEAR(end, left + renderer->getCaretX(), 1.5f);
    EXPECT_GT(end, left + renderer->getContentSize().width - 4);  // after the last H

    press(0, kWKKeyLeft);
    columns(&tallest, &blue);
    const int before = caretColumn(tallest);
    EXPECT_NEAR(before, left + renderer->getCaretX(), 1.5f);
    EXPECT_LT(before, end - 10);  // one H to the left
    EXPECT_EQ(std::count(blue.begin(), blue.end(), true), 0);

    press(kWKModifierShift, kWKKeyLeft);
    columns(&tallest, &blue);
    const int selected = caretColumn(tallest);
    EXPECT_LT(selected, before - 10);
    // Blue from the caret to where it was: the third H, and nothing else.
    int inside = 0, outside = 0;
    for (int x = 0; x < kSize; ++x) {
        if (!blue[x]) continue;
        (x > selected && x < before + 2 ? inside : outside) += 1;
    }
    EXPECT_GT(inside, before - selected - 4);
    EXPECT_EQ(outside, 0);

    type("x");
    EXPECT_STREQ(field->getText(), "HHxH");
    columns(&tallest, &blue);
    EXPECT_EQ(std::count(blue.begin(), blue.end(), true), 0);

    // Full at its maximum, the field takes as much as the selection frees
    // (setting the maximum put the caret at the end).
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    press(kWKModifierShift, kWKKeyLeft);
    type("yz");
    EXPECT_STREQ(field->getText(), "HHxy");
    field->onDeselected();
}
