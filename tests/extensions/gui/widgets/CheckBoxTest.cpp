/*
 * Drives a check box by touches and by direct calls, then judges it by its getters, by a log of
 * reported events and by pixels of the drawn picture. The fixture makes flat-coloured images, so
 * the colour at one point tells which renderer is on top. One listener takes both touch and state
 * callbacks into a single log, which lets a test compare their order. The helper placed() wires
 * the box to that listener but leaves adding it to the group to the test, so that a test can put a
 * container in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprites/WKSprite.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/widgets/CheckBox.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

typedef std::vector<std::string> Log;

// Indexed by the touch number a callback receives, so the order is fixed: 0 began, 1 moved, 2
// ended, 3 cancelled.
const char* const kTouchNames[] = {"began", "moved", "ended", "cancelled"};
// Indexed the same way by the state event: 0 is selected, 1 is unselected.
const char* const kStateNames[] = {"selected", "unselected"};

// Derives from WKObject so that it can be the target of widget selectors. Touch and state events
// share one log to keep their relative order.
class Events : public WKObject {
public:
    void onTouch(WKObject*, int type) { log.push_back(kTouchNames[type]); }
    void onState(WKObject*, int type) { log.push_back(kStateNames[type]); }
    Log log;
};

// A container that records the phases its children report.
class PhaseLog : public Layout {
public:
    static PhaseLog* create() {
        PhaseLog* layout = new PhaseLog();
        layout->init();
        layout->autorelease();
        return layout;
    }
    // Only records: the Layout version is not called, so the log holds just what reached this
    // container.
    void handleChildTouch(int phase, Widget* sender, const WKPoint& point) override {
        phases.push_back(kTouchNames[phase]);
    }
    Log phases;
};

// A 40 x 40 box: grey, pressed yellow, disabled blue; a 20 x 20 cross,
// green (disabled: magenta), drawn over the box's centre.
class CheckBoxTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        pngTexture("box.png", 40, 40, guitest::solid(40, 40, 0x808080FFu));
        pngTexture("box-pressed.png", 40, 40, guitest::solid(40, 40, 0xFFFF00FFu));
        pngTexture("box-disabled.png", 40, 40, guitest::solid(40, 40, guitest::kBlue));
        pngTexture("cross.png", 20, 20, guitest::solid(20, 20, guitest::kGreen));
        pngTexture("cross-disabled.png", 20, 20, guitest::solid(20, 20, 0xFF00FFFFu));
        events = new Events();
    }
    void TearDown() override {
        GuiTestEnv::TearDown();
        // Drops the reference taken by new in SetUp. It comes after the base teardown, so the
        // listener outlives whatever that takes down.
        events->release();
    }

    CheckBox* placed() {
        CheckBox* box = CheckBox::create();
        box->loadTextures("box.png", "box-pressed.png", "cross.png", "box-disabled.png", "cross-disabled.png");
        box->setPosition(WKPoint(128, 128));
        box->setTouchEventListener(events, widgetevent_selector(Events::onTouch));
        box->setSelectedStateEventListener(events, widgetevent_selector(Events::onState));
        return box;
    }

    // The cross's centre and the box's edge.
    uint32_t centre() const { return pixel(128, 128); }
    // The box spans x 108 to 148 and the cross 118 to 138, so x = 112 hits the box but misses the
    // cross.
    uint32_t edge() const { return pixel(112, 128); }

    Events* events = nullptr;
};

}  // namespace

TEST_F(CheckBoxTest, ANewCheckBoxIsUnselectedAndTakesItsBoxSize) {
    CheckBox* box = CheckBox::create();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getDescription(), "CheckBox");
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_FALSE(box->getFrontCrossRenderer()->isVisible());
    EXPECT_TRUE(box->isTouchEnabled());
    EXPECT_FLOAT_EQ(box->getSize().width, 0);
    box->loadTextureBackGround("box.png");
    EXPECT_FLOAT_EQ(box->getSize().width, 40);

    // Stretched: every refit measures its own sprite.
    box->loadTextureFrontCross("cross.png");
    box->ignoreContentAdaptWithSize(false);
    box->setSize(WKSize(60, 60));
    // The 20-wide cross needs 60 / 20 = 3 and the 40-high box 60 / 40 = 1.5. A scale shared by
    // both would fail one of these lines.
    EXPECT_FLOAT_EQ(box->getFrontCrossRenderer()->getScaleX(), 3);
    EXPECT_FLOAT_EQ(box->getBackGroundRenderer()->getScaleY(), 1.5f);
    // A missing or empty name keeps what was loaded.
    box->loadTextureBackGround("");
    box->loadTextureBackGround(nullptr);
    EXPECT_FLOAT_EQ(box->getBackGroundRenderer()->getContentSize().width, 40);
}

// Taps through the touch group: the cross appears and disappears, each tap
// reporting ended then the new state.
TEST_F(CheckBoxTest, TapsToggleTheCrossAndTellTheListener) {
    CheckBox* box = placed();
    group->addWidget(box);
    frame();
    EXPECT_EQ(centre(), 0x808080FFu);

    touch('b', 128, 128);
    frame();
    EXPECT_EQ(centre(), 0xFFFF00FFu) << "the pressed box";
    touch('e', 128, 128);
    frame();
    EXPECT_EQ(centre(), guitest::kGreen) << "the cross";
    EXPECT_EQ(edge(), 0x808080FFu);
    EXPECT_TRUE(box->getSelectedState());

    // No frame between the two touches: the toggle depends on the touches alone, not on drawing.
    touch('b', 128, 128);
    touch('e', 128, 128);
    frame();
    EXPECT_EQ(centre(), 0x808080FFu);
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_EQ(events->log, (Log{"began", "ended", "selected", "began", "ended", "unselected"}));

    // setSelectedState sends nothing.
    events->log.clear();
    // The box is unselected here, so the first call is a real change and the second repeats the
    // same value. Neither may reach the log.
    box->setSelectedState(true);
    box->setSelectedState(true);
    EXPECT_TRUE(events->log.empty());
}

TEST_F(CheckBoxTest, AReleaseAwayFromTheBoxChangesNothingButTheParentHearsIt) {
    PhaseLog* parent = PhaseLog::create();
    parent->setSize(WKSize(256, 256));
    CheckBox* box = placed();
    parent->addChild(box);
    group->addWidget(parent);
    frame();
    touch('b', 128, 128);
    // (200, 200) lies outside the box, which ends at 148, but inside the 256 x 256 parent.
    touch('m', 200, 200);
    touch('e', 200, 200);
    EXPECT_FALSE(box->getSelectedState());
    // The listener gets no ended event for the outside release, and no state event follows, while
    // the container still hears phase 2.
    EXPECT_EQ(events->log, (Log{"began", "moved"}));
    EXPECT_EQ(parent->phases, (Log{"began", "moved", "ended"}));
}

TEST_F(CheckBoxTest, DarkShowsTheDisabledCrossOnlyWhenSelected) {
    CheckBox* box = placed();
    group->addWidget(box);
    box->setSelectedState(true);
    box->setBright(false);
    frame();
    EXPECT_EQ(centre(), 0xFF00FFFFu) << "the disabled cross";
    EXPECT_EQ(edge(), guitest::kBlue);
    EXPECT_FALSE(box->getFrontCrossRenderer()->isVisible());

    // Bright again: the box, and no cross until the state changes.
    box->setBright(true);
    frame();
    EXPECT_EQ(centre(), 0x808080FFu);
    // The box is still selected although no cross shows. Going through false first makes the
    // following true a change, which brings the cross back.
    box->setSelectedState(false);
    box->setSelectedState(true);
    frame();
    EXPECT_EQ(centre(), guitest::kGreen);

    // Selected while dark: the cross joins the disabled box (which is drawn
    // after it, so an opaque disabled box covers it).
    box->setSelectedState(false);
    box->setBright(false);
    box->setSelectedState(true);
    // Visibility flags are checked here instead of pixels, because the disabled box hides the
    // cross in the picture.
    EXPECT_TRUE(box->getFrontCrossRenderer()->isVisible());
    EXPECT_TRUE(box->getBackGroundDisabledRenderer()->isVisible());
    EXPECT_FALSE(box->getFrontCrossDisabledRenderer()->isVisible());
}

TEST_F(CheckBoxTest, ACloneHasTheImagesAndStateButNoListener) {
    CheckBox* box = placed();
    box->setSelectedState(true);
    CheckBox* copy = dynamic_cast<CheckBox*>(box->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getSelectedState());
    EXPECT_FLOAT_EQ(copy->getSize().width, 40);
    group->addWidget(copy);
    frame();
    EXPECT_EQ(centre(), guitest::kGreen);
    touch('b', 128, 128);
    touch('e', 128, 128);
    // The copy started selected, so one tap unselects it. The empty log then shows that the tap
    // worked without reaching the original's listener.
    EXPECT_FALSE(copy->getSelectedState());
    EXPECT_TRUE(events->log.empty());
}
