#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/WKScriptEngineManager.h"
#include "engine/input/WKIMEDispatcher.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "engine/platform/linux/EAGLView.h"
#include "extensions/gui/editbox/CustomUITextField.h"
#include "extensions/gui/editbox/EditBoxImplIOS.h"
#include "extensions/gui/editbox/WKEditBox.h"
#include "extensions/gui/editbox/WKEditBoxImpl.h"
#include "extensions/gui/editbox/WKEditBoxListener.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::extension;

namespace {

typedef std::vector<std::string> Log;

// One log for everything a test's edit box, listener and script engine hear.
Log s_log;

class TestEditBox : public WKEditBox {
public:
    explicit TestEditBox(int handler) : m_handler(handler) {}
    int getScriptEditBoxHandler() override { return m_handler; }

private:
    int m_handler;
};

// An implementation whose text is the field's, as a platform edit box reads it.
class TestEditBoxImpl : public WKEditBoxImpl {
public:
    explicit TestEditBoxImpl(WKEditBox* box, int maxLength = -1) : WKEditBoxImpl(box), m_maxLength(maxLength) {}
    int getMaxLength() override { return m_maxLength; }
    void setText(const char* text) override { s_log.push_back(std::string("setText ") + text); }
    const char* getText() override {
        m_text = bridge ? bridge->getTextField()->getText() : std::string();
        return m_text.c_str();
    }
    void finishEditing() override { s_log.push_back("finish"); }

    EditBoxImplIOS* bridge = nullptr;

private:
    int m_maxLength;
    std::string m_text;
};

class TestListener : public WKEditBoxListener {
public:
    void onEditingBegan(WKEditBox*) override { s_log.push_back("began"); }
    void onEditingEnded(WKEditBox*) override { s_log.push_back("ended"); }
    void onTextChanged(WKEditBox*, const std::string& text) override { s_log.push_back("changed " + text); }
    void onReturn(WKEditBox*) override { s_log.push_back("return"); }
};

// A script engine that only hears named events.
class ScriptSpy : public WKScriptEngineProtocol {
public:
    void removeScriptObject(WKObject*) override {}
    void removeScriptHandler(int) override {}
    int executeNodeEvent(WKNode*, int) override { return 0; }
    int executeMenuItemEvent(WKMenuItem*) override { return 0; }
    int executeCallFuncEvent(WKAction*, WKObject*) override { return 0; }
    int executeSchedule(int, float, WKNode*) override { return 0; }
    int executeLayerTouchesEvent(WKLayer*, int, WKSet*) override { return 0; }
    int executeLayerTouchEvent(WKLayer*, int, WKTouch*) override { return 0; }
    int executeLayerKeypadEvent(WKLayer*, int) override { return 0; }
    int executeAccelerometerEvent(WKLayer*, WKAcceleration*) override { return 0; }
    int executeNamedEvent(int handler, const char* name, WKObject*, const char*) override {
        s_log.push_back("script " + std::to_string(handler) + " " + name);
        return 0;
    }
};

// Counts the keyboard's will-show notices.
class KeyboardWatcher : public WKIMEDelegate {
public:
    void keyboardWillShow(WKIMEKeyboardNotificationInfo&) override { ++willShow; }
    int willShow = 0;
};

class EditBoxBridgeTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        s_log.clear();
    }
    void TearDown() override {
        WKScriptEngineManager::sharedManager()->removeScriptEngine();
        HostMainQueue::drain();
        GuiTestEnv::TearDown();
    }

    // Typed as the window delivers it: queued, then pumped into the view.
    void type(const std::string& text) {
        hostEvents.push(HostEvent::insertText(text));
        pumpHostEvents();
    }

    static EAGLView* platformView() { return EAGLView::sharedEGLView(); }
};

}  // namespace

struct LengthCase {
    const char* name;
    int maxLength;
    const char* current;
    int location;
    int length;
    const char* replacement;
    bool allowed;
};

TEST_F(EditBoxBridgeTest, ChangesPastTheMaximumLengthAreRefusedWhole) {
    const LengthCase cases[] = {
        {"one more fits", 5, "abcd", 4, 0, "e", true},
        {"a paste of two does not", 5, "abcd", 4, 0, "ef", false},
        {"two for two", 5, "abcde", 1, 2, "xy", true},
        {"three for two", 5, "abcde", 1, 2, "xyz", false},
        {"no limit", -1, "abcde", 5, 0, "fghijkl", true},
        {"a character beyond the basic plane counts two", 5, "abcd", 4, 0, "\xF0\x9F\x98\x80", false},
        {"accented letters count one", 3, "\xC3\xA9", 1, 0, "\xC3\xA8\xC3\xA0", true},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditBoxImpl impl(nullptr, c.maxLength);
        EditBoxImplIOS* bridge = new EditBoxImplIOS(WKRect(0, 0, 100, 30), &impl);
        bridge->getTextField()->setText(c.current);
        EXPECT_EQ(bridge->textFieldShouldChangeCharactersInRange(bridge->getTextField(), c.location, c.length,
                                                                 c.replacement),
                  c.allowed);
        bridge->release();
    }

    // Typed: the refused text never reaches the field.
    TestEditBoxImpl impl(nullptr, 3);
    EditBoxImplIOS* bridge = new EditBoxImplIOS(WKRect(0, 0, 100, 30), &impl);
    bridge->openKeyboard();
    type("ab");
    type("cd");
    type("c");
    EXPECT_EQ(bridge->getTextField()->getText(), "abc");
    bridge->closeKeyboard();
    bridge->release();
}

// Opening the keyboard turns the window's text input on; typed text
// reaches the listener; Return ends the edit: "ended" then "return", the
// implementation's text handed back to it, then the end of editing.
TEST_F(EditBoxBridgeTest, ReturnEndsTheEditWithEndedThenReturn) {
    TestEditBox box(0);
    TestEditBoxImpl impl(&box);
    TestListener listener;
    impl.setDelegate(&listener);
    EditBoxImplIOS* bridge = new EditBoxImplIOS(WKRect(10, 10, 120, 30), &impl);
    impl.bridge = bridge;
    EXPECT_TRUE(bridge->getTextField()->isHidden());
    EXPECT_FLOAT_EQ(bridge->getTextField()->getFontSize(), 20);

    type("lost");  // no keyboard: the window drops it
    bridge->openKeyboard();
    EXPECT_TRUE(hostEvents.isTextInputActive());
    EXPECT_TRUE(platformView()->isKeyboardShown());
    EXPECT_TRUE(platformView()->containsTextEntry(bridge->getTextField()));
    EXPECT_TRUE(bridge->isEditState());
    type("Hi");
    type("\n");
    EXPECT_EQ(s_log, (Log{"began", "changed Hi", "setText Hi", "ended", "return", "finish"}));
    EXPECT_FALSE(bridge->isEditState());
    EXPECT_FALSE(hostEvents.isTextInputActive());
    EXPECT_FALSE(platformView()->isKeyboardShown());

    bridge->closeKeyboard();
    EXPECT_FALSE(platformView()->containsTextEntry(bridge->getTextField()));
    bridge->release();
}

// While the keyboard shows, a touch that begins goes to no widget: the
// field holding the keyboard gives it up instead.
TEST_F(EditBoxBridgeTest, ATouchWhileTheKeyboardShowsMakesTheFieldResign) {
    TestEditBox box(0);
    TestEditBoxImpl impl(&box);
    TestListener listener;
    impl.setDelegate(&listener);
    EditBoxImplIOS* bridge = new EditBoxImplIOS(WKRect(0, 0, 100, 30), &impl);
    bridge->openKeyboard();
    s_log.clear();
    platformView()->handle(HostEvent::touch(kHostTouchBegan, 3, 50, 50));
    EXPECT_EQ(s_log, (Log{"setText ", "ended", "return", "finish"}));
    EXPECT_FALSE(platformView()->isKeyboardShown());
    EXPECT_EQ(glView->getLiveTouchCount(), 0) << "the touch reached nobody";
    platformView()->handle(HostEvent::touch(kHostTouchEnded, 3, 50, 50));
    bridge->closeKeyboard();
    bridge->release();
}

// Without listener, implementation or script engine nothing is called, and
// the field still edits and ends.
TEST_F(EditBoxBridgeTest, MissingListenerImplementationOrScriptEngineAreSkipped) {
    EditBoxImplIOS* bare = new EditBoxImplIOS(WKRect(0, 0, 100, 30), nullptr);
    bare->openKeyboard();
    type("free text");
    EXPECT_EQ(bare->getTextField()->getText(), "free text");
    type("\n");
    EXPECT_FALSE(bare->isEditState());
    EXPECT_FALSE(platformView()->isKeyboardShown());
    bare->closeKeyboard();
    bare->release();

    // An implementation without listener or handler still gets its text
    // back and the end of editing.
    TestEditBox quiet(0);
    TestEditBoxImpl impl(&quiet);
    EditBoxImplIOS* bridge = new EditBoxImplIOS(WKRect(0, 0, 100, 30), &impl);
    impl.bridge = bridge;
    bridge->openKeyboard();
    type("ok\n");
    EXPECT_EQ(s_log, (Log{"setText ok", "finish"}));

    // A script handler with no script engine installed: skipped.
    s_log.clear();
    TestEditBox scripted(7);
    TestEditBoxImpl scriptedImpl(&scripted);
    TestListener listener;
    scriptedImpl.setDelegate(&listener);
    bridge->setEditBox(&scriptedImpl);
    scriptedImpl.bridge = bridge;
    bridge->openKeyboard();
    type("\n");
    EXPECT_EQ(s_log, (Log{"began", "setText ok", "ended", "return", "finish"}));

    // With one, it hears each event after the listener.
    s_log.clear();
    ScriptSpy spy;
    WKScriptEngineManager::sharedManager()->setScriptEngine(&spy);
    bridge->openKeyboard();
    type("!");
    type("\n");
    WKScriptEngineManager::sharedManager()->removeScriptEngine();
    EXPECT_EQ(s_log, (Log{"began", "script 7 began", "changed ok!", "script 7 changed", "setText ok!", "ended",
                          "return", "script 7 ended", "script 7 return", "finish"}));
    bridge->closeKeyboard();
    bridge->release();
}

// A second edit box that starts while the keyboard is up ends the first
// one's edit, and on the next pass of the main loop the view posts its
// keyboard notice once more.
TEST_F(EditBoxBridgeTest, AnotherEditBoxPostsTheKeyboardNoticeAgainOnTheNextPass) {
    KeyboardWatcher watcher;
    TestEditBox box(0);
    TestEditBoxImpl firstImpl(&box);
    TestListener listener;
    firstImpl.setDelegate(&listener);
    EditBoxImplIOS* first = new EditBoxImplIOS(WKRect(0, 0, 100, 30), &firstImpl);
    EditBoxImplIOS* second = new EditBoxImplIOS(WKRect(0, 40, 100, 30), nullptr);
    first->openKeyboard();
    EXPECT_EQ(watcher.willShow, 1);
    s_log.clear();
    second->openKeyboard();
    EXPECT_EQ(s_log, (Log{"setText ", "ended", "return", "finish"}));
    EXPECT_FALSE(first->isEditState());
    EXPECT_TRUE(second->isEditState());
    EXPECT_TRUE(platformView()->isKeyboardShown());
    EXPECT_EQ(watcher.willShow, 1);
    EXPECT_EQ(HostMainQueue::drain(), 1u);
    EXPECT_EQ(watcher.willShow, 2);
    EXPECT_EQ(WKIMEDispatcher::sharedDispatcher()->getAttachedDelegate(),
              static_cast<WKIMEDelegate*>(second->getTextField()));

    // A bridge let go while it edits ends its edit and leaves the view.
    CustomUITextField* field = second->getTextField();
    second->release();
    EXPECT_FALSE(platformView()->containsTextEntry(field));
    EXPECT_FALSE(platformView()->isKeyboardShown());
    first->closeKeyboard();
    first->release();
}

struct InsetCase {
    float designSize;  // on the 256-pixel frame
    float contentScale;
    float inset;
};

TEST_F(EditBoxBridgeTest, TheTextInsetFollowsTheViewsScales) {
    const InsetCase cases[] = {{256, 1, 5}, {128, 2, 5}, {128, 1, 10}, {256, 2, 2.5f}};
    for (const InsetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.designSize << " " << c.contentScale);
        glView->setDesignResolutionSize(c.designSize, c.designSize, kResolutionExactFit);
        platformView()->setContentScaleFactor(c.contentScale);
        EditBoxImplIOS* bridge = new EditBoxImplIOS(WKRect(0, 0, 100, 40), nullptr);
        const WKRect text = bridge->getTextField()->textRectForBounds(WKRect(10, 20, 100, 40));
        EXPECT_TRUE(text.equals(WKRect(10 + c.inset, 20 + c.inset, 100 - 2 * c.inset, 40 - 2 * c.inset)));
        EXPECT_TRUE(bridge->getTextField()->editingRectForBounds(WKRect(10, 20, 100, 40)).equals(text));
        bridge->release();
    }
}

// The view is asked to move out of the keyboard's way: by the distance,
// scaled, and never downwards.
TEST_F(EditBoxBridgeTest, KeyboardMovesAreRecordedByTheView) {
    EditBoxImplIOS* bridge = new EditBoxImplIOS(WKRect(0, 0, 100, 40), nullptr);
    bridge->setPosition(WKPoint(20, 30));
    bridge->setContentSize(WKSize(80, 20));
    EXPECT_TRUE(bridge->getTextField()->getFrame().equals(WKRect(20, 30, 80, 20)));
    bridge->doAnimationWhenKeyboardMoveWithDuration(0.25f, 0);
    EXPECT_FLOAT_EQ(platformView()->frame().origin.y, 0);
    bridge->doAnimationWhenKeyboardMoveWithDuration(0.25f, 30);
    EXPECT_FLOAT_EQ(platformView()->frame().origin.y, -30);
    EXPECT_FLOAT_EQ(platformView()->keyboardMoveDuration(), 0.25f);
    bridge->doAnimationWhenKeyboardMoveWithDuration(0.1f, -12);
    EXPECT_FLOAT_EQ(platformView()->frame().origin.y, 0);
    bridge->release();
}
