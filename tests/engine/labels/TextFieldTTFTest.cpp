#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/director/WKDirector.h"
#include "tests/support/SpriteTestEnv.h"
#include "engine/input/WKIMEDispatcher.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKModifiers.h"
#include "engine/labels/WKTextFieldTTF.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"

using namespace wick;

namespace {

const char kEuro[] = "\xE2\x82\xAC";      // three bytes
const char kEAcute[] = "\xC3\xA9";        // two bytes
const char kGrin[] = "\xF0\x9F\x98\x80";  // four bytes
const char kBullet[] = "\xE2\x80\xA2";

// Counts the textures the field's label installs: one per rendering.
class CountingField : public WKTextFieldTTF {
public:
    static CountingField* create(const char* placeholder) {
        CountingField* field = new CountingField();
        if (!field->initWithString("", "Helvetica", 20)) {
            delete field;
            return nullptr;
        }
        field->autorelease();
        field->setPlaceHolder(placeholder);
        field->renders = 0;
        return field;
    }
    void setTexture(WKTexture2D* texture) override {
        ++renders;
        WKTextFieldTTF::setTexture(texture);
    }
    // What the label shows (the placeholder, the text or bullets).
    std::string shown() { return WKLabelTTF::getString(); }
    int renders = 0;
};

// Records what the field asks and answers as told.
class Recorder : public WKTextFieldDelegate {
public:
    bool onTextFieldAttachWithIME(WKTextFieldTTF*) override {
        log.push_back("attach");
        return refuseAttach;
    }
    bool onTextFieldDetachWithIME(WKTextFieldTTF*) override {
        log.push_back("detach");
        return refuseDetach;
    }
    bool onTextFieldInsertText(WKTextFieldTTF*, const char* text, int len) override {
        const std::string piece(text, static_cast<size_t>(len));
        log.push_back("insert " + piece);
        return piece == "\n" ? refuseLineFeed : refuseInsert;
    }
    bool onTextFieldDeleteBackward(WKTextFieldTTF* sender, const char* text, int len) override {
        log.push_back("delete " + std::string(text, static_cast<size_t>(len)));
        // The deleted bytes are the end of the field's own text.
        const std::string whole = sender->getString();
        pointsIntoText = text == sender->getString() + whole.size() - static_cast<size_t>(len);
        return refuseDelete;
    }
    bool onDraw(WKTextFieldTTF*) override { return drawsItself; }

    bool refuseAttach = false, refuseDetach = false, refuseInsert = false, refuseLineFeed = false,
         refuseDelete = false, drawsItself = false, pointsIntoText = false;
    std::vector<std::string> log;
};

WKIMEDispatcher* dispatcher() { return WKIMEDispatcher::sharedDispatcher(); }
bool isAttached(WKTextFieldTTF* field) { return dispatcher()->getAttachedDelegate() == field; }

// Ink of the framebuffer, for colour checks: how many pixels match.
long countPixels(HeadlessGLHost* host, bool (*match)(const uint8_t*)) {
    const int w = host->width(), h = host->height();
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    long n = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        n += match(&px[i]) ? 1 : 0;
    }
    return n;
}
bool anyInk(const uint8_t* p) { return p[0] > 40 || p[1] > 40 || p[2] > 40; }
bool redInk(const uint8_t* p) { return p[0] > 200 && p[1] < 30 && p[2] < 30; }
bool whiteInk(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
bool greenInk(const uint8_t* p) { return p[1] > 200 && p[0] < 30 && p[2] < 30; }
bool notRedInk(const uint8_t* p) { return p[1] > 40 || p[2] > 40; }
bool notGreenInk(const uint8_t* p) { return p[0] > 40 || p[2] > 40; }

using TextFieldTTF = SpriteGLTest;

// The platform view on the shared headless host, held by the director, so
// that attaching and detaching really switch its keyboard.
class TextFieldKeyboard : public SpriteGLTest {
protected:
    void SetUp() override {
        WK_REQUIRE_GL(glHost);
        view = EAGLView::create(glHost, nullptr);
        ASSERT_NE(view, nullptr);
        WKDirector::sharedDirector()->setOpenGLView(WKEGLView::sharedOpenGLView());
        SpriteGLTest::SetUp();
    }
    void TearDown() override {
        SpriteGLTest::TearDown();
        WKDirector* director = WKDirector::sharedDirector();
        director->end();
        director->mainLoop();
        view.reset();
        if (HeadlessGLHost* glHost = wkTestGLHost()) {
            glBindFramebuffer(GL_FRAMEBUFFER, glHost->defaultFramebuffer());
        }
    }
    std::unique_ptr<EAGLView> view;
};

}  // namespace

TEST_F(TextFieldTTF, StartsEmptyRegisteredAndShowingThePlaceholder) {
    WKTextFieldTTF* field = new WKTextFieldTTF();
    EXPECT_TRUE(dispatcher()->isRegistered(field));
    ASSERT_TRUE(field->initWithString("", "Helvetica", 20));
    EXPECT_EQ(field->getDelegate(), nullptr);
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_STREQ(field->getString(), "");
    EXPECT_STREQ(field->getContentText(), "");
    EXPECT_STREQ(field->getPlaceHolder(), "");
    EXPECT_TRUE(wkc3BEqual(field->getPlaceHolderColor(), wkc3(127, 127, 127)));
    EXPECT_FALSE(field->isSecureTextEntry());

    field->setPlaceHolder("Your name");
    EXPECT_STREQ(field->WKLabelTTF::getString(), "Your name");
    EXPECT_GT(field->getContentSize().width, 0.0f);
    EXPECT_STREQ(field->getString(), "");  // never the placeholder

    field->release();
    EXPECT_FALSE(dispatcher()->isRegistered(field));

    WKTextFieldTTF* made = WKTextFieldTTF::create("Name", "Helvetica", 16);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getPlaceHolder(), "Name");
    EXPECT_STREQ(made->WKLabelTTF::getString(), "Name");
    EXPECT_EQ(WKTextFieldTTF::create("Name", WKSize(50, 20), 7, "Helvetica", 16), nullptr);

    // A text given to the label's init is the field's input text.
    WKTextFieldTTF* filled = new WKTextFieldTTF();
    ASSERT_TRUE(filled->initWithString("Hi", "Helvetica", 16));
    EXPECT_STREQ(filled->getString(), "Hi");
    EXPECT_EQ(filled->getCharCount(), 2);
    filled->release();
}

// Deleting backwards takes what a reader sees as one character: a letter
// with its combining marks, a Devanagari syllable with its signs, an emoji
// sequence joined by zero-width joiners.
TEST_F(TextFieldTTF, DeletesWholeGraphemeClusters) {
    struct Case {
        const char* what;
        std::string typed;
        std::string left;
    };
    const Case cases[] = {
        {"e with a combining acute", "ne\xcc\x81", "n"},
        {"two marks on one letter", "xa\xcc\x81\xcc\x88", "x"},
        {"ki with anusvara", "a\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\x82", "a"},
        {"woman, joiner, laptop", "b\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", "b"},
        {"plain letters one at a time", "abc", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingField* field = CountingField::create("Name");
        ASSERT_NE(field, nullptr);
        field->insertText(c.typed.c_str(), static_cast<int>(c.typed.size()));
        field->deleteBackward();
        EXPECT_EQ(field->getString(), c.left);
    }
}

// Characters go in and come out whole, whatever their length in bytes; the
// label renders once per change.
TEST_F(TextFieldTTF, TypesAndDeletesWholeUTF8Characters) {
    CountingField* field = CountingField::create("Name");
    ASSERT_NE(field, nullptr);
    field->insertText("ab", 2);
    field->insertText(kEuro, 3);
    EXPECT_EQ(field->getString(), std::string("ab") + kEuro);
    EXPECT_EQ(field->getCharCount(), 3);
    EXPECT_EQ(field->shown(), std::string("ab") + kEuro);
    EXPECT_EQ(field->renders, 2);
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_EQ(field->getCharCount(), 2);
    EXPECT_EQ(field->renders, 3);

    // One, two, three and four bytes, taken off from the end.
    field->setString((std::string("a") + kEAcute + kEuro + kGrin).c_str());
    EXPECT_EQ(field->getCharCount(), 4);
    const std::string left[] = {std::string("a") + kEAcute + kEuro, std::string("a") + kEAcute, "a", ""};
    for (int i = 0; i < 4; ++i) {
        field->deleteBackward();
        EXPECT_EQ(field->getString(), left[i]) << i;
        EXPECT_EQ(field->getCharCount(), 3 - i) << i;
    }
    EXPECT_EQ(field->shown(), "Name");
    const int renders = field->renders;
    field->deleteBackward();  // nothing left to delete
    EXPECT_EQ(field->renders, renders);

    // Stray continuation bytes: each is one character, as its replacement
    // glyph is drawn; deletion takes one at a time and stops at the start.
    field->setString("\x80\x80");
    EXPECT_EQ(field->getCharCount(), 2);
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "\x80");
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "");

    // Lengths are bytes; no byte past the text's terminator is read.
    field->insertText("xyz", 2);
    EXPECT_STREQ(field->getString(), "xy");
    field->insertText("q", 40);
    EXPECT_STREQ(field->getString(), "xyq");
    field->insertText(nullptr, 3);
    field->insertText("w", 0);
    field->insertText("w", -1);
    EXPECT_STREQ(field->getString(), "xyq");
}

TEST_F(TextFieldTTF, ALineFeedEndsTheInput) {
    CountingField* field = CountingField::create("Name");
    ASSERT_NE(field, nullptr);
    Recorder recorder;

    struct Case {
        const char* what;
        const char* typed;
        bool withDelegate, refuseText, refuseLineFeed;
        const char* text;
        std::vector<std::string> log;
        bool staysAttached;
    };
    const Case cases[] = {
        {"text, line feed and more, alone", "abc\ndef", false, false, false, "abc", {}, false},
        {"a lone line feed, alone", "\n", false, false, false, "", {}, false},
        {"text, line feed and more, delegate", "abc\ndef", true, false, false, "abc", {"insert abc", "insert \n"}, false},
        {"a lone line feed, delegate", "\n", true, false, false, "", {"insert \n"}, false},
        {"text refused", "abc\ndef", true, true, false, "", {"insert abc"}, true},
        {"line feed taken by the delegate", "abc\n", true, false, true, "abc", {"insert abc", "insert \n"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field->setString("");
        recorder.log.clear();
        recorder.refuseInsert = c.refuseText;
        recorder.refuseLineFeed = c.refuseLineFeed;
        field->setDelegate(c.withDelegate ? &recorder : nullptr);
        ASSERT_TRUE(field->attachWithIME());
        recorder.log.clear();

        dispatcher()->dispatchInsertText(c.typed, static_cast<int>(std::string(c.typed).size()));
        EXPECT_STREQ(field->getString(), c.text);
        EXPECT_EQ(field->shown(), *c.text ? c.text : "Name");
        std::vector<std::string> log = recorder.log;
        if (!c.staysAttached && c.withDelegate) {
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back(), "detach");
            log.pop_back();
        }
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(isAttached(field), c.staysAttached);
        field->detachWithIME();
    }
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTTF, TheDelegateMayRefuseEachStep) {
    CountingField* field = CountingField::create("Name");
    ASSERT_NE(field, nullptr);
    Recorder recorder;
    field->setDelegate(&recorder);
    EXPECT_EQ(field->getDelegate(), &recorder);

    recorder.refuseAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(isAttached(field));
    recorder.refuseAttach = false;
    EXPECT_TRUE(field->attachWithIME());
    recorder.refuseDetach = true;
    EXPECT_FALSE(field->detachWithIME());
    EXPECT_TRUE(isAttached(field));
    recorder.refuseDetach = false;

    field->insertText((std::string("ab") + kEuro).c_str(), 5);
    recorder.refuseInsert = true;
    const int renders = field->renders;
    field->insertText("zz", 2);
    EXPECT_EQ(field->getString(), std::string("ab") + kEuro);
    recorder.refuseDelete = true;
    recorder.log.clear();
    field->deleteBackward();
    EXPECT_EQ(recorder.log, std::vector<std::string>{std::string("delete ") + kEuro});
    EXPECT_TRUE(recorder.pointsIntoText);
    EXPECT_EQ(field->getString(), std::string("ab") + kEuro);
    EXPECT_EQ(field->getCharCount(), 3);
    EXPECT_EQ(field->renders, renders);

    recorder.refuseDelete = false;
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_TRUE(field->detachWithIME());
    EXPECT_FALSE(isAttached(field));
    field->setDelegate(nullptr);
}

// A delegate may drop the last reference to the field while it is asked;
// the field finishes the insertion before it goes.
TEST_F(TextFieldTTF, ADelegateMayReleaseTheFieldWhileAsked) {
    class Remover : public WKTextFieldDelegate {
    public:
        bool onTextFieldInsertText(WKTextFieldTTF* sender, const char*, int) override {
            sender->removeFromParent();
            return false;
        }
    } remover;
    WKNode* parent = WKNode::create();
    WKTextFieldTTF* field = new WKTextFieldTTF();
    ASSERT_TRUE(field->initWithString("", "Helvetica", 16));
    parent->addChild(field);
    field->release();  // the parent holds the only reference
    field->setDelegate(&remover);
    field->insertText("ab\n", 3);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// The placeholder is drawn in its own colour, the text in the node's; the
// node's colour is the same after drawing.
TEST_F(TextFieldTTF, PlaceholderDrawsInItsColourWhileEmpty) {
    WKTextFieldTTF* field = WKTextFieldTTF::create("Name", "Helvetica", 24);
    ASSERT_NE(field, nullptr);
    field->setPosition(WKPoint(128, 128));
    field->setPlaceHolderColor(wkRED);
    field->setColor(wkGREEN);

    auto drawFresh = [&]() {
        clear();
        field->visit();
    };
    drawFresh();
    EXPECT_GT(countPixels(host, redInk), 30);
    EXPECT_EQ(countPixels(host, notRedInk), 0);
    EXPECT_TRUE(wkc3BEqual(field->getColor(), wkGREEN));

    field->insertText("Wi", 2);
    drawFresh();
    EXPECT_GT(countPixels(host, greenInk), 30);
    EXPECT_EQ(countPixels(host, notGreenInk), 0);

    field->deleteBackward();
    field->deleteBackward();
    EXPECT_STREQ(field->WKLabelTTF::getString(), "Name");
    drawFresh();
    EXPECT_GT(countPixels(host, redInk), 30);
    EXPECT_TRUE(wkc3BEqual(field->getColor(), wkGREEN));

    // A delegate that draws the field leaves nothing for the field to draw.
    Recorder recorder;
    recorder.drawsItself = true;
    field->setDelegate(&recorder);
    const unsigned int draws = g_uNumberOfDraws;
    drawFresh();
    EXPECT_EQ(g_uNumberOfDraws, draws);
    EXPECT_EQ(countPixels(host, anyInk), 0);
    field->setDelegate(nullptr);

    field->setColor(wkWHITE);
    field->setString("Wick");
    drawFresh();
    EXPECT_GT(countPixels(host, whiteInk), 30);
}

TEST_F(TextFieldTTF, SecureEntryShowsOneBulletPerCharacter) {
    CountingField* field = CountingField::create("Password");
    ASSERT_NE(field, nullptr);
    field->setString(kEAcute);
    field->setSecureTextEntry(true);
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_EQ(field->shown(), kBullet);
    EXPECT_EQ(field->getString(), std::string(kEAcute));
    field->insertText((std::string("b") + kEuro).c_str(), 4);
    EXPECT_EQ(field->shown(), std::string(kBullet) + kBullet + kBullet);
    EXPECT_EQ(field->getCharCount(), 3);
    field->deleteBackward();
    EXPECT_EQ(field->shown(), std::string(kBullet) + kBullet);

    const int renders = field->renders;
    field->setSecureTextEntry(true);  // unchanged: nothing happens
    EXPECT_EQ(field->renders, renders);
    field->setSecureTextEntry(false);
    EXPECT_EQ(field->shown(), std::string(kEAcute) + "b");
    EXPECT_EQ(field->getString(), std::string(kEAcute) + "b");
}

TEST_F(TextFieldTTF, SetStringAndPlaceholderDecideWhatShows) {
    CountingField* field = CountingField::create("Name");
    ASSERT_NE(field, nullptr);
    field->setString("Tumble");
    EXPECT_EQ(field->shown(), "Tumble");
    EXPECT_EQ(field->getCharCount(), 6);

    // A new placeholder waits while there is text.
    int renders = field->renders;
    field->setPlaceHolder("Who?");
    EXPECT_EQ(field->renders, renders);
    EXPECT_EQ(field->shown(), "Tumble");

    // Its own text given back changes nothing and reads no freed memory.
    field->setString(field->getString());
    EXPECT_STREQ(field->getString(), "Tumble");
    EXPECT_EQ(field->renders, renders);

    field->setString(nullptr);
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_EQ(field->shown(), "Who?");

    field->setPlaceHolder(nullptr);
    EXPECT_STREQ(field->getPlaceHolder(), "");
    EXPECT_EQ(field->shown(), "");
    EXPECT_TRUE(field->getContentSize().equals(WKSizeZero));
}

// Attaching opens the platform view's keyboard and detaching closes it;
// typed text reaches the field through the view and the dispatcher.
TEST_F(TextFieldKeyboard, AttachingOpensAndDetachingClosesTheKeyboard) {
    WKTextFieldTTF* field = WKTextFieldTTF::create("Name", "Helvetica", 20);
    ASSERT_NE(field, nullptr);
    Recorder recorder;
    field->setDelegate(&recorder);

    recorder.refuseAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(view->isKeyboardShown());

    recorder.refuseAttach = false;
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(isAttached(field));
    EXPECT_TRUE(view->isKeyboardShown());

    view->insertText("ab", 2);
    view->insertText(kEuro, 3);
    view->deleteBackward();
    EXPECT_STREQ(field->getString(), "ab");

    recorder.refuseDetach = true;
    EXPECT_FALSE(field->detachWithIME());
    EXPECT_TRUE(view->isKeyboardShown());
    recorder.refuseDetach = false;
    EXPECT_TRUE(field->detachWithIME());
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_FALSE(isAttached(field));

    // A line feed typed on the keyboard ends the input and closes it.
    ASSERT_TRUE(field->attachWithIME());
    view->insertText("c\n", 2);
    EXPECT_STREQ(field->getString(), "abc");
    EXPECT_FALSE(isAttached(field));
    EXPECT_FALSE(view->isKeyboardShown());
    field->setDelegate(nullptr);
}

// A field that goes away while attached does not leave the keyboard open
// (which would keep every touch from the engine).
TEST_F(TextFieldKeyboard, DestroyingTheAttachedFieldClosesTheKeyboard) {
    WKTextFieldTTF* field = new WKTextFieldTTF();
    ASSERT_TRUE(field->initWithString("", "Helvetica", 20));
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(view->isKeyboardShown());
    field->release();
    EXPECT_EQ(dispatcher()->getAttachedDelegate(), nullptr);
    EXPECT_FALSE(view->isKeyboardShown());
    view->insertText("x", 1);  // nobody to receive it: dropped
}

// Typing goes in and deleting takes the character before the caret, a
// letter with its mark as one.
TEST_F(TextFieldTTF, TypesAndDeletesAtTheCaret) {
    WKTextFieldTTF* field = WKTextFieldTTF::create("Name", "DejaVu Sans", 24);
    ASSERT_NE(field, nullptr);
    field->setString("e\xcc\x81x");  // e, combining acute, x
    EXPECT_EQ(field->getCaretOffset(), 4u);
    field->moveCaret(-1);
    EXPECT_EQ(field->getCaretOffset(), 3u);
    field->insertText("y", 1);
    EXPECT_STREQ(field->getString(), "e\xcc\x81yx");
    EXPECT_EQ(field->getCaretOffset(), 4u);
    field->moveCaret(-1);
    field->deleteBackward();  // the e with its accent
    EXPECT_STREQ(field->getString(), "yx");
    EXPECT_EQ(field->getCaretOffset(), 0u);
    field->deleteBackward();  // nothing before the caret
    EXPECT_STREQ(field->getString(), "yx");
    field->moveCaret(-1);  // at the left end it stays
    EXPECT_EQ(field->getCaretOffset(), 0u);
}

// Attached, the field draws its caret, a line at the caret's place, and
// moving it right through a right-to-left paragraph moves the line right.
TEST_F(TextFieldTTF, TheCaretIsDrawnWhereItStands) {
    WKTextFieldTTF* field = WKTextFieldTTF::create("", "DejaVu Sans", 24);
    ASSERT_NE(field, nullptr);
    field->setString("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 abc");  // seen: "abc", a space, the Arabic word
    field->setAnchorPoint(WKPointZero);
    field->setPosition(WKPoint(20, 100));
    const int w = host->width(), h = host->height();
    auto frame = [&]() {
        clear();
        field->visit();
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    const std::vector<uint8_t> without = frame();
    ASSERT_TRUE(field->attachWithIME());
    // The columns the caret changed, left and right, and how many pixels.
    auto caretColumns = [&](int* left, int* right) {
        const std::vector<uint8_t> with = frame();
        *left = w;
        *right = -1;
        int changed = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = (static_cast<size_t>(y) * w + x) * 4;
                if (std::abs(with[i] - without[i]) > 100) {
                    *left = std::min(*left, x);
                    *right = std::max(*right, x);
                    ++changed;
                }
            }
        }
        return changed;
    };
    float lastX = -1;
    // From the text's end (after "c") one step right, past the space, then
    // to the left end, before "a".
    const int steps[] = {0, 1, -1, -1, -1, -1};
    for (int step : steps) {
        field->moveCaret(step);
        const float x = 20 + field->getCaretX();
        int left = 0, right = 0;
        const int changed = caretColumns(&left, &right);
        SCOPED_TRACE("caret at offset " + std::to_string(field->getCaretOffset()) + ", x " + std::to_string(x));
        EXPECT_GE(changed, 12);
        EXPECT_GE(left, static_cast<int>(x) - 2);
        EXPECT_LE(right, static_cast<int>(x) + 1);
        if (step > 0) {
            EXPECT_GT(x, lastX + 3);
        } else if (step < 0) {
            EXPECT_LT(x, lastX);
        }
        lastX = x;
    }
    EXPECT_EQ(field->getCaretOffset(), 9u);  // before "a", at the left end
    EXPECT_NEAR(field->getCaretX(), 0.0f, 0.5f);
    field->detachWithIME();
    int left = 0, right = 0;
    EXPECT_EQ(caretColumns(&left, &right), 0);  // detached, no caret
}

// While the field has the keyboard the arrow keys move its caret, held
// ones too.
TEST_F(TextFieldKeyboard, TheArrowKeysMoveTheCaret) {
    WKTextFieldTTF* field = WKTextFieldTTF::create("Name", "DejaVu Sans", 20);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->attachWithIME());
    view->insertText("e\xcc\x81x", 4);
    auto press = [this](int code, bool repeat) {
        HostEvent key;
        key.type = HostEvent::kKeyDown;
        key.code = code;
        key.repeat = repeat;
        view->handle(key);
    };
    press(kWKKeyLeft, false);
    EXPECT_EQ(field->getCaretOffset(), 3u);
    press(kWKKeyLeft, true);  // over the e and its accent at once
    EXPECT_EQ(field->getCaretOffset(), 0u);
    press(kWKKeyRight, false);
    EXPECT_EQ(field->getCaretOffset(), 3u);
    view->insertText("y", 1);
    EXPECT_STREQ(field->getString(), "e\xcc\x81yx");
    field->detachWithIME();
    press(kWKKeyRight, false);  // detached: a key like the others
    EXPECT_EQ(field->getCaretOffset(), 4u);
}

// Typing replaces the selection and deleting takes it; a plain move puts the
// caret on the selection's edge on that side as seen, which in a
// right-to-left paragraph is its logical start on the right; offsets set
// inside a character are taken back to its start.
TEST_F(TextFieldTTF, TheSelectionIsReplacedDeletedAndCollapsedAsSeen) {
    WKTextFieldTTF* field = WKTextFieldTTF::create("", "DejaVu Sans", 24);
    ASSERT_NE(field, nullptr);
    field->setString("ab e\xcc\x81x");
    field->setSelection(1, 5);  // 5 is inside the e with its accent
    EXPECT_EQ(field->getSelectionStart(), 1u);
    EXPECT_EQ(field->getSelectionEnd(), 3u);
    EXPECT_EQ(field->getSelectedText(), "b ");
    field->insertText("ZZ", 2);
    EXPECT_STREQ(field->getString(), "aZZe\xcc\x81x");
    EXPECT_EQ(field->getCaretOffset(), 3u);
    EXPECT_EQ(field->getSelectionStart(), field->getSelectionEnd());

    field->extendSelection(1);  // the e and its accent at once
    field->extendSelection(1);
    EXPECT_EQ(field->getSelectedText(), "e\xcc\x81x");
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "aZZ");
    EXPECT_EQ(field->getCaretOffset(), 3u);

    field->setString("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 abc");  // seen: abc, a space, the Arabic word
    EXPECT_EQ(field->getSelectionStart(), field->getSelectionEnd());  // setting the text selects nothing
    struct Case {
        int step;
        size_t caret;
    };
    // Seen and lam, drawn at the right end: their start, offset 0, is their
    // right edge.
    for (const Case& c : {Case{1, 0}, Case{-1, 4}}) {
        field->setSelection(0, 4);
        field->moveCaret(c.step);
        EXPECT_EQ(field->getCaretOffset(), c.caret) << c.step;
        EXPECT_EQ(field->getSelectedText(), "");
    }

    // Shown as bullets, the text is selected whole or not at all.
    field->setSecureTextEntry(true);
    field->setSelection(1, 9);
    EXPECT_EQ(field->getSelectedText(), "");
    field->setSelection(0, 12);
    field->insertText("pw", 2);
    EXPECT_STREQ(field->getString(), "pw");
}

// Attached, the field draws its selection behind the text, over the
// stretches of the line its characters stand on: a range across a change
// of direction in separate pieces. Detached, none is drawn.
TEST_F(TextFieldTTF, TheSelectionIsDrawnBehindTheTextWhereItsCharactersStand) {
    struct Case {
        const char* what;
        const char* text;
        size_t anchor, caret;
        size_t pieces;  // apart on the screen
    };
    const char* const ltr = "abc \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";
    const char* const rtl = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 abc";
    const Case cases[] = {
        {"one Latin word", ltr, 0, 3, 1},
        {"c, the space and the Arabic seen at the right end", ltr, 2, 6, 2},
        {"all of it, the caret at the start", ltr, 12, 0, 1},
        {"alef, meem, the space and a", rtl, 10, 4, 2},
    };
    WKTextFieldTTF* field = WKTextFieldTTF::create("", "DejaVu Sans", 24);
    ASSERT_NE(field, nullptr);
    field->setAnchorPoint(WKPointZero);
    field->setPosition(WKPoint(20, 100));
    ASSERT_TRUE(field->attachWithIME());
    const int w = host->width(), h = host->height();
    const int row0 = 100;
    // Per column of the field's band: is any pixel the selection's blue (no
    // ink over it), and is any the text's white (ink drawn over it).
    auto columns = [&](std::vector<bool>* blue, std::vector<bool>* white) {
        clear();
        field->visit();
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const int rows = static_cast<int>(field->getContentSize().height);
        blue->assign(static_cast<size_t>(w), false);
        white->assign(static_cast<size_t>(w), false);
        for (int y = row0; y < row0 + rows && y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                if (p[2] > 100 && p[0] < 60 && p[1] < 100) (*blue)[x] = true;
                if (p[0] > 230 && p[1] > 230 && p[2] > 230) (*white)[x] = true;
            }
        }
    };
    std::vector<bool> blue, white;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field->setString(c.text);
        field->setSelection(c.anchor, c.caret);
        const std::vector<WKSelectionSpan> spans = field->getSelectionSpans();
        ASSERT_FALSE(spans.empty());
        columns(&blue, &white);
        // Every column is blue inside a span and not outside one, but for
        // a pixel at each edge and the caret's line.
        const float caretX = 20 + field->getCaretX();
        int wrong = 0, selected = 0, whiteInside = 0;
        for (int x = 0; x < w; ++x) {
            const float centre = static_cast<float>(x) + 0.5f;
            bool inside = false, edge = std::abs(centre - caretX) < 2.0f;
            for (const WKSelectionSpan& s : spans) {
                inside = inside || (centre > 20 + s.left && centre < 20 + s.right);
                edge = edge || std::abs(centre - 20 - s.left) < 1.5f || std::abs(centre - 20 - s.right) < 1.5f;
            }
            if (edge) continue;
            wrong += blue[x] != inside ? 1 : 0;
            selected += inside ? 1 : 0;
            whiteInside += inside && white[x] ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(selected, 10);
        EXPECT_GT(whiteInside, 3);  // the text over the selection, not under it
        // The blue stretches apart on the screen.
        size_t pieces = 0;
        for (int x = 0; x < w; ++x) pieces += blue[x] && (x == 0 || !blue[x - 1]) ? 1 : 0;
        EXPECT_EQ(pieces, c.pieces);
    }
    field->detachWithIME();
    columns(&blue, &white);
    EXPECT_EQ(std::count(blue.begin(), blue.end(), true), 0);
}

// Shift with the arrow keys stretches the selection from the caret, through
// the view as the window delivers keys; without Shift they collapse it.
TEST_F(TextFieldKeyboard, ShiftWithTheArrowKeysSelects) {
    WKTextFieldTTF* field = WKTextFieldTTF::create("Name", "DejaVu Sans", 20);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->attachWithIME());
    view->insertText("abe\xcc\x81", 5);
    auto press = [this](int modifiers, int code) {
        view->handle(HostEvent::modifiers(modifiers));
        view->handle(HostEvent::keyDown(code));
    };
    press(kWKModifierShift, kWKKeyLeft);  // over the e and its accent at once
    EXPECT_EQ(field->getSelectedText(), "e\xcc\x81");
    press(kWKModifierShift, kWKKeyLeft);
    EXPECT_EQ(field->getSelectedText(), "be\xcc\x81");
    EXPECT_EQ(field->getCaretOffset(), 1u);
    press(0, kWKKeyRight);  // to the selection's right edge
    EXPECT_EQ(field->getCaretOffset(), 5u);
    EXPECT_EQ(field->getSelectedText(), "");
    press(kWKModifierShift, kWKKeyLeft);
    view->deleteBackward();
    EXPECT_STREQ(field->getString(), "ab");
    press(kWKModifierShift | kWKModifierControl, kWKKeyLeft);
    view->insertText("X", 1);
    EXPECT_STREQ(field->getString(), "aX");
    field->detachWithIME();
}
