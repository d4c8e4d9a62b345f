// Every input dispatcher keeps delivering when a delegate is removed from
// inside a delivery: the one removed gets nothing more, from that moment on,
// and every other delegate gets that event and every later one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/base/WKSet.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTextInputDispatcher.h"
#include "engine/input/WKTouch.h"
#include "engine/input/WKTouchDelegate.h"
#include "engine/input/WKTouchDispatcher.h"

using namespace wick;

namespace {

// Hears one event of any kind, logs its name, and runs its hook once.
class Listener : public WKObject,
                 public WKTouchDelegate,
                 public WKKeypadDelegate,
                 public WKKeyboardDelegate,
                 public WKMouseDelegate,
                 public WKTextInputDelegate,
                 public WKGamepadDelegate {
public:
    Listener(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}

    bool touchBegan(WKTouch*, WKEvent*) override { return heard(); }
    void keyBackClicked() override { heard(); }
    void keyPressed(WKKeyCode) override { heard(); }
    void keyReleased(WKKeyCode) override { heard(); }
    bool swallowsKey(WKKeyCode) override { return false; }
    void mouseMoved(WKPoint) override { heard(); }
    bool swallowsMouse(WKPoint) override { return false; }
    void textEntered(const char*) override { heard(); }
    void gamepadConnected(int) override { heard(); }
    void gamepadDisconnected(int) override { heard(); }

    std::function<void()> hook;

private:
    bool heard() {
        m_log->push_back(m_name);
        if (hook) {
            std::function<void()> h = hook;
            hook = nullptr;
            h();
        }
        return false;  // a touch is claimed by no one: every listener gets it
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

// One kind of input: a dispatcher of its own, registering three listeners
// in delivery order, removing one, and sending the n-th event.
struct Kind {
    const char* name;
    std::function<void(Listener* first, Listener* second, Listener* third)> add;
    std::function<void(Listener*)> remove;
    std::function<void(int n)> send;
};

}  // namespace

TEST(DelegateRemoval, ARemovedDelegateIsSkippedAndEveryOtherKeepsReceivingForEveryKind) {
    WKTouchDispatcher* touch = new WKTouchDispatcher();
    touch->init();
    WKKeypadDispatcher* keypad = new WKKeypadDispatcher();
    WKKeyboardDispatcher* keyboard = new WKKeyboardDispatcher();
    WKMouseDispatcher* mouse = new WKMouseDispatcher();
    WKTextInputDispatcher* text = new WKTextInputDispatcher();
    WKGamepadDispatcher* pads = new WKGamepadDispatcher();
    WKTouch* touches[2] = {new WKTouch(), new WKTouch()};
    touches[0]->setTouchInfo(0, 1, 1);
    touches[1]->setTouchInfo(1, 2, 2);

    const Kind kinds[] = {
        {"touch",
         [touch](Listener* a, Listener* b, Listener* c) {
             touch->addTargetedDelegate(a, 1, true);
             touch->addTargetedDelegate(b, 2, true);
             touch->addTargetedDelegate(c, 3, true);
         },
         [touch](Listener* l) { touch->removeDelegate(l); },
         [touch, &touches](int n) {
             WKSet* set = new WKSet();
             set->addObject(touches[n % 2]);
             touch->touchesBegan(set, nullptr);
             set->release();
         }},
        {"keypad",
         [keypad](Listener* a, Listener* b, Listener* c) {
             keypad->addDelegate(a);
             keypad->addDelegate(b);
             keypad->addDelegate(c);
         },
         [keypad](Listener* l) { keypad->removeDelegate(l); },
         [keypad](int) { keypad->dispatchKeypadMSG(kTypeBackClicked); }},
        {"keyboard",
         [keyboard](Listener* a, Listener* b, Listener* c) {
             keyboard->addDelegate(a, 1);
             keyboard->addDelegate(b, 2);
             keyboard->addDelegate(c, 3);
         },
         [keyboard](Listener* l) { keyboard->removeDelegate(l); },
         [keyboard](int n) {
             if (n % 2 == 0) {
                 keyboard->dispatchKeyPressed(kWKKeyEscape);
             } else {
                 keyboard->dispatchKeyReleased(kWKKeyEscape);
             }
         }},
        {"mouse",
         [mouse](Listener* a, Listener* b, Listener* c) {
             mouse->addDelegate(a, 1);
             mouse->addDelegate(b, 2);
             mouse->addDelegate(c, 3);
         },
         [mouse](Listener* l) { mouse->removeDelegate(l); },
         [mouse](int n) { mouse->dispatchMoved(WKPoint(static_cast<float>(n), 0)); }},
        {"text",
         // Equal priorities: the latest first.
         [text](Listener* a, Listener* b, Listener* c) {
             text->addDelegate(c);
             text->addDelegate(b);
             text->addDelegate(a);
         },
         [text](Listener* l) { text->removeDelegate(l); },
         [text](int) { text->dispatchText("x", 1); }},
        {"pads",
         [pads](Listener* a, Listener* b, Listener* c) {
             pads->addDelegate(a, 1);
             pads->addDelegate(b, 2);
             pads->addDelegate(c, 3);
         },
         [pads](Listener* l) { pads->removeDelegate(l); },
         [pads](int n) {
             if (n % 2 == 0) {
                 pads->dispatchConnected(0);
             } else {
                 pads->dispatchDisconnected(0);
             }
         }},
    };
    typedef std::vector<std::string> Log;
    // The middle listener removes one of the three while it hears the first
    // event.
    const struct {
        const char* removes;
        Log first, later;
    } kCases[] = {
        {"b", {"a", "b", "c"}, {"a", "c"}},
        {"a", {"a", "b", "c"}, {"b", "c"}},
        {"c", {"a", "b"}, {"a", "b"}},
    };
    for (const Kind& kind : kinds) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(kind.name) + ", removing " + c.removes);
            Log log;
            Listener* listeners[3] = {new Listener("a", &log), new Listener("b", &log), new Listener("c", &log)};
            kind.add(listeners[0], listeners[1], listeners[2]);
            Listener* victim = listeners[c.removes[0] - 'a'];
            listeners[1]->hook = [&kind, victim] { kind.remove(victim); };
            kind.send(0);
            EXPECT_EQ(log, c.first);
            for (int n = 1; n <= 2; ++n) {
                log.clear();
                kind.send(n);
                EXPECT_EQ(log, c.later) << "event " << n;
            }
            for (Listener* l : listeners) {
                kind.remove(l);
                l->release();
            }
            kind.send(3);  // a key up, a pad out: the next case starts as this one did
        }
    }

    for (WKTouch* t : touches) t->release();
    touch->release();
    keypad->release();
    keyboard->release();
    mouse->release();
    text->release();
    pads->release();
    WKPoolManager::sharedPoolManager()->pop();
}

// A delegate closing itself from its back (as a dialog does) leaves the
// other keypad delegates hearing every later back, through the keys.
TEST(DelegateRemoval, ADialogClosingOnBackLeavesTheOtherKeypadLayersHearingEveryEscape) {
    WKKeypadDispatcher* keypad = new WKKeypadDispatcher();
    WKKeyboardDispatcher* keys = new WKKeyboardDispatcher();
    std::vector<std::string> log;
    Listener* scene = new Listener("scene", &log);
    Listener* dialog = new Listener("dialog", &log);
    keypad->addDelegate(scene);
    keypad->addDelegate(dialog);
    dialog->hook = [keypad, dialog] {
        keypad->removeDelegate(dialog);
        dialog->release();  // the dialog's owner lets go of it: the list holds it to the end of the delivery
    };
    for (int escape = 0; escape < 3; ++escape) {
        ASSERT_TRUE(keys->dispatchKeyPressed(kWKKeyEscape));
        keypad->dispatchKeypadMSGForKey(kTypeBackClicked, keys);
        keys->dispatchKeyReleased(kWKKeyEscape);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"scene", "dialog", "scene", "scene"}));
    keypad->removeDelegate(scene);
    scene->release();
    keypad->release();
    keys->release();
    WKPoolManager::sharedPoolManager()->pop();
}
