/*
 * Checks how the shared input method dispatcher registers delegates, hands the attachment from one
 * to another, and routes text and keyboard notifications. Delegates register when constructed and
 * leave when destroyed; text goes to the attached one alone, while notifications go to all that
 * are registered. The dispatcher is a singleton that outlives each test, so a test must leave no
 * delegate behind, and counts are compared with the value at its start. Probes write their
 * callbacks into one log, which makes the order between delegates testable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/WKIMEDispatcher.h"

using namespace wick;

namespace {

typedef std::vector<std::string> Log;

// A delegate that answers as told and writes every call into a shared log.
class Probe : public WKIMEDelegate {
public:
    // The log is borrowed; tests declare it before their probes so that it is destroyed after
    // them.
    Probe(const char* name, Log* log) : name(name), m_log(log) {}

    bool canAttachWithIME() override {
        note("canAttach");
        return canAttach;
    }
    void didAttachWithIME() override {
        note("didAttach");
        // Captures whom the dispatcher reports as attached at this very moment, since a check
        // after the call returns could not show the order of the steps.
        attachedSeenInCallback = WKIMEDispatcher::sharedDispatcher()->getAttachedDelegate();
    }
    bool canDetachWithIME() override {
        note("canDetach");
        return canDetach;
    }
    void didDetachWithIME() override {
        note("didDetach");
        attachedSeenInCallback = WKIMEDispatcher::sharedDispatcher()->getAttachedDelegate();
    }
    // The length counts bytes and is cast to unsigned, so a negative one would become huge; the
    // dispatcher must filter it out first. Typed text is not logged.
    void insertText(const char* text, int len) override { typed += std::string(text, static_cast<size_t>(len)); }
    void deleteBackward() override { ++deletes; }
    void keyboardWillShow(WKIMEKeyboardNotificationInfo& info) override {
        note("willShow");
        // The hook may delete this probe, so it runs last and no member is touched after it.
        if (onWillShow) onWillShow(this);
    }
    void keyboardDidHide(WKIMEKeyboardNotificationInfo& info) override { note("didHide"); }

    std::string name;
    bool canAttach = true;
    bool canDetach = true;
    std::string typed;
    int deletes = 0;
    WKIMEDelegate* attachedSeenInCallback = nullptr;
    void (*onWillShow)(Probe*) = nullptr;
    // Lets a hook find its target: onWillShow is a plain function pointer, so its lambda cannot
    // capture anything.
    Probe* victim = nullptr;

private:
    void note(const char* what) { m_log->push_back(name + "." + what); }
    Log* m_log;
};

// Overrides nothing, so it shows the default answers, which refuse to attach.
class Bare : public WKIMEDelegate {};

WKIMEDispatcher* ime() { return WKIMEDispatcher::sharedDispatcher(); }

}  // namespace

TEST(IMEDispatcher, BareDelegateRegistersButNeverAttaches) {
    const unsigned int before = ime()->getDelegateCount();
    {
        Bare bare;
        // No addDelegate call was needed; construction alone registered it.
        EXPECT_TRUE(ime()->isRegistered(&bare));
        EXPECT_EQ(ime()->getDelegateCount(), before + 1);
        EXPECT_FALSE(bare.attachWithIME());
        EXPECT_FALSE(bare.detachWithIME());
        EXPECT_EQ(ime()->getAttachedDelegate(), nullptr);
        ime()->addDelegate(&bare);  // a second registration is ignored
        EXPECT_EQ(ime()->getDelegateCount(), before + 1);
    }
    EXPECT_EQ(ime()->getDelegateCount(), before);
    ime()->addDelegate(nullptr);
    ime()->removeDelegate(nullptr);
    EXPECT_FALSE(ime()->attachDelegateWithIME(nullptr));
    EXPECT_FALSE(ime()->detachDelegateWithIME(nullptr));
    EXPECT_EQ(ime()->getDelegateCount(), before);
}

TEST(IMEDispatcher, AttachAndDetachAreNegotiatedInAFixedOrder) {
    Log log;
    Probe a("a", &log), b("b", &log);
    ASSERT_TRUE(a.attachWithIME());
    EXPECT_EQ(log, (Log{"a.canAttach", "a.didAttach"}));
    EXPECT_EQ(a.attachedSeenInCallback, &a);  // already attached when told

    // The attached delegate refuses to leave: nothing changes.
    log.clear();
    a.canDetach = false;
    EXPECT_FALSE(b.attachWithIME());
    // The current holder is asked first, and its refusal ends the matter before b is asked at all.
    EXPECT_EQ(log, (Log{"a.canDetach"}));
    EXPECT_EQ(ime()->getAttachedDelegate(), &a);

    // The newcomer refuses to come: nothing changes either.
    log.clear();
    a.canDetach = true;
    b.canAttach = false;
    EXPECT_FALSE(b.attachWithIME());
    EXPECT_EQ(log, (Log{"a.canDetach", "b.canAttach"}));
    EXPECT_EQ(ime()->getAttachedDelegate(), &a);

    // Both agree: the leaving one is told first, while nobody is attached.
    log.clear();
    b.canAttach = true;
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_EQ(log, (Log{"a.canDetach", "b.canAttach", "a.didDetach", "b.didAttach"}));
    // This held &a since a attached, so null proves that didDetach ran and found the place empty.
    EXPECT_EQ(a.attachedSeenInCallback, nullptr);
    EXPECT_EQ(ime()->getAttachedDelegate(), &b);

    // Attaching the attached delegate again asks and tells it both ways.
    log.clear();
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_EQ(log, (Log{"b.canDetach", "b.canAttach", "b.didDetach", "b.didAttach"}));

    // Only the attached delegate can detach, and only when it agrees.
    log.clear();
    EXPECT_FALSE(a.detachWithIME());
    b.canDetach = false;
    EXPECT_FALSE(b.detachWithIME());
    b.canDetach = true;
    EXPECT_TRUE(b.detachWithIME());
    // a was not attached and so was never asked. The first canDetach is b's refusal, the second
    // its consent.
    EXPECT_EQ(log, (Log{"b.canDetach", "b.canDetach", "b.didDetach"}));
    EXPECT_EQ(ime()->getAttachedDelegate(), nullptr);
}

TEST(IMEDispatcher, TextReachesTheAttachedDelegateOnly) {
    Log log;
    Probe a("a", &log), b("b", &log);
    ime()->dispatchInsertText("lost", 4);  // nobody attached
    ime()->dispatchDeleteBackward();
    ASSERT_TRUE(a.attachWithIME());
    // Three bytes but two characters: the length must be passed on in bytes or the last character
    // is cut.
    ime()->dispatchInsertText("h\xc3\xa9", 3);
    ime()->dispatchInsertText("x", 0);
    ime()->dispatchInsertText("x", -1);
    ime()->dispatchInsertText(nullptr, 3);
    ime()->dispatchDeleteBackward();
    EXPECT_EQ(a.typed, "h\xc3\xa9");
    EXPECT_EQ(a.deletes, 1);
    EXPECT_EQ(b.typed, "");
    EXPECT_EQ(b.deletes, 0);

    // The attached delegate goes away: typing is dropped, no one is attached.
    {
        Probe c("c", &log);
        ASSERT_TRUE(c.attachWithIME());
        // Attaching c took the place from a and logged that exchange; clearing it leaves only what
        // c's destruction might write.
        log.clear();
    }
    EXPECT_TRUE(log.empty());  // no detach callback for a destroyed delegate
    EXPECT_EQ(ime()->getAttachedDelegate(), nullptr);
    ime()->dispatchInsertText("dropped", 7);
    ime()->dispatchDeleteBackward();
    // The place does not fall back to a when c is destroyed, so its text is unchanged.
    EXPECT_EQ(a.typed, "h\xc3\xa9");
}

TEST(IMEDispatcher, KeyboardNotificationsReachEveryDelegateNewestFirstOnce) {
    Log log;
    Probe a("a", &log), b("b", &log), c("c", &log);
    // Adding b again must neither call it twice nor move it to the front.
    ime()->addDelegate(&b);
    WKIMEKeyboardNotificationInfo info = {WKRectZero, WKRect(0, 0, 10, 20), 0.25f};
    ime()->dispatchKeyboardWillShow(info);
    ime()->dispatchKeyboardDidHide(info);
    EXPECT_EQ(log, (Log{"c.willShow", "b.willShow", "a.willShow", "c.didHide", "b.didHide", "a.didHide"}));
}

TEST(IMEDispatcher, DelegatesLeavingDuringANotificationAreSkippedSafely) {
    Log log;
    Probe a("a", &log), b("b", &log);
    // On the heap because it deletes itself inside the callback; as the newest delegate it is told
    // first.
    Probe* c = new Probe("c", &log);
    ASSERT_TRUE(c->attachWithIME());
    // c, told first, makes b leave and destroys itself.
    c->victim = &b;
    c->onWillShow = [](Probe* self) {
        WKIMEDispatcher::sharedDispatcher()->removeDelegate(self->victim);
        // Must come last, as self is gone afterwards. Destruction also has to give up the
        // attachment c holds.
        delete self;
    };
    WKIMEKeyboardNotificationInfo info = {WKRectZero, WKRectZero, 0.0f};
    ime()->dispatchKeyboardWillShow(info);
    // b was next in line but has been removed, so it is skipped, and a is still reached although
    // the list shrank twice during the walk.
    EXPECT_EQ(log, (Log{"c.canAttach", "c.didAttach", "c.willShow", "a.willShow"}));
    EXPECT_EQ(ime()->getAttachedDelegate(), nullptr);
    EXPECT_FALSE(ime()->isRegistered(&b));
}
