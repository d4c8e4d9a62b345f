// The mode screen: one way into a run, one way back to the store, a
// multiplayer button nobody can press, and its panel's texture let go.
#include <gtest/gtest.h>

#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItem.h"
#include "engine/textures/WKTextureCache.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/screens/AEStoreMenu.h"
#include "game/screens/GameModeSelectionScreen.h"
#include "tests/game/screens/ScreenTestEnv.h"

namespace {

// Opens the mode screen and reaches its buttons by their index in the menu, so the tests depend on
// the order in which the screen adds them.
class ModeSelectionScreenTest : public ScreenTestEnv {
protected:
    void openScreen() {
        ASSERT_NO_FATAL_FAILURE(start(&GameModeSelectionScreen::scene));
        mode = screen<GameModeSelectionScreen>();
        ASSERT_NE(mode, nullptr);
        wick::WKArray* children = mode->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            // The menu is found by its type, so the screen may add other children before or after
            // it; with several menus the last would be taken.
            if (wick::WKMenu* found = dynamic_cast<wick::WKMenu*>(children->objectAtIndex(i))) {
                menu = found;
            }
        }
        ASSERT_NE(menu, nullptr);
    }
    // single player 0, multiplayer 1, back 2.
    wick::WKMenuItem* item(int index) const {
        return dynamic_cast<wick::WKMenuItem*>(menu->getChildren()->objectAtIndex(index));
    }
    // Pushes a full tap on the item without drawing a frame.
    void pushTap(wick::WKNode* node, int finger) {
        const wick::WKSize size = node->getContentSize();
        const wick::WKPoint centre = node->convertToWorldSpace(wick::WKPoint(size.width / 2, size.height / 2));
        // Touches are given as fractions of the window with y counted from the top, while node
        // positions count from the bottom. A centre at a tenth of the height therefore becomes
        // 0.9.
        const float fx = centre.x / winSize().width, fy = 1.0f - centre.y / winSize().height;
        runner->push(runner->touch(wick::kHostTouchBegan, finger, fx, fy));
        runner->push(runner->touch(wick::kHostTouchEnded, finger, fx, fy));
    }

    GameModeSelectionScreen* mode = nullptr;
    wick::WKMenu* menu = nullptr;
};

TEST_F(ModeSelectionScreenTest, LaysOutItsButtonsAndHidesMultiplayer) {
    openScreen();
    const wick::WKSize win = winSize();
    EXPECT_FLOAT_EQ(mode->menuScale, 1.0f);
    EXPECT_FLOAT_EQ(item(0)->getPositionX(), win.width * 0.5f);
    EXPECT_FLOAT_EQ(item(0)->getPositionY(), win.height * 0.5f);
    EXPECT_FLOAT_EQ(item(1)->getPositionY(), win.height * 0.4f);
    EXPECT_FALSE(item(1)->isVisible());
    EXPECT_FLOAT_EQ(item(2)->getPositionX(), win.width * 0.22f);
    EXPECT_FLOAT_EQ(item(2)->getPositionY(), win.height * 0.1f);
}

TEST_F(ModeSelectionScreenTest, TwoTapsOnSinglePlayerStartOneRun) {
    openScreen();
    // Both taps are queued before the first frame, so the second arrives while the mode screen is
    // still there. One click sound shows that it was ignored.
    pushTap(item(0), 0);
    pushTap(item(0), 1);
    frames(3);
    ASSERT_NE(screen<GamePlayScene>(), nullptr);
    EXPECT_EQ(audio.count("playEffect MainMenuselect.mp3"), 1);
}

TEST_F(ModeSelectionScreenTest, HiddenMultiplayerButtonDoesNothing) {
    openScreen();
    // Its place lies on the panel only; nothing there answers.
    const wick::WKPoint place = item(1)->getPosition();
    tapAt(place.x, place.y);
    frames(2);
    EXPECT_EQ(screen<GameModeSelectionScreen>(), mode);
    // No click sound and no leaving flag show that the tap was not taken at all, rather than taken
    // with its effect still to come.
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_FALSE(mode->isLeaving);
}

TEST_F(ModeSelectionScreenTest, BackThenSinglePlayerShowsOnlyTheStore) {
    openScreen();
    pushTap(item(2), 0);
    pushTap(item(0), 1);
    frames(3);
    EXPECT_NE(screen<AEStoreMenu>(), nullptr);
    // The single player tap comes second and must not even click. The store's one preload shows
    // that the store was made just once.
    EXPECT_EQ(audio.count("playEffect MainMenuselect.mp3"), 0);
    EXPECT_EQ(audio.count("preloadEffect upgrade.mp3"), 1);
}

TEST_F(ModeSelectionScreenTest, LeavingFreesThePanelTexture) {
    openScreen();
    wick::WKTextureCache* textures = wick::WKTextureCache::sharedTextureCache();
    // Without this check the last one would also pass if the texture had not been loaded in the
    // first place.
    EXPECT_NE(textures->textureForKey("STORE_BG.png"), nullptr);
    tapNode(item(2));
    // The switch to the store needs frames to finish before the old screen lets go of its texture.
    frames(2);
    ASSERT_NE(screen<AEStoreMenu>(), nullptr);
    EXPECT_EQ(textures->textureForKey("STORE_BG.png"), nullptr);
}

}  // namespace
