#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/input/WKKeypadDelegate.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTextInputDispatcher.h"

using namespace wick;

namespace {

// Plain delegates (no engine object, so not kept alive by a dispatcher)
// that run a hook on the event the test sends.
struct PlainKeypad : WKKeypadDelegate {
    std::function<void()> hook;
    void keyBackClicked() override { hook(); }
};
struct PlainMouse : WKMouseDelegate {
    std::function<void()> hook;
    void mouseMoved(WKPoint) override { hook(); }
};
struct PlainText : WKTextInputDelegate {
    std::function<void()> hook;
    void textEntered(const char*) override { hook(); }
};

// One delegate kind: how a delegate is registered, how an event is sent,
// and whether the latest registration is served first.
template <class Dispatcher, class Delegate>
struct Kind {
    std::function<void(Dispatcher*, Delegate*)> add;
    std::function<void(Dispatcher*)> send;
    bool latestFirst;
};

// A delegate deleted without being removed leaves every dispatcher it was
// in: deleted between events, or during a delivery by a delegate served
// before it, it is never called again (the sanitizer would see the call).
template <class Dispatcher, class Delegate>
void expectDeletedDelegateIsNeverCalled(const char* name, const Kind<Dispatcher, Delegate>& kind) {
    SCOPED_TRACE(name);
    std::vector<std::string> log;
    Dispatcher* first = new Dispatcher();
    Dispatcher* second = new Dispatcher();

    Delegate* plain = new Delegate();
    plain->hook = [&log] { log.push_back("plain"); };
    kind.add(first, plain);
    kind.add(second, plain);
    kind.send(first);
    kind.send(second);
    EXPECT_EQ(log, (std::vector<std::string>{"plain", "plain"}));
    delete plain;
    EXPECT_EQ(first->getHandlerCount(), 0u);
    EXPECT_EQ(second->getHandlerCount(), 0u);
    kind.send(first);
    kind.send(second);
    EXPECT_EQ(log.size(), 2u);

    Delegate* doomed = new Delegate();
    doomed->hook = [&log] { log.push_back("doomed"); };
    Delegate* killer = new Delegate();
    killer->hook = [&log, &doomed] {
        log.push_back("killer");
        delete doomed;
        doomed = nullptr;
    };
    kind.add(first, kind.latestFirst ? doomed : killer);
    kind.add(first, kind.latestFirst ? killer : doomed);
    log.clear();
    kind.send(first);
    EXPECT_EQ(log, (std::vector<std::string>{"killer"}));
    EXPECT_EQ(first->getHandlerCount(), 1u);
    killer->hook = [&log] { log.push_back("killer"); };
    kind.send(first);
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "killer"}));

    delete killer;
    EXPECT_EQ(first->getHandlerCount(), 0u);
    first->release();
    second->release();
    WKPoolManager::sharedPoolManager()->pop();
}

TEST(PlainDelegateLifetime, ADelegateDeletedWithoutRemovalIsNeverCalled) {
    expectDeletedDelegateIsNeverCalled<WKKeypadDispatcher, PlainKeypad>(
        "keypad", {[](WKKeypadDispatcher* d, PlainKeypad* p) { d->addDelegate(p); },
                   [](WKKeypadDispatcher* d) { EXPECT_TRUE(d->dispatchKeypadMSG(kTypeBackClicked)); }, false});
    expectDeletedDelegateIsNeverCalled<WKMouseDispatcher, PlainMouse>(
        "mouse", {[](WKMouseDispatcher* d, PlainMouse* p) { d->addDelegate(p); },
                  [](WKMouseDispatcher* d) { d->dispatchMoved(WKPoint(3, 4)); }, true});
    expectDeletedDelegateIsNeverCalled<WKTextInputDispatcher, PlainText>(
        "text input", {[](WKTextInputDispatcher* d, PlainText* p) { d->addDelegate(p); },
                       [](WKTextInputDispatcher* d) { EXPECT_TRUE(d->dispatchText("a", 1)); }, true});
}

}  // namespace
