/*
 * Checks how a controller component's touch, keypad and accelerometer switches turn into
 * registrations with the director's dispatchers and the shared accelerometer, and how those follow
 * the node it is attached to. The tests flip a switch and read handler counts back, or send taps,
 * keys and samples through and see which object counted them. A controller registers even without
 * an owner node, so several tests never attach one. Dispatchers outlive the controllers, so
 * registrations are taken out again before a test ends, with the accelerometer cleared in the
 * teardown as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/AccelerometerDispatcher.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKTargetedTouchHandler.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/input/WKTouchHandler.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKScene.h"
#include "extensions/reader/components/WKComController.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "tests/support/DirectorTestEnv.h"

using namespace wick;
using namespace wick::extension;

namespace {

// A controller that counts what reaches it.
class CountingController : public WKComController {
public:
    // The pool takes over the reference from new, so a test that needs the controller beyond the
    // pool's next drain must attach it to a node or retain it.
    static CountingController* create() {
        CountingController* controller = new CountingController();
        controller->init();
        controller->autorelease();
        return controller;
    }
    void update(float) override { ++updates; }
    // Hands on to the real controller after counting, so the dispatcher sees the claim the
    // component itself makes and not one invented by the test.
    bool touchBegan(WKTouch* touch, WKEvent* event) override {
        ++touches;
        return WKComController::touchBegan(touch, event);
    }
    void keyBackClicked() override { ++backKeys; }
    void didAccelerate(WKAcceleration*) override { ++samples; }

    int updates = 0;
    int touches = 0;
    int backKeys = 0;
    int samples = 0;
};

// A full-window layer that takes every touch one by one at priority 0.
class TouchLayer : public WKLayer {
public:
    static TouchLayer* create() {
        TouchLayer* layer = new TouchLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Claims the touch, but an ahead-of-it handler that swallows keeps it from being called at
    // all, so an unchanged count shows that the touch was stopped earlier.
    bool touchBegan(WKTouch*, WKEvent*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// Runs an empty scene for each test and gives short access to the three places where a controller
// can be registered.
class ControllerComponent : public DirectorViewTestEnv {
protected:
    void SetUp() override {
        // Leaves this SetUp if the base setup failed, before the director is used.
        ASSERT_NO_FATAL_FAILURE(DirectorViewTestEnv::SetUp());
        scene = WKScene::create();
        director->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        // The accelerometer is one shared object, so a delegate left by one test would still be
        // set in the next.
        AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(nullptr);
        DirectorViewTestEnv::TearDown();
    }
    WKTouchDispatcher* touches() { return director->getTouchDispatcher(); }
    WKKeypadDispatcher* keys() { return director->getKeypadDispatcher(); }
    static WKAccelerometerDelegate* accelerometerDelegate() {
        return AccelerometerDispatcher::sharedAccelerometerDispather()->getDelegate();
    }
    // Begins and ends a touch at one point with no move between. The id grows with each tap, so no
    // two taps share one. The coordinates are passed on without flipping y, which does not matter
    // to receivers that take touches anywhere in the window.
    void tap(float x, float y) {
        static int id = 0;
        ++id;
        view.handleTouchesBegin(1, &id, &x, &y);
        view.handleTouchesEnd(1, &id, &x, &y);
    }

    WKScene* scene = nullptr;
};

}  // namespace

TEST_F(ControllerComponent, TouchRegistrationFollowsModeAndPriority) {
    WKComController* controller = WKComController::create();
    controller->setTouchPriority(7);
    controller->setTouchEnabled(true);
    // Mode 0: a standard delegate at priority 0 whatever the touch priority.
    EXPECT_EQ(touches()->getStandardHandlerCount(), 1u);
    EXPECT_EQ(touches()->getTargetedHandlerCount(), 0u);
    // Stops here on null, since the next line reads through the pointer.
    ASSERT_NE(touches()->findHandler(controller), nullptr);
    EXPECT_EQ(touches()->findHandler(controller)->getPriority(), 0);
    controller->setTouchEnabled(false);
    EXPECT_EQ(touches()->findHandler(controller), nullptr);

    // Changing the mode while touch is off only stores it.
    controller->setTouchMode(1);
    EXPECT_EQ(controller->getTouchMode(), 1);
    EXPECT_EQ(touches()->findHandler(controller), nullptr);

    // Mode 1: targeted and swallowing at the touch priority, registered
    // again when the priority changes.
    controller->setTouchPriority(-5);
    // Registers with the -5 that was stored while touch was off.
    controller->setTouchEnabled(true);
    // The lookup returns the common handler type; the cast gives null for a standard handler, so
    // it also proves which kind was registered.
    WKTargetedTouchHandler* handler = dynamic_cast<WKTargetedTouchHandler*>(touches()->findHandler(controller));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -5);
    EXPECT_TRUE(handler->isSwallowsTouches());
    controller->setTouchPriority(3);
    // Looked up afresh, because the priority change replaced the registration and the earlier
    // handler pointer may no longer be valid. The counts below show that the old handler did not
    // stay beside the new one.
    ASSERT_NE(touches()->findHandler(controller), nullptr);
    EXPECT_EQ(touches()->findHandler(controller)->getPriority(), 3);
    EXPECT_EQ(touches()->getTargetedHandlerCount(), 1u);
    EXPECT_EQ(touches()->getStandardHandlerCount(), 0u);
    // Takes the controller out so that the dispatcher is not left holding its handler.
    controller->setTouchEnabled(false);
}

TEST_F(ControllerComponent, SwitchingToTheCurrentStateRegistersNothingMore) {
    WKComController* controller = WKComController::create();
    // The second call finds the switch already on; a second registration would make the count 2.
    controller->setKeypadEnabled(true);
    controller->setKeypadEnabled(true);
    EXPECT_EQ(keys()->getHandlerCount(), 1u);
    controller->setKeypadEnabled(false);
    controller->setKeypadEnabled(false);
    EXPECT_EQ(keys()->getHandlerCount(), 0u);
    controller->setTouchMode(1);
    controller->setTouchEnabled(true);
    controller->setTouchEnabled(true);
    // Mode 1 is already set and 0 is a new controller's priority, so neither call changes anything
    // and the count stays at 1.
    controller->setTouchMode(1);
    controller->setTouchPriority(0);
    EXPECT_EQ(touches()->getTargetedHandlerCount(), 1u);
    controller->setTouchEnabled(false);
    controller->setAccelerometerEnabled(false);
    EXPECT_EQ(accelerometerDelegate(), nullptr);
}

TEST_F(ControllerComponent, EveryTouchReachingATargetedControllerIsClaimed) {
    WKComController* controller = WKComController::create();
    // Called directly with null arguments: the claim does not depend on the touch or the event.
    EXPECT_TRUE(controller->touchBegan(nullptr, nullptr));
    TouchLayer* behind = TouchLayer::create();
    behind->setTouchMode(kWKTouchesOneByOne);
    behind->setTouchEnabled(true);
    scene->addChild(behind);
    CountingController* front = CountingController::create();
    front->setTouchMode(1);
    // Lower priorities are asked first, so -1 puts the controller ahead of the layer at 0, and in
    // mode 1 it swallows what it claims.
    front->setTouchPriority(-1);
    front->setTouchEnabled(true);
    tap(10, 10);
    tap(200, 100);
    EXPECT_EQ(front->touches, 2);
    EXPECT_EQ(behind->touches, 0);
    front->setTouchEnabled(false);
}

// Attached, the controller updates with its owner and gets its inputs;
// removed, its registrations go while its switches stay on, so a touch
// reaches the layer behind it; attached again, they come back once.
TEST_F(ControllerComponent, RegistrationsFollowTheOwner) {
    TouchLayer* behind = TouchLayer::create();
    behind->setTouchMode(kWKTouchesOneByOne);
    behind->setTouchEnabled(true);
    scene->addChild(behind);
    WKNode* node = WKNode::create();
    scene->addChild(node);

    CountingController* controller = CountingController::create();
    // Switched on before it is attached: registered at once, and attaching
    // adds no second registration.
    controller->setKeypadEnabled(true);
    controller->setTouchMode(1);
    controller->setTouchPriority(-1);
    controller->setTouchEnabled(true);
    controller->setAccelerometerEnabled(true);
    ASSERT_TRUE(node->addComponent(controller));
    EXPECT_EQ(keys()->getHandlerCount(), 1u);
    // The layer behind and the controller make two; a second registration on attaching would make
    // three.
    EXPECT_EQ(touches()->getTargetedHandlerCount(), 2u);
    frame();
    frame();
    // Asks for at least one update in two frames, so the test does not depend on whether the very
    // first frame already updates a new component.
    EXPECT_GE(controller->updates, 1);
    tap(20, 20);
    keys()->dispatchKeypadMSG(kTypeBackClicked);
    AccelerometerDispatcher::sharedAccelerometerDispather()->didAccelerate(0.1, 0.2, 0.3, 1.0);
    EXPECT_EQ(controller->touches, 1);
    EXPECT_EQ(behind->touches, 0);
    EXPECT_EQ(controller->backKeys, 1);
    EXPECT_EQ(controller->samples, 1);

    // The node gives up its reference on removal, and the controller is still read and attached
    // again afterwards.
    controller->retain();
    EXPECT_TRUE(node->removeComponentObject(controller));
    EXPECT_TRUE(controller->isTouchEnabled());
    EXPECT_TRUE(controller->isKeypadEnabled());
    EXPECT_TRUE(controller->isAccelerometerEnabled());
    EXPECT_EQ(touches()->findHandler(controller), nullptr);
    EXPECT_EQ(keys()->getHandlerCount(), 0u);
    EXPECT_EQ(accelerometerDelegate(), nullptr);
    // The same tap now falls through to the layer, whose count goes from 0 to 1 while the
    // controller's stays at 1.
    tap(20, 20);
    keys()->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(behind->touches, 1);
    EXPECT_EQ(controller->touches, 1);
    EXPECT_EQ(controller->backKeys, 1);

    ASSERT_TRUE(node->addComponent(controller));
    // Balances the retain above once the node holds the controller again.
    controller->release();
    EXPECT_EQ(keys()->getHandlerCount(), 1u);
    EXPECT_EQ(touches()->getTargetedHandlerCount(), 2u);
    EXPECT_EQ(accelerometerDelegate(), static_cast<WKAccelerometerDelegate*>(controller));
    tap(20, 20);
    // One tap before the removal and one after attaching again make 2; the layer keeps the single
    // tap it got in between.
    EXPECT_EQ(controller->touches, 2);
    EXPECT_EQ(behind->touches, 1);
    EXPECT_TRUE(node->removeComponentObject(controller));
}

// The accelerometer holds no reference: a controller that goes while it
// is the accelerometer's delegate takes itself out.
TEST_F(ControllerComponent, AccelerationAfterTheControllerIsGoneIsHarmless) {
    // Made without the pool, so the release below drops the last reference and destroys the
    // controller at once.
    WKComController* controller = new WKComController();
    controller->init();
    controller->setAccelerometerEnabled(true);
    EXPECT_EQ(accelerometerDelegate(), static_cast<WKAccelerometerDelegate*>(controller));
    controller->release();
    EXPECT_EQ(accelerometerDelegate(), nullptr);
    // With no delegate set the sample has nowhere to go; getting past this call is the check.
    AccelerometerDispatcher::sharedAccelerometerDispather()->didAccelerate(0.5, 0.5, 0.5, 2.0);

    // One that lost the accelerometer to another delegate leaves that one
    // in place.
    CountingController* other = CountingController::create();
    WKComController* first = new WKComController();
    first->init();
    first->setAccelerometerEnabled(true);
    // Replaces the first controller as delegate while that one's own switch is still on, so its
    // destruction must compare before it clears.
    other->setAccelerometerEnabled(true);
    first->release();
    EXPECT_EQ(accelerometerDelegate(), static_cast<WKAccelerometerDelegate*>(other));
    AccelerometerDispatcher::sharedAccelerometerDispather()->didAccelerate(0.5, 0.5, 0.5, 3.0);
    EXPECT_EQ(other->samples, 1);
}

TEST_F(ControllerComponent, MadeByTheObjectFactory) {
    WKObject* made = ObjectFactory::getInstance()->createObject("WKComController");
    // The factory returns the base object type, and the cast gives null if the name made some
    // other class.
    WKComController* controller = dynamic_cast<WKComController*>(made);
    ASSERT_NE(controller, nullptr);
    EXPECT_STREQ(controller->getName(), "WKComController");
    EXPECT_FALSE(controller->isTouchEnabled());
    EXPECT_FALSE(controller->isAccelerometerEnabled());
    EXPECT_FALSE(controller->isKeypadEnabled());
    EXPECT_EQ(controller->getTouchMode(), 0);
    EXPECT_EQ(controller->getTouchPriority(), 0);
    // The controller has nothing to read, so null data still counts as success, unlike for the
    // render component.
    EXPECT_TRUE(controller->serialize(nullptr));
}
