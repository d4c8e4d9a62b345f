/*
 * Checks which item a touch selects and activates, which touches a menu keeps from the layer
 * beneath it, and which image an item shows. The fixture tests send touches in through the view
 * and read two logs: one of item callbacks, one of touches that got past the menu. A touch is a
 * begin, perhaps some moves, and an end with the same id, and the menu decides at the begin
 * whether it claims the whole of it. The item tests build their objects without a running scene
 * and pop the autorelease pool themselves at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItem.h"
#include "engine/nodes/WKMenuItemImage.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSprite.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

using namespace wick;

namespace {

// The menu callbacks' target.
class Clicks : public WKObject {
public:
    // The sender is not looked at; the letter alone tells which item's callback ran.
    void onA(WKObject* sender) { log.push_back("A"); }
    void onB(WKObject* sender) { log.push_back("B"); }
    std::vector<std::string> log;
};

// A full-window layer that takes touch sets (all at once, priority 0).
class TouchLog : public WKLayer {
public:
    static TouchLog* create() {
        TouchLog* l = new TouchLog();
        l->init();
        // Set before the layer has a parent, so it registers when the scene starts to run.
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    void touchesBegan(WKSet*, WKEvent*) override { log.push_back("began"); }
    void touchesMoved(WKSet*, WKEvent*) override { log.push_back("moved"); }
    void touchesEnded(WKSet*, WKEvent*) override { log.push_back("ended"); }
    // The menu comes before this layer in the touch order, so an entry here means that the menu
    // did not claim the touch.
    std::vector<std::string> log;
};

// A plain node is enough as an item image, since the tests need only its size and its visible
// flag.
WKNode* box(float w, float h) {
    WKNode* n = WKNode::create();
    n->setContentSize(WKSize(w, h));
    return n;
}

// A running scene on the 256 x 256 GL host: a touch layer under a menu with
// two 60 x 60 items, A centred at (64, 128) and B at (192, 128) in window
// coordinates. Touches go in through the view's handlers, in surface pixels
// with y down.
class MenuTest : public DirectorViewTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorViewTestEnv::SetUp());
        // Made with new and not autoreleased, so the fixture owns this reference until TearDown.
        clicks = new Clicks();
        scene = WKScene::create();
        layer = TouchLog::create();
        itemA = WKMenuItemSprite::create(box(60, 60), box(60, 60), clicks, menu_selector(Clicks::onA));
        // B has no selected image; it can be selected and activated all the same.
        itemB = WKMenuItemSprite::create(box(60, 60), nullptr, clicks, menu_selector(Clicks::onB));
        // The typed null ends the list of items.
        menu = WKMenu::create(itemA, itemB, static_cast<WKMenuItem*>(nullptr));
        // The menu's origin is the window's centre.
        itemA->setPosition(WKPoint(-64, 0));
        // In window coordinates A is at 128 - 64 = 64 and B at 128 + 64 = 192. Each reaches 30 to
        // either side, so the gap between them runs from x 94 to 162, and both cover y 98 to 158.
        itemB->setPosition(WKPoint(64, 0));
        scene->addChild(layer);
        scene->addChild(menu);
        director->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        DirectorViewTestEnv::TearDown();
        // The items have this object as their target, so it goes after the director's scene has
        // been taken down.
        clicks->release();
    }
    // Window point (y up) to a surface pixel (y down).
    void touch(char phase, float x, float y, int id = 1) {
        const float sx = x;
        // The surface is 256 pixels high, so a window y of 20 becomes 236.
        const float sy = 256 - y;
        switch (phase) {
            // Each call carries a single touch, so the addresses of the three values serve as
            // arrays of one.
            case 'b': view.handleTouchesBegin(1, &id, &sx, &sy); break;
            case 'm': view.handleTouchesMove(1, &id, &sx, &sy); break;
            case 'e': view.handleTouchesEnd(1, &id, &sx, &sy); break;
            // Any other letter cancels the touch.
            default: view.handleTouchesCancel(1, &id, &sx, &sy); break;
        }
    }

    Clicks* clicks = nullptr;
    WKScene* scene = nullptr;
    TouchLog* layer = nullptr;
    WKMenu* menu = nullptr;
    WKMenuItemSprite* itemA = nullptr;
    WKMenuItemSprite* itemB = nullptr;
};

typedef std::vector<std::string> Log;

}  // namespace

TEST_F(MenuTest, TapOnAnItemFiresItsCallbackOnceAndIsSwallowed) {
    touch('b', 64, 128);
    EXPECT_TRUE(itemA->isSelected());
    EXPECT_EQ(menu->getState(), kWKMenuStateTrackingTouch);
    // Still inside A, which spans 34 to 94 across and 98 to 158 up, so a small slip of the finger
    // does not lose the tap.
    touch('e', 66, 130);
    EXPECT_EQ(clicks->log, Log{"A"});
    EXPECT_FALSE(itemA->isSelected());
    EXPECT_EQ(menu->getState(), kWKMenuStateWaiting);
    EXPECT_TRUE(layer->log.empty());
}

TEST_F(MenuTest, TouchOutsideEveryItemReachesTheLayer) {
    // Well below the items, whose lower edge is at y 98.
    touch('b', 128, 20);
    touch('m', 130, 22);
    touch('e', 130, 22);
    EXPECT_TRUE(clicks->log.empty());
    EXPECT_EQ(layer->log, (Log{"began", "moved", "ended"}));
}

TEST_F(MenuTest, TheItemUnderTheFingerWhenItLiftsIsActivated) {
    touch('b', 64, 128);
    touch('m', 128, 128);  // between the items
    EXPECT_FALSE(itemA->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    // The menu still tracks the touch after it left A, so the finger can slide on to another item
    // and select it.
    touch('m', 192, 128);
    EXPECT_TRUE(itemB->isSelected());
    touch('e', 192, 128);
    EXPECT_EQ(clicks->log, Log{"B"});
    EXPECT_TRUE(layer->log.empty());
}

TEST_F(MenuTest, LiftingOutsideEveryItemActivatesNothing) {
    touch('b', 192, 128);
    // Straight down from B and out of its box, so the selection is dropped before the finger
    // lifts.
    touch('m', 192, 20);
    EXPECT_FALSE(itemB->isSelected());
    touch('e', 192, 20);
    EXPECT_TRUE(clicks->log.empty());
    // The claimed touch stays the menu's to the end.
    EXPECT_TRUE(layer->log.empty());
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndHiddenAncestorsClaimNothing) {
    itemA->setEnabled(false);
    touch('b', 64, 128);
    touch('e', 64, 128);
    // Each condition is undone before the next is set, so every begin below is refused for one
    // reason only.
    itemA->setEnabled(true);
    itemB->setVisible(false);
    touch('b', 192, 128);
    touch('e', 192, 128);
    itemB->setVisible(true);
    // A visible menu inside an invisible parent.
    WKNode* holder = WKNode::create();
    // Removing the menu drops its parent's reference, so the test holds one until the new parent
    // has taken it.
    menu->retain();
    menu->removeFromParentWithCleanup(false);
    holder->addChild(menu);
    menu->release();
    scene->addChild(holder);
    holder->setVisible(false);
    touch('b', 64, 128);
    touch('e', 64, 128);
    EXPECT_TRUE(clicks->log.empty());
    // One began and ended pair for each of the three cases: disabled item, hidden item, hidden
    // parent.
    EXPECT_EQ(layer->log, (Log{"began", "ended", "began", "ended", "began", "ended"}));
}

TEST_F(MenuTest, DisablingTheMenuMidTouchStillActivatesTheItem) {
    touch('b', 64, 128);
    menu->setEnabled(false);
    // The enabled flag matters when a touch begins; a touch claimed before the change runs to its
    // end.
    touch('e', 64, 128);
    EXPECT_EQ(clicks->log, Log{"A"});
    // A new touch is not taken while the menu is disabled.
    touch('b', 64, 128, 2);
    // This touch has a new id, and as the menu refused its begin, both of its events go to the
    // layer.
    touch('e', 64, 128, 2);
    EXPECT_EQ(clicks->log, Log{"A"});
    EXPECT_EQ(layer->log, (Log{"began", "ended"}));
}

TEST_F(MenuTest, RemovingItemsMidTouchLeavesNoSelectedItem) {
    struct Case {
        const char* name;
        bool all;
    };
    // Removing all children takes the fixture's two items away as well, so that case has to come
    // last.
    for (const Case& c : {Case{"the selected item", false}, Case{"all children", true}}) {
        SCOPED_TRACE(c.name);
        // Made afresh for each pass, as the pass removes it and pops the pool.
        WKMenuItemSprite* item = WKMenuItemSprite::create(box(60, 60), nullptr, clicks, menu_selector(Clicks::onA));
        item->setPosition(WKPoint(0, -100));  // window (128, 28)
        menu->addChild(item);
        touch('b', 128, 28);
        // Fatal, because the rest of the pass proves nothing unless the item was selected before
        // its removal.
        ASSERT_EQ(menu->getSelectedItem(), item);
        if (c.all) {
            menu->removeAllChildrenWithCleanup(true);
        } else {
            menu->removeChildWithCleanup(item, true);
        }
        // The removed item is gone; the menu must not point at it.
        WKPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
        // The touch goes on over the place where the item was. The menu must get through the move
        // and the end with nothing selected.
        touch('m', 130, 30);
        touch('e', 130, 30);
        EXPECT_TRUE(clicks->log.empty());
    }
}

TEST_F(MenuTest, LeavingTheSceneMidTouchUnselectsTheItem) {
    touch('b', 64, 128);
    // Without this reference the menu could be destroyed by its removal, and the checks below read
    // it and its item.
    menu->retain();
    menu->removeFromParentWithCleanup(true);
    // Leaving the scene drops the selection and the tracked touch together, so a menu that is
    // added again starts out waiting.
    EXPECT_FALSE(itemA->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_EQ(menu->getState(), kWKMenuStateWaiting);
    // The finger lifts over the item's old place, but the menu no longer takes touches, so no
    // callback runs.
    touch('e', 64, 128);
    EXPECT_TRUE(clicks->log.empty());
    menu->release();
}

TEST(MenuItemTest, SpriteItemTakesItsImagesSizeAndShowsTheImageOfItsState) {
    WKNode* normal = box(100, 40);
    WKNode* selected = box(100, 40);
    WKNode* disabled = box(100, 40);
    // Target and selector may be null here because the item is never activated.
    WKMenuItemSprite* item = WKMenuItemSprite::createWithDisabled(normal, selected, disabled, nullptr, nullptr);
    EXPECT_EQ(item->getContentSize().width, 100.0f);
    EXPECT_EQ(item->getContentSize().height, 40.0f);
    EXPECT_EQ(item->getAnchorPoint().x, 0.5f);
    item->setPosition(WKPoint(200, 100));
    const WKRect r = item->rect();
    // The anchor is the middle of the 100 x 40 box, so the corner is at 200 - 50 = 150 and 100 -
    // 20 = 80.
    EXPECT_EQ(r.origin.x, 150.0f);
    EXPECT_EQ(r.origin.y, 80.0f);
    EXPECT_EQ(r.size.width, 100.0f);
    // The images are anchored at their lower left corner, unlike the item itself, so that they
    // fill its box.
    EXPECT_EQ(normal->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(item->getChildByTag(kSelectedTag), selected);

    struct State {
        const char* name;
        bool enabled, selected;
        bool n, s, d;  // visible images
    };
    // The rows run in order on one item, and each expects exactly one visible image. The last row
    // checks that enabling the item again brings the normal image back.
    const State states[] = {
        {"enabled", true, false, true, false, false},
        {"selected", true, true, false, true, false},
        {"disabled", false, false, false, false, true},
        {"enabled again", true, false, true, false, false},
    };
    for (const State& st : states) {
        SCOPED_TRACE(st.name);
        item->setEnabled(st.enabled);
        if (st.selected) {
            item->selected();
        } else {
            item->unselected();
            // Refreshed explicitly, so the check does not depend on unselected() doing it for an
            // item that was not selected.
            item->updateImagesVisibility();
        }
        EXPECT_EQ(normal->isVisible(), st.n);
        EXPECT_EQ(selected->isVisible(), st.s);
        EXPECT_EQ(disabled->isVisible(), st.d);
    }
    WKPoolManager::sharedPoolManager()->pop();
}

TEST(MenuItemTest, ImageRolesRefuseTheNormalImageAndRepeats) {
    WKNode* normal = box(10, 10);
    WKMenuItemSprite* item = WKMenuItemSprite::create(normal, normal, nullptr, nullptr);
    // The node already serves as the normal image, so the second role is refused and stays empty.
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    item->selected();
    // With no selected image to change to, the normal one has to stay visible, or the item would
    // show nothing.
    EXPECT_TRUE(normal->isVisible());

    WKNode* sel = box(10, 10);
    item->setSelectedImage(sel);
    item->setSelectedImage(sel);
    // The normal and the selected image; setting the same node twice neither adds it again nor
    // removes it.
    EXPECT_EQ(item->getChildrenCount(), 2u);
    // A node already in one role cannot take another.
    item->setDisabledImage(sel);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(item->getChildrenCount(), 2u);
    WKPoolManager::sharedPoolManager()->pop();
}

TEST(MenuItemTest, DisabledItemCallsNothingAndMissingImageFilesLeaveAnEmptyBox) {
    // Lives on the stack, so it must outlast the item that calls it. The pool popped at the end of
    // the test lets the item go first.
    Clicks clicks;
    WKMenuItemImage* item = WKMenuItemImage::create("no/such/normal.png", "no/such/selected.png", &clicks,
                                                    menu_selector(Clicks::onA));
    EXPECT_EQ(item->getNormalImage(), nullptr);
    EXPECT_EQ(item->getContentSize().width, 0.0f);
    item->setEnabled(false);
    // Called directly, without a menu, which shows that the item checks its own enabled flag.
    item->activate();
    EXPECT_TRUE(clicks.log.empty());
    item->setEnabled(true);
    item->activate();
    // Having no image and no size does not stop an enabled item from calling its target.
    EXPECT_EQ(clicks.log, Log{"A"});
    WKPoolManager::sharedPoolManager()->pop();
}

// Image files become sprite images of the item's size.
TEST(MenuItemTest, ImageItemLoadsItsFilesAsSprites) {
    WK_REQUIRE_GL(host);
    TempDir dir;
    const std::string normal = dir.file("normal.png");
    const std::string selected = dir.file("selected.png");
    // 6 x 4 pixels at 4 bytes each. The two files get different bytes but the same size.
    wktest::writeFile(normal, wktest::encodePNG(wktest::Bytes(6 * 4 * 4, 0xFF), 6, 4));
    wktest::writeFile(selected, wktest::encodePNG(wktest::Bytes(6 * 4 * 4, 0x80), 6, 4));

    WKMenuItemImage* item = WKMenuItemImage::create(normal.c_str(), selected.c_str());
    WKSprite* normalSprite = dynamic_cast<WKSprite*>(item->getNormalImage());
    WKSprite* selectedSprite = dynamic_cast<WKSprite*>(item->getSelectedImage());
    // Both are fatal because the sprites are dereferenced below.
    ASSERT_NE(normalSprite, nullptr);
    ASSERT_NE(selectedSprite, nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(normalSprite->getTexture()->getPixelsWide(), 6u);
    EXPECT_EQ(normalSprite->getTexture()->getPixelsHigh(), 4u);
    // Two files must give two textures, even though the sizes match.
    EXPECT_NE(normalSprite->getTexture(), selectedSprite->getTexture());
    EXPECT_EQ(item->getContentSize().width, 6.0f);
    EXPECT_EQ(item->getContentSize().height, 4.0f);
    item->selected();
    EXPECT_TRUE(selectedSprite->isVisible());
    EXPECT_FALSE(normalSprite->isVisible());

    WKPoolManager::sharedPoolManager()->pop();
    // Has to follow the pop: until the item and its sprites are gone their textures are still in
    // use and would stay in the cache.
    WKTextureCache::sharedTextureCache()->removeUnusedTextures();
}

TEST(MenuItemTest, EmptyMenuIsWindowSizedAndCentred) {
    // The null ends the list at once, so this makes a menu without items.
    WKMenu* menu = WKMenu::create(nullptr);
    ASSERT_NE(menu, nullptr);
    const WKSize win = WKDirector::sharedDirector()->getWinSize();
    EXPECT_EQ(menu->getContentSize().width, win.width);
    EXPECT_EQ(menu->getPosition().x, win.width / 2);
    EXPECT_EQ(menu->getChildrenCount(), 0u);
    // Lower than the 0 of an ordinary touch layer, which puts the menu ahead of it.
    EXPECT_EQ(menu->getTouchPriority(), -128);
    EXPECT_EQ(menu->getTouchMode(), kWKTouchesOneByOne);
    EXPECT_TRUE(menu->isTouchEnabled());
    WKPoolManager::sharedPoolManager()->pop();
}
