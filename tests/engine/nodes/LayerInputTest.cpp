/*
 * Checks how layers receive touches, keys and accelerometer samples from the dispatchers, and how
 * a cascading opacity reaches child layers. The fixture tests run a scene, change a layer's input
 * settings before and after adding it, and read the dispatchers' handlers and delegate to see when
 * registration takes place. The later tests work on a keypad dispatcher of their own, on the
 * shared accelerometer dispatcher or on bare layers, without the fixture. The accelerometer
 * dispatcher is shared state, so the tests that use it detach their delegate and put the
 * orientation back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/input/AccelerometerDispatcher.h"
#include "engine/input/WKAccelerometer.h"
#include "engine/input/WKKeypadDelegate.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKTouch.h"
#include "engine/base/WKSet.h"
#include "engine/input/WKTargetedTouchHandler.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKLayerRGBA.h"
#include "engine/nodes/WKScene.h"
#include "tests/support/DirectorTestEnv.h"

using namespace wick;

namespace {

// Quitter, further down, overrides the back handler but still calls this one, so its count stays
// comparable.
class KeyProbe : public WKObject, public WKKeypadDelegate {
public:
    void keyBackClicked() override { ++backs; }
    void keyMenuClicked() override { ++menus; }
    int backs = 0;
    int menus = 0;
};

class SampleProbe : public WKAccelerometerDelegate {
public:
    // Stores a copy of the sample, so the values can be compared after the dispatcher's call has
    // returned.
    void didAccelerate(WKAcceleration* a) override { samples.push_back(*a); }
    std::vector<WKAcceleration> samples;
};

// A layer that records accelerometer samples.
class TiltLayer : public WKLayer {
public:
    static TiltLayer* create() {
        TiltLayer* l = new TiltLayer();
        l->init();
        // The pool takes over the reference from new, so a caller who needs the layer for longer
        // must add it to a parent or retain it.
        l->autorelease();
        return l;
    }
    void didAccelerate(WKAcceleration* a) override { ++samples; }
    int samples = 0;
};

// Layers register with the director's dispatchers while they run.
class LayerInputTest : public DirectorTestEnv {
protected:
    void SetUp() override {
        // A fatal assertion only leaves the function it is in, so the wrapper is needed to stop
        // here as well when the base set-up fails.
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        ASSERT_NE(director->getTouchDispatcher(), nullptr);
        ASSERT_NE(director->getKeypadDispatcher(), nullptr);
        ASSERT_NE(director->getAccelerometer(), nullptr);
        scene = WKScene::create();
        director->runWithScene(scene);
        // One frame runs before the test body, so a layer added to the scene there registers
        // within addChild.
        frame();
    }
    void TearDown() override {
        // The dispatcher outlives the test. Clearing the delegate first keeps a test that stopped
        // at a failed assertion from leaving its layer registered there.
        AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(nullptr);
        DirectorTestEnv::TearDown();
    }
    WKTouchDispatcher* touches() { return director->getTouchDispatcher(); }

    WKScene* scene = nullptr;
};

}  // namespace

TEST_F(LayerInputTest, NewLayerCoversTheWindowAndWantsNoInput) {
    WKLayer* layer = WKLayer::create();
    EXPECT_EQ(layer->getContentSize().width, director->getWinSize().width);
    EXPECT_EQ(layer->getAnchorPoint().x, 0.5f);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    // The anchor is ignored for the position, so the box starts at 0; if it counted, an anchor of
    // 0.5 would shift the box left by half its width.
    EXPECT_EQ(layer->boundingBox().origin.x, 0.0f);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());
    scene->addChild(layer);
    EXPECT_EQ(touches()->findHandler(layer), nullptr);
}

TEST_F(LayerInputTest, TouchRegistrationFollowsTheRunningStateAndMode) {
    WKLayer* layer = WKLayer::create();
    layer->setTouchEnabled(true);
    // Kept by the layer for later: it has no effect on the standard handler below and shows up
    // once the mode is one by one.
    layer->setTouchPriority(7);
    EXPECT_EQ(touches()->findHandler(layer), nullptr);  // not running

    scene->addChild(layer);
    WKTouchHandler* h = touches()->findHandler(layer);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(dynamic_cast<WKTargetedTouchHandler*>(h), nullptr);  // all at once: standard
    // The standard handler is registered at 0, not at the 7 set above.
    EXPECT_EQ(h->getPriority(), 0);
    // Enabling touches a second time must not add a second handler.
    layer->setTouchEnabled(true);
    EXPECT_EQ(touches()->getStandardHandlerCount(), 1u);

    layer->setTouchMode(kWKTouchesOneByOne);
    // Changing the mode of a running layer replaces its handler, so the pointer has to be looked
    // up again; the old one must not be used.
    h = touches()->findHandler(layer);
    ASSERT_NE(dynamic_cast<WKTargetedTouchHandler*>(h), nullptr);
    EXPECT_EQ(h->getPriority(), 7);
    // The static cast relies on the dynamic cast asserted two lines above.
    EXPECT_TRUE(static_cast<WKTargetedTouchHandler*>(h)->isSwallowsTouches());
    EXPECT_EQ(touches()->getStandardHandlerCount(), 0u);

    layer->setTouchPriority(-3);
    // A new priority takes effect at once on a running layer, with no need to disable and enable
    // touches.
    EXPECT_EQ(touches()->findHandler(layer)->getPriority(), -3);

    layer->removeFromParentWithCleanup(true);
    EXPECT_EQ(touches()->findHandler(layer), nullptr);
}

TEST_F(LayerInputTest, ChildLayersSeeTouchesBeforeTheirParent) {
    std::vector<std::string> order;
    struct Named : WKLayer {
        std::string name;
        // Must be set before a touch is delivered, as the handler writes through it unchecked.
        std::vector<std::string>* order = nullptr;
        void touchesBegan(WKSet*, WKEvent*) override { order->push_back(name); }
    };
    Named* parent = new Named();
    Named* child = new Named();
    for (Named* l : {parent, child}) {
        l->init();
        l->order = &order;
        l->setTouchEnabled(true);
    }
    parent->name = "parent";
    child->name = "child";
    parent->addChild(child);
    // The child is already in place when the parent enters the scene, so both layers register
    // within this one call. Their touch settings are equal, which leaves their place in the tree
    // to decide the order.
    scene->addChild(parent);

    WKTouch* t = new WKTouch();
    WKSet* set = new WKSet();
    set->addObject(t);
    touches()->touchesBegan(set, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"child", "parent"}));
    // These four objects came from new without autorelease, so the test gives up its own
    // references. The scene still holds the parent, and the parent the child.
    set->release();
    t->release();
    parent->release();
    child->release();
}

TEST_F(LayerInputTest, KeypadAndAccelerometerFollowTheRunningState) {
    TiltLayer* layer = TiltLayer::create();
    layer->setKeypadEnabled(true);
    layer->setAccelerometerEnabled(true);
    WKKeypadDispatcher* keys = director->getKeypadDispatcher();
    AccelerometerDispatcher* sensor = AccelerometerDispatcher::sharedAccelerometerDispather();
    // Both settings are on, but nothing is registered until the layer runs.
    EXPECT_EQ(keys->getHandlerCount(), 0u);
    EXPECT_FALSE(sensor->isSensorAttached());

    scene->addChild(layer);
    EXPECT_EQ(keys->getHandlerCount(), 1u);
    // The cast makes both sides delegate pointers; that base need not lie at the same address as
    // the layer itself.
    EXPECT_EQ(sensor->getDelegate(), static_cast<WKAccelerometerDelegate*>(layer));
    sensor->didAccelerate(0.1, 0.2, 0.3, 1.0);
    EXPECT_EQ(layer->samples, 1);
    layer->setAccelerometerInterval(0.5);
    EXPECT_DOUBLE_EQ(sensor->getAccelerometerInterval(), 0.5);

    // Switching the setting on a running layer detaches and attaches the sensor at once, without
    // leaving the scene.
    layer->setAccelerometerEnabled(false);
    EXPECT_FALSE(sensor->isSensorAttached());
    layer->setAccelerometerEnabled(true);
    EXPECT_TRUE(sensor->isSensorAttached());

    layer->removeFromParentWithCleanup(true);
    EXPECT_EQ(keys->getHandlerCount(), 0u);
    EXPECT_FALSE(sensor->isSensorAttached());
    sensor->didAccelerate(0.1, 0.2, 0.3, 2.0);
    // The layer can still be read after its removal because the autorelease pool holds it: no
    // frame is run and no pool is popped since create.
    EXPECT_EQ(layer->samples, 1);
}

// As with every input dispatcher, a delegate is listed once however often
// it is added.
TEST(LayerInputKeypadTest, ADelegateIsListedOnceAndChangesWaitForTheDelivery) {
    WKKeypadDispatcher* keys = new WKKeypadDispatcher();
    KeyProbe* a = new KeyProbe();
    KeyProbe* stranger = new KeyProbe();
    keys->addDelegate(a);
    // The repeat, the null and the removal of an unknown delegate each leave the list as it was,
    // so the count is 1.
    keys->addDelegate(a);
    keys->addDelegate(nullptr);
    keys->removeDelegate(stranger);
    EXPECT_EQ(keys->getHandlerCount(), 1u);

    EXPECT_TRUE(keys->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_TRUE(keys->dispatchKeypadMSG(kTypeMenuClicked));
    EXPECT_EQ(a->backs, 1);
    EXPECT_EQ(a->menus, 1);

    // A delegate that removes itself while keys are delivered.
    struct Quitter : KeyProbe {
        WKKeypadDispatcher* keys = nullptr;
        void keyBackClicked() override {
            KeyProbe::keyBackClicked();
            // Called from inside the dispatcher's own delivery, so the removal must not disturb
            // the delivery to the other delegates.
            keys->removeDelegate(this);
        }
    };
    Quitter* q = new Quitter();
    q->keys = keys;
    keys->addDelegate(q);
    keys->dispatchKeypadMSG(kTypeBackClicked);
    keys->dispatchKeypadMSG(kTypeBackClicked);
    // The quitter gets the first key only. The other probe had 1 back key from before and gets
    // both of these, which makes 3.
    EXPECT_EQ(q->backs, 1);
    EXPECT_EQ(a->backs, 3);

    keys->release();
    a->release();
    stranger->release();
    q->release();
    // There is no fixture here to empty the autorelease pool, so the test does it.
    WKPoolManager::sharedPoolManager()->pop();
}

TEST(LayerInputAccelerometerTest, SamplesAreTurnedToTheInterfaceOrientation) {
    AccelerometerDispatcher* sensor = AccelerometerDispatcher::sharedAccelerometerDispather();
    WKAccelerometer accelerometer;
    SampleProbe probe;

    sensor->didAccelerate(0.1, -0.9, 0.0, 1.0);  // no delegate: dropped
    accelerometer.setDelegate(&probe);
    accelerometer.setAccelerometerInterval(1.0f / 30);
    // The interval starts as a float, which is off from the double 1.0 / 30 by just under 2e-9, so
    // an exact comparison would fail.
    EXPECT_NEAR(sensor->getAccelerometerInterval(), 1.0 / 30, 1e-7);

    struct Case {
        int orientation;
        double x, y;
    };
    // From the sample (0.1, -0.9), portrait keeps (x, y), upside down gives (-x, -y), landscape
    // right gives (-y, x) = (0.9, 0.1) and landscape left gives (y, -x) = (-0.9, -0.1). The z
    // value and the time pass through unchanged.
    const Case cases[] = {
        {kWKInterfaceOrientationPortrait, 0.1, -0.9},
        {kWKInterfaceOrientationPortraitUpsideDown, -0.1, 0.9},
        {kWKInterfaceOrientationLandscapeRight, 0.9, 0.1},
        {kWKInterfaceOrientationLandscapeLeft, -0.9, -0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        sensor->setInterfaceOrientation(c.orientation);
        sensor->didAccelerate(0.1, -0.9, 0.25, 2.0);
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(probe.samples.empty());
        EXPECT_DOUBLE_EQ(probe.samples.back().x, c.x);
        EXPECT_DOUBLE_EQ(probe.samples.back().y, c.y);
        EXPECT_DOUBLE_EQ(probe.samples.back().z, 0.25);
        EXPECT_DOUBLE_EQ(probe.samples.back().timestamp, 2.0);
    }
    EXPECT_EQ(probe.samples.size(), 4u);

    // The probe is a local object, so it must be detached before the test returns.
    accelerometer.setDelegate(nullptr);
    sensor->didAccelerate(0.1, -0.9, 0.0, 3.0);
    EXPECT_EQ(probe.samples.size(), 4u);
    // The shared dispatcher would otherwise keep the last case's landscape left for whatever test
    // runs next.
    sensor->setInterfaceOrientation(kWKInterfaceOrientationPortrait);
}

TEST(LayerRGBATest, CascadingLayerPassesItsOpacityToItsChildren) {
    WKLayerRGBA* parent = WKLayerRGBA::create();
    WKLayerRGBA* layer = WKLayerRGBA::create();
    WKLayerRGBA* child = WKLayerRGBA::create();
    parent->setCascadeOpacityEnabled(true);
    layer->setCascadeOpacityEnabled(true);
    parent->addChild(layer);
    layer->addChild(child);
    layer->setOpacity(128);
    EXPECT_EQ(layer->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // The cascade changes the displayed value only; the child's own opacity stays as it was.
    EXPECT_EQ(child->getOpacity(), 255);
    // Passes down through the layer, which keeps its own 128 and works out its displayed value
    // from both.
    parent->setOpacity(51);
    EXPECT_EQ(layer->getDisplayedOpacity(), 25);  // 128 * 51 / 255, truncated
    layer->setColor(wkc3(10, 20, 30));
    EXPECT_EQ(child->getDisplayedColor().r, 255);  // colour cascade is off
    EXPECT_FALSE(layer->isOpacityModifyRGB());
    WKPoolManager::sharedPoolManager()->pop();
}
