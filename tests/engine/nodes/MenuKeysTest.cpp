#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/nodes/WKScene.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// Counts activations by item tag; may take the menu off the screen.
class Activations : public WKObject {
public:
    void onItem(WKObject* sender) {
        log.push_back(static_cast<WKNode*>(sender)->getTag());
        if (removeMenu) removeMenu->removeFromParentWithCleanup(true);
    }
    std::vector<int> log;
    WKNode* removeMenu = nullptr;
};

// A game layer under the menu that logs the keys and pad buttons it gets.
class GameLayer : public WKLayer {
public:
    static GameLayer* create() {
        GameLayer* l = new GameLayer();
        l->init();
        l->setKeyboardEnabled(true);
        l->setGamepadEnabled(true);
        l->autorelease();
        return l;
    }
    void keyPressed(WKKeyCode code) override { log.push_back(wkKeyCodeName(code)); }
    void gamepadButtonPressed(int, WKGamepadButton b) override { log.push_back(wkGamepadButtonName(b)); }
    std::vector<std::string> log;
};

WKNode* box() {
    WKNode* n = WKNode::create();
    n->setContentSize(WKSize(20, 20));
    return n;
}

struct Spot {
    float x, y;
};

// A running scene: the game layer, then a menu of 20 x 20 items at the given
// spots (in the order given, tagged 0, 1, ...).
class MenuKeysTest : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        activations = new Activations();
        scene = WKScene::create();
        game = GameLayer::create();
        scene->addChild(game);
        director->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        DirectorTestEnv::TearDown();
        activations->release();
    }
    void makeMenu(const std::vector<Spot>& spots) {
        WKArray* items = WKArray::create();
        for (size_t i = 0; i < spots.size(); ++i) {
            WKMenuItemSprite* item =
                WKMenuItemSprite::create(box(), box(), activations, menu_selector(Activations::onItem));
            item->setPosition(WKPoint(spots[i].x, spots[i].y));
            item->setTag(static_cast<int>(i));
            items->addObject(item);
        }
        menu = WKMenu::createWithArray(items);
        scene->addChild(menu);
    }
    WKMenuItemSprite* item(int tag) { return static_cast<WKMenuItemSprite*>(menu->getChildByTag(tag)); }
    int focused() { return menu->getFocusedItem() ? menu->getFocusedItem()->getTag() : -1; }
    void key(WKKeyCode code) {
        director->getKeyboardDispatcher()->dispatchKeyPressed(code);
        director->getKeyboardDispatcher()->dispatchKeyReleased(code);
    }
    void pad(WKGamepadButton button) {
        director->getGamepadDispatcher()->dispatchButtonPressed(0, button);
        director->getGamepadDispatcher()->dispatchButtonReleased(0, button);
    }

    Activations* activations = nullptr;
    WKScene* scene = nullptr;
    GameLayer* game = nullptr;
    WKMenu* menu = nullptr;
};

}  // namespace

TEST_F(MenuKeysTest, AColumnIsWalkedByArrowsAndActivatedByReturnOrSpace) {
    makeMenu({{0, 60}, {0, 0}, {0, -60}});
    EXPECT_EQ(focused(), -1);
    EXPECT_FALSE(item(0)->isSelected());

    // The first arrow shows the focus on the first item, under a finger's look.
    key(kWKKeyDown);
    EXPECT_EQ(focused(), 0);
    EXPECT_TRUE(item(0)->isSelected());
    EXPECT_TRUE(item(0)->getSelectedImage()->isVisible());
    EXPECT_FALSE(item(0)->getNormalImage()->isVisible());
    key(kWKKeyDown);
    EXPECT_EQ(focused(), 1);
    EXPECT_FALSE(item(0)->isSelected());
    EXPECT_TRUE(item(1)->isSelected());
    key(kWKKeyDown);
    key(kWKKeyDown);  // nothing below: it stays
    EXPECT_EQ(focused(), 2);
    key(kWKKeyLeft);  // nothing beside
    key(kWKKeyUp);
    EXPECT_EQ(focused(), 1);

    key(kWKKeyReturn);
    key(kWKKeySpace);
    EXPECT_EQ(activations->log, (std::vector<int>{1, 1}));
    EXPECT_TRUE(item(1)->isSelected());
    // The menu swallowed its keys; the others reach the game.
    key(kWKKeyX);
    EXPECT_EQ(game->log, (std::vector<std::string>{"x"}));
}

TEST_F(MenuKeysTest, FocusStartsOnTheFirstEnabledItemAndReturnActivatesItAtOnce) {
    // Given right to left; the first is disabled.
    makeMenu({{60, 0}, {0, 0}, {-60, 0}});
    item(0)->setEnabled(false);
    key(kWKKeyReturn);
    EXPECT_EQ(activations->log, (std::vector<int>{1}));
    EXPECT_EQ(focused(), 1);
    key(kWKKeyRight);  // the disabled item is passed over
    EXPECT_EQ(focused(), 1);
    key(kWKKeyLeft);
    EXPECT_EQ(focused(), 2);
    EXPECT_TRUE(game->log.empty());
}

TEST_F(MenuKeysTest, AGridFollowsTheNearestItemInTheArrowsDirection) {
    // Two rows of three, given row by row; the lower row is offset a little.
    makeMenu({{-60, 30}, {0, 30}, {60, 30}, {-55, -30}, {5, -30}, {65, -30}});
    key(kWKKeyRight);  // shows the focus on 0
    const struct {
        WKKeyCode key;
        int focus;
    } kSteps[] = {
        {kWKKeyRight, 1}, {kWKKeyDown, 4}, {kWKKeyRight, 5}, {kWKKeyRight, 5}, {kWKKeyUp, 2},
        {kWKKeyLeft, 1},  {kWKKeyLeft, 0}, {kWKKeyDown, 3},  {kWKKeyLeft, 3},  {kWKKeyUp, 0},
    };
    for (const auto& step : kSteps) {
        key(step.key);
        EXPECT_EQ(focused(), step.focus) << wkKeyCodeName(step.key);
    }
}

TEST_F(MenuKeysTest, ThePadWalksByTheDpadAndActivatesWithA) {
    makeMenu({{-30, 0}, {30, 0}});
    director->getGamepadDispatcher()->dispatchConnected(0);
    pad(kWKGamepadButtonDpadRight);
    pad(kWKGamepadButtonDpadRight);
    EXPECT_EQ(focused(), 1);
    pad(kWKGamepadButtonA);
    pad(kWKGamepadButtonB);
    EXPECT_EQ(activations->log, (std::vector<int>{1}));
    EXPECT_EQ(game->log, (std::vector<std::string>{"b"}));
}

TEST_F(MenuKeysTest, AMenuThatCannotBeWalkedLetsEveryKeyThrough) {
    makeMenu({{0, 0}});
    menu->setEnabled(false);
    key(kWKKeyReturn);
    menu->setEnabled(true);
    menu->setVisible(false);
    key(kWKKeyUp);
    menu->setVisible(true);
    menu->setKeyboardEnabled(false);
    key(kWKKeySpace);
    EXPECT_TRUE(activations->log.empty());
    EXPECT_EQ(game->log, (std::vector<std::string>{"return", "up", "space"}));
}

TEST_F(MenuKeysTest, AnItemThatTakesItsMenuAwayEndsTheKeyThere) {
    makeMenu({{0, 0}});
    activations->removeMenu = menu;
    menu->retain();
    key(kWKKeyReturn);
    EXPECT_EQ(activations->log, (std::vector<int>{0}));
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(menu->getFocusedItem(), nullptr);
    menu->release();
    EXPECT_TRUE(game->log.empty());
    key(kWKKeyReturn);
    EXPECT_EQ(game->log, (std::vector<std::string>{"return"}));
}

// The arrows walk the items as the player sees them: a row of three (0 at
// the left, 1 in the middle, 2 at the right, as given) turned, mirrored or
// scaled, through the menu or a parent. From item 0 (the first key shows
// the focus), the key goes to the item given, or stays (0).
TEST_F(MenuKeysTest, ArrowsWalkTheItemsAsDrawnOnScreen) {
    enum Through { kMenu, kParent };
    const struct {
        const char* name;
        Through through;
        float scaleX, scaleY, rotation;
        WKKeyCode key;
        int focus;
    } kCases[] = {
        {"plain row", kMenu, 1, 1, 0, kWKKeyRight, 1},
        {"plain row, backwards", kMenu, 1, 1, 0, kWKKeyLeft, 0},
        {"mirrored", kMenu, -1, 1, 0, kWKKeyLeft, 1},
        {"mirrored, backwards", kMenu, -1, 1, 0, kWKKeyRight, 0},
        {"mirrored parent", kParent, -1, 1, 0, kWKKeyLeft, 1},
        {"upside down", kMenu, 1, 1, 180, kWKKeyLeft, 1},
        {"upside down, backwards", kMenu, 1, 1, 180, kWKKeyRight, 0},
        {"upside down by scale", kParent, -1, -1, 0, kWKKeyLeft, 1},
        {"turned +90", kMenu, 1, 1, 90, kWKKeyDown, 1},
        {"turned +90, the old arrow", kMenu, 1, 1, 90, kWKKeyRight, 0},
        {"turned -90", kParent, 1, 1, -90, kWKKeyUp, 1},
        {"turned -90, the old arrow", kParent, 1, 1, -90, kWKKeyRight, 0},
        {"scaled x3", kMenu, 3, 3, 0, kWKKeyRight, 1},
    };
    for (const auto& c : kCases) {
        makeMenu({{-60, 0}, {0, 0}, {60, 0}});
        WKNode* turned = menu;
        if (c.through == kParent) {
            WKNode* parent = WKNode::create();
            parent->setPosition(WKPoint(128, 128));
            menu->retain();
            menu->removeFromParentWithCleanup(false);
            parent->addChild(menu);
            menu->release();
            scene->addChild(parent);
            turned = parent;
        }
        turned->setScaleX(c.scaleX);
        turned->setScaleY(c.scaleY);
        turned->setRotation(c.rotation);
        key(c.key);
        ASSERT_EQ(focused(), 0) << c.name;
        key(c.key);
        EXPECT_EQ(focused(), c.focus) << c.name;
        (c.through == kParent ? menu->getParent() : menu)->removeFromParentWithCleanup(true);
    }
}

// An item placed by a far anchor and scaled x4 stands where it is drawn, not
// where its unscaled box would be: left of the first item, not between.
TEST_F(MenuKeysTest, AScaledItemIsWalkedToWhereItIsDrawn) {
    makeMenu({{0, 0}, {30, 0}, {60, 0}});
    item(1)->setAnchorPoint(WKPoint(1.0f, 0.5f));
    item(1)->setScale(4.0f);  // drawn from x -50 to 30: centre -10
    key(kWKKeyRight);
    key(kWKKeyRight);
    EXPECT_EQ(focused(), 2);
    key(kWKKeyLeft);
    key(kWKKeyLeft);
    EXPECT_EQ(focused(), 1);
}

TEST_F(MenuKeysTest, KeysReachingAMenuOfDisabledItemsAreNamedOnce) {
    makeMenu({{0, 0}, {40, 0}});
    item(0)->setEnabled(false);
    item(1)->setEnabled(false);
    LogCapture capture;
    key(kWKKeyDown);
    key(kWKKeyReturn);
    pad(kWKGamepadButtonA);
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Wick: WKMenu: a key reached a WKMenu (object " + std::to_string(menu->m_uID) +
                            "), whose 2 items are all disabled: it passes the key on and nothing is focused");
    EXPECT_EQ(game->log, (std::vector<std::string>{"down", "return"}));
}
