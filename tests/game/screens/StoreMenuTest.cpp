// The store as a player meets it: cards drawn from the saved items, taps on
// the buy buttons, the arrows, the free-shells board and the two ways out,
// with every saved value read back from the defaults file on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "engine/base/WKString.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemImage.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/textures/WKTextureCache.h"
#include "game/core/SaleLot.h"
#include "game/level/LevelGenerator.h"
#include "game/screens/AEStoreMenu.h"
#include "game/screens/GameMenu.h"
#include "game/screens/GameModeSelectionScreen.h"
#include "tests/game/screens/ScreenTestEnv.h"

namespace {

// The ids skip from 3 to 8, so tests loop over this list rather than count from 0 to 4. With four
// cards to a page, ids 0 to 3 fill the first page and id 8 lands in slot 0 of the second.
const int kDefaultIds[] = {0, 1, 2, 3, 8};

// Builds the name of one item's field in the defaults file: "LotPrice" with id 8 gives
// "LotPrice8".
std::string key(const char* prefix, int id) {
    return prefix + std::to_string(id);
}

// An item saved as the store writes it.
void saveItem(int id, const char* name, const char* icon, int price, int level, int category = 2) {
    // Saving goes through the manager, so the test's item takes the same field names the store
    // reads back. An item already saved under that id is replaced, which lets a test raise a level
    // after a first visit.
    SaleLot* lot = new SaleLot();
    lot->id = id;
    lot->category = category;
    lot->name = new wick::WKString(name);
    lot->icoName = new wick::WKString(icon);
    lot->price = price;
    lot->level = level;
    AEGameManager::sharedManager()->saveLot(lot);
    lot->release();
}

// Sets the balance outright instead of adding to it, so a test can start from an exact or even a
// negative amount, whatever an earlier case left behind.
void setShells(int shells) {
    wick::WKUserDefault::sharedUserDefault()->setIntegerForKey("CollectedShells", shells);
}

// Opens the store in a headless game and looks at its cards by slot, 0 to 3. One slot number picks
// the matching node out of several parallel arrays. A slot is a place on the page, not an item id:
// what it shows depends on the page turned to.
class StoreMenuTest : public ScreenTestEnv {
protected:
    void openStore(int width = 1136, int height = 640) {
        // A failed ASSERT inside start() returns from start() alone. The wrapper ends this
        // function too, so no screen is looked up in a game that did not start.
        ASSERT_NO_FATAL_FAILURE(start(&AEStoreMenu::scene, width, height));
        // Looked up again at each opening, because a test may end one game and start another, and
        // the pointer of the earlier visit must not be used after that.
        store = screen<AEStoreMenu>();
        ASSERT_NE(store, nullptr);
    }

    // The arrays hold nodes of different classes, so the cast is checked: a node of another class
    // gives null, not a wrongly typed pointer. The slot must be within the array.
    template <typename T>
    static T* slotNode(wick::WKArray* nodes, int slot) {
        return dynamic_cast<T*>(nodes->objectAtIndex(slot));
    }
    wick::WKSprite* icon(int slot) const { return slotNode<wick::WKSprite>(store->iconSprites, slot); }
    wick::WKSprite* bar(int slot) const { return slotNode<wick::WKSprite>(store->levelBars, slot); }
    wick::WKSprite* counter(int slot) const { return slotNode<wick::WKSprite>(store->levelCounters, slot); }
    wick::WKLabelBMFont* price(int slot) const { return slotNode<wick::WKLabelBMFont>(store->priceLabels, slot); }
    wick::WKMenuItemSprite* buy(int slot) const { return slotNode<wick::WKMenuItemSprite>(store->buyButtons, slot); }
    wick::WKSprite* background(int slot) const { return slotNode<wick::WKSprite>(store->slotBackgrounds, slot); }

    // The counter is left out on purpose: a shown card at level 0 has none. card() checks it
    // against the level.
    bool cardShown(int slot) const {
        return icon(slot)->getOpacity() == 255 && bar(slot)->getOpacity() == 255 &&
               price(slot)->getOpacity() == 255 && buy(slot)->getOpacity() == 255 && buy(slot)->isEnabled() &&
               background(slot)->getOpacity() == 255;
    }
    // Not the opposite of cardShown(): a card with some parts hidden and others not fails both.
    // The button must be disabled as well as transparent, since opacity alone does not tell
    // whether it takes taps.
    bool cardHidden(int slot) const {
        return icon(slot)->getOpacity() == 0 && bar(slot)->getOpacity() == 0 && counter(slot)->getOpacity() == 0 &&
               price(slot)->getOpacity() == 0 && buy(slot)->getOpacity() == 0 && !buy(slot)->isEnabled() &&
               background(slot)->getOpacity() == 0;
    }

    // The card shows the item at its level and price.
    ::testing::AssertionResult card(int slot, const char* iconFrame, int level, const char* priceText) const {
        if (!cardShown(slot)) {
            return ::testing::AssertionFailure() << "card " << slot << " is hidden";
        }
        ::testing::AssertionResult r = shows(icon(slot), iconFrame);
        if (!r) return r;
        // Bars are numbered from 0 but counters from 1. Level 2 expects "upgrade bar2.png" and
        // "2_5.png"; level 0 expects "upgrade bar0.png" and a transparent counter.
        const std::string barFrame = "upgrade bar" + std::to_string(level) + ".png";
        if (!(r = shows(bar(slot), barFrame.c_str()))) return r;
        if (level == 0) {
            if (counter(slot)->getOpacity() != 0) return ::testing::AssertionFailure() << "a counter at level 0";
        } else {
            const std::string counterFrame = std::to_string(level) + "_5.png";
            if (counter(slot)->getOpacity() != 255) return ::testing::AssertionFailure() << "no counter";
            if (!(r = shows(counter(slot), counterFrame.c_str()))) return r;
        }
        if (std::string(price(slot)->getString()) != priceText) {
            return ::testing::AssertionFailure() << "price " << price(slot)->getString();
        }
        // The button has a pair of pictures, normal and pressed. Level 0 uses the "Buy" pair and
        // higher levels the "Upgrade" pair, the last level included.
        if (!(r = shows(buy(slot)->getNormalImage(), level == 0 ? "Buy 1.png" : "Upgrade.png"))) return r;
        return shows(buy(slot)->getSelectedImage(), level == 0 ? "Buy 2.png" : "Upgrade1.png");
    }

    std::string balanceText() const { return store->shellsLabel->getString(); }

    // Borrowed from the running scene, so tests do not release it. Null until openStore() has
    // succeeded, and out of date once the runner is reset.
    AEStoreMenu* store = nullptr;
};

TEST_F(StoreMenuTest, FirstVisitSavesTheFiveUpgradesAndShowsTheFirstPage) {
    openStore();
    // Read from disk with no flush by the test, so opening the store must itself have written the
    // items.
    const wick::WKUserDefaultFile::Values saved = savedValues();
    // Indexed by item id. The entries for 4 to 7 just keep "Bullet" at index 8; the loop does not
    // read them.
    const char* names[] = {"Magnet", "Wing", "Bumper", "Hat", "", "", "", "", "Bullet"};
    const char* icons[] = {"magnet power up.png", "Jetpack Fuel.png", "bumper power up.png",
                           "Magic Hat power up.png", "", "", "", "", "lasergun.png"};
    for (int id : kDefaultIds) {
        // Stops here when the item is missing, because at() below would throw on an absent key.
        ASSERT_EQ(saved.count(key("LotCategory", id)), 1u) << id;
        EXPECT_EQ(saved.at(key("LotCategory", id)).integer, 2);
        EXPECT_EQ(saved.at(key("LotID", id)).integer, id);
        EXPECT_EQ(saved.at(key("LotName", id)).text, names[id]);
        EXPECT_EQ(saved.at(key("LotIcoName", id)).text, icons[id]);
        EXPECT_EQ(saved.at(key("LotPrice", id)).integer, 250);
        EXPECT_EQ(saved.at(key("LotLevel", id)).integer, 0);
    }
    // Id 4 lies in the gap between 3 and 8, so nothing may be written for it.
    EXPECT_EQ(saved.count(key("LotCategory", 4)), 0u);

    ASSERT_NE(store->upgradeLots, nullptr);
    EXPECT_EQ(store->upgradeLots->count(), 5u);
    EXPECT_TRUE(card(0, "magnet power up.png", 0, "250"));
    EXPECT_TRUE(card(1, "Jetpack Fuel.png", 0, "250"));
    EXPECT_TRUE(card(2, "bumper power up.png", 0, "250"));
    EXPECT_TRUE(card(3, "Magic Hat power up.png", 0, "250"));
    EXPECT_TRUE(store->nextArrow->isVisible());
    EXPECT_FALSE(store->previousArrow->isVisible());
    EXPECT_EQ(balanceText(), "0");
    EXPECT_TRUE(shows(store->powerUpsTabImage, "power ups2.png"));

    // Drawn: the second card's level bar goes when the next page hides it.
    const wick::WKPoint place = bar(1)->getPosition();
    // Taken before the page turns, at the bar's own position, so the same pixel can be compared
    // with the card shown and hidden.
    const uint32_t withCard = pixel(static_cast<int>(place.x), static_cast<int>(place.y));
    tapNode(store->nextArrow);
    frames(1);
    EXPECT_NE(pixel(static_cast<int>(place.x), static_cast<int>(place.y)), withCard)
        << "a hidden card is still drawn";
}

TEST_F(StoreMenuTest, LaterVisitWritesNothingAndShowsTheLevelsBought) {
    openStore();
    // Ends the first visit before the saved game is reopened, so the old store does not run on
    // over the new state.
    runner.reset();
    reopenSavedGame();
    saveItem(2, "Bumper", "bumper power up.png", 2500, 2);
    // The shared defaults are dropped before the inode is noted, so the test's own write of item 2
    // cannot be mistaken for one made by the second visit.
    wick::WKUserDefault::purgeSharedUserDefault();
    struct stat before;
    ASSERT_EQ(stat(data.file(wick::WKUserDefault::kStoreFileName).c_str(), &before), 0);

    reopenSavedGame();
    openStore();
    struct stat after;
    ASSERT_EQ(stat(data.file(wick::WKUserDefault::kStoreFileName).c_str(), &after), 0);
    // The file is replaced by every write: the same inode means no write.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(card(2, "bumper power up.png", 2, "2500"));
    EXPECT_TRUE(card(0, "magnet power up.png", 0, "250"));
}

TEST_F(StoreMenuTest, PurchaseRuleByBalanceAndLevel) {
    struct Case {
        int balance;
        int level;
        int price;
        bool bought;
        int balanceAfter;
        int levelAfter;
        int priceAfter;
    };
    // The price climbs 250, 1000, 2500, 5000, 10000 and returns to 250 at level 5, where nothing
    // is sold whatever the balance. A balance equal to the price is enough: 250 - 250 leaves 0,
    // with level 1 and a next price of 1000. At 249 nothing changes.
    const Case cases[] = {
        {250, 0, 250, true, 0, 1, 1000},
        {249, 0, 250, false, 249, 0, 250},
        {1000, 1, 1000, true, 0, 2, 2500},
        {2500, 2, 2500, true, 0, 3, 5000},
        {5000, 3, 5000, true, 0, 4, 10000},
        {10000, 4, 10000, true, 0, 5, 250},
        {100000, 5, 250, false, 100000, 5, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("balance " + std::to_string(c.balance) + " level " + std::to_string(c.level));
        // The cases share one data folder, so each loads the saved game afresh and then overwrites
        // the item and the balance it depends on.
        reopenSavedGame();
        saveItem(0, "Magnet", "magnet power up.png", c.price, c.level);
        setShells(c.balance);
        // Refused purchases are read back from the file too, so the starting values are put on
        // disk before the store opens.
        wick::WKUserDefault::sharedUserDefault()->flush();
        openStore();
        tapNode(buy(0));
        const wick::WKUserDefaultFile::Values saved = savedValues();
        EXPECT_EQ(saved.at("CollectedShells").integer, c.balanceAfter);
        EXPECT_EQ(saved.at("LotLevel0").integer, c.levelAfter);
        EXPECT_EQ(saved.at("LotPrice0").integer, c.priceAfter);
        // start() empties the audio log, so the count belongs to this case alone.
        EXPECT_EQ(audio.count("playEffect upgrade.mp3"), c.bought ? 1 : 0);
        EXPECT_EQ(balanceText(), std::to_string(c.balanceAfter));
        EXPECT_TRUE(card(0, "magnet power up.png", c.levelAfter, std::to_string(c.priceAfter).c_str()));
        runner.reset();
    }
}

TEST_F(StoreMenuTest, TheFifthLevelIsTheLast) {
    saveItem(0, "Magnet", "magnet power up.png", 10000, 4);
    setShells(10000);
    openStore();
    tapNode(buy(0));
    EXPECT_EQ(savedValues().at("LotLevel0").integer, 5);
    EXPECT_TRUE(card(0, "magnet power up.png", 5, "250"));
    // The button stays an enabled "Upgrade" whose taps do nothing.
    AEGameManager::sharedManager()->addShells(100000);
    // The label says 250 and the balance is 100000, so the level is what refuses these taps, not
    // the money.
    for (int i = 0; i < 3; ++i) {
        tapNode(buy(0));
    }
    EXPECT_EQ(savedValues().at("LotLevel0").integer, 5);
    EXPECT_EQ(savedValues().at("CollectedShells").integer, 100000);
    // The one sound is that of the purchase from level 4 to 5; the three later taps add none.
    EXPECT_EQ(audio.count("playEffect upgrade.mp3"), 1);
}

TEST_F(StoreMenuTest, ArrowsTurnThePagesAndASecondPagePurchaseRedrawsOnlyItsCard) {
    setShells(300);
    openStore();
    // The arrow is hidden on the first page, but tapNode() works from the node's place and size,
    // so the touch still lands where the arrow would be.
    tapNode(store->previousArrow);
    EXPECT_TRUE(card(0, "magnet power up.png", 0, "250")) << "the previous arrow acts on the first page";

    tapNode(store->nextArrow);
    EXPECT_TRUE(card(0, "lasergun.png", 0, "250"));
    for (int slot = 1; slot < 4; ++slot) {
        EXPECT_TRUE(cardHidden(slot)) << slot;
    }
    EXPECT_FALSE(store->nextArrow->isVisible());
    EXPECT_TRUE(store->previousArrow->isVisible());

    // Slot 0 now stands for id 8. The purchase must raise LotLevel8 and leave LotLevel0 alone,
    // which fails if the slot number is taken for the item id. The balance goes from 300 to 50.
    tapNode(buy(0));
    EXPECT_EQ(savedValues().at("LotLevel8").integer, 1);
    EXPECT_EQ(savedValues().at("LotLevel0").integer, 0);
    EXPECT_TRUE(card(0, "lasergun.png", 1, "1000"));
    for (int slot = 1; slot < 4; ++slot) {
        EXPECT_TRUE(cardHidden(slot)) << slot;
    }
    EXPECT_EQ(balanceText(), "50");

    tapNode(store->previousArrow);
    EXPECT_TRUE(card(0, "magnet power up.png", 0, "250"));
    EXPECT_TRUE(card(1, "Jetpack Fuel.png", 0, "250"));
    EXPECT_TRUE(card(2, "bumper power up.png", 0, "250"));
    EXPECT_TRUE(card(3, "Magic Hat power up.png", 0, "250"));
    EXPECT_TRUE(store->nextArrow->isVisible());
    EXPECT_FALSE(store->previousArrow->isVisible());
}

TEST_F(StoreMenuTest, UsedFreeShellsLeaveTheirButtonInvisibleAndUntouchable) {
    // The key's spelling is the one the store uses and must stay as it is. False means the free
    // shells have been taken.
    wick::WKUserDefault::sharedUserDefault()->setBoolForKey("isFreeShalls", false);
    openStore();
    EXPECT_EQ(store->getFreeShellsButton->getOpacity(), 0);
    EXPECT_FALSE(store->getFreeShellsButton->isEnabled());
    // The touch lands on the transparent button's place. The board staying at opacity 0 and the
    // card staying shown prove that it was ignored.
    tapNode(store->getFreeShellsButton);
    EXPECT_EQ(store->freeShellsBoard->getOpacity(), 0);
    EXPECT_TRUE(cardShown(0));
}

TEST_F(StoreMenuTest, FreeShellsBoardHidesTheCardsAndItsFollowButtonClaimsOnce) {
    // Starting from 10 tells a reward added to the balance, 10 + 250 = 260, from a balance
    // overwritten with 250.
    setShells(10);
    openStore();
    // Moves to the second page first, so that closing the board can be seen to return there and
    // not to the first page.
    tapNode(store->nextArrow);
    tapNode(store->getFreeShellsButton);
    EXPECT_EQ(store->freeShellsBoard->getOpacity(), 255);
    EXPECT_TRUE(store->followButton->isEnabled());
    EXPECT_EQ(store->powerUpsTabButton->getOpacity(), 0);
    EXPECT_FALSE(store->getFreeShellsButton->isEnabled());
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(cardHidden(slot)) << slot;
    }
    // The arrows do nothing while the board is open.
    tapNode(store->previousArrow);
    // This arrow is hidden on the first page, so its being visible shows that the page did not
    // turn behind the board.
    EXPECT_TRUE(store->previousArrow->isVisible());
    EXPECT_TRUE(cardHidden(0));

    tapNode(store->followButton);
    // The whole list is compared, so a second request would fail too. freshPlatform() disallows
    // opening links, and the reward is still credited.
    EXPECT_EQ(HostURLOpener::requests(), std::vector<std::string>{"https://twitter.example.org/tumblewick"});
    EXPECT_EQ(balanceText(), "260");
    EXPECT_EQ(savedValues().at("CollectedShells").integer, 260);
    EXPECT_FALSE(savedValues().at("isFreeShalls").boolean);
    EXPECT_EQ(store->freeShellsBoard->getOpacity(), 0);
    EXPECT_FALSE(store->followButton->isEnabled());
    EXPECT_EQ(store->powerUpsTabButton->getOpacity(), 255);
    // Back to the page it was on.
    EXPECT_TRUE(card(0, "lasergun.png", 0, "250"));
    EXPECT_TRUE(cardHidden(1));
    // The flag is now false, so another tap must not reopen the board, and the reward cannot be
    // claimed twice.
    tapNode(store->getFreeShellsButton);
    EXPECT_EQ(store->freeShellsBoard->getOpacity(), 0);
}

TEST_F(StoreMenuTest, TabButtonUnderTheOpenBoardBringsTheCardsBackAndFollowStillCloses) {
    openStore();
    tapNode(store->getFreeShellsButton);
    ASSERT_TRUE(cardHidden(0));
    // The tab button is transparent while the board is open but still takes taps. The cards come
    // back without closing the board, so both are shown at once.
    tapNode(store->powerUpsTabButton);
    EXPECT_TRUE(card(0, "magnet power up.png", 0, "250"));
    EXPECT_EQ(store->freeShellsBoard->getOpacity(), 255);
    EXPECT_EQ(savedValues().at("currentTab").integer, 1);
    // With the cards back, the arrow turns pages again even though the board is still open.
    tapNode(store->nextArrow);
    EXPECT_TRUE(card(0, "lasergun.png", 0, "250"));

    tapNode(store->followButton);
    EXPECT_EQ(savedValues().at("CollectedShells").integer, 250);
    EXPECT_EQ(store->freeShellsBoard->getOpacity(), 0);
    // Closing the board keeps the page turned to while it was open.
    EXPECT_TRUE(card(0, "lasergun.png", 0, "250"));
}

TEST_F(StoreMenuTest, BalanceCreditedElsewhereShowsWithinTwoSeconds) {
    openStore();
    ASSERT_EQ(balanceText(), "0");
    // Credits the balance behind the store's back, so the label can change only by the timed
    // refresh.
    AEGameManager::sharedManager()->addShells(50);
    // The refresh runs every 2 s from the visit's first frame, which starts
    // the timer without advancing it.
    frames(119);
    // The frame counts fit a step of 1/60 s: 119 frames are about 1.98 s, just short of the
    // refresh, and 122 are about 2.03 s, just past it. Changing the step or the interval means
    // changing both counts.
    EXPECT_EQ(balanceText(), "0");
    frames(3);
    EXPECT_EQ(balanceText(), "50");
}

TEST_F(StoreMenuTest, TwoQuickTapsOnBackChangeTheSceneOnce) {
    openStore();
    wick::WKMenu* menu = store->menu;
    // The buttons are found by their order in the menu: child 0 goes back and child 1 plays.
    // Reordering the menu breaks this test and the next.
    wick::WKNode* back = dynamic_cast<wick::WKNode*>(menu->getChildren()->objectAtIndex(0));
    const wick::WKPoint centre = back->convertToWorldSpace(
        wick::WKPoint(back->getContentSize().width / 2, back->getContentSize().height / 2));
    // Host touches are fractions of the window measured from the top, while node positions count
    // up from the bottom, hence the flip: y = 64 of 640 becomes 0.9.
    const float fx = centre.x / winSize().width, fy = 1.0f - centre.y / winSize().height;
    // Both taps reach the store before the switch.
    runner->push(runner->touch(wick::kHostTouchBegan, 0, fx, fy));
    // The touches are queued by hand because tapAt() draws a frame after each, which would let the
    // scene change between the taps. The second tap uses finger id 1.
    runner->push(runner->touch(wick::kHostTouchEnded, 0, fx, fy));
    runner->push(runner->touch(wick::kHostTouchBegan, 1, fx, fy));
    runner->push(runner->touch(wick::kHostTouchEnded, 1, fx, fy));
    frames(3);
    EXPECT_NE(screen<GameMenu>(), nullptr);
    // Each main menu built preloads its click.
    EXPECT_EQ(audio.count("preloadEffect MainMenuselect.mp3"), 1);
}

TEST_F(StoreMenuTest, TwoQuickTapsOnPlayShowOneModeScreenThatStillDraws) {
    openStore();
    wick::WKNode* play = dynamic_cast<wick::WKNode*>(store->menu->getChildren()->objectAtIndex(1));
    const wick::WKPoint centre = play->convertToWorldSpace(
        wick::WKPoint(play->getContentSize().width / 2, play->getContentSize().height / 2));
    const float fx = centre.x / winSize().width, fy = 1.0f - centre.y / winSize().height;
    runner->push(runner->touch(wick::kHostTouchBegan, 0, fx, fy));
    runner->push(runner->touch(wick::kHostTouchEnded, 0, fx, fy));
    runner->push(runner->touch(wick::kHostTouchBegan, 1, fx, fy));
    runner->push(runner->touch(wick::kHostTouchEnded, 1, fx, fy));
    frames(3);
    GameModeSelectionScreen* mode = screen<GameModeSelectionScreen>();
    ASSERT_NE(mode, nullptr);
    // A second tap that was acted on in the same scene would show up here as a second child.
    EXPECT_EQ(wick::WKDirector::sharedDirector()->getRunningScene()->getChildrenCount(), 1u);
    // The first screen's end dropped the panel's cache entry; the shown
    // screen's panel still draws: hiding it changes the frame.
    frames(2);
    EXPECT_EQ(wick::WKTextureCache::sharedTextureCache()->textureForKey("STORE_BG.png"), nullptr);
    const wick::WKSize win = winSize();
    // At the default 1136 by 640 this is the pixel 568, 460, a point the panel covers.
    const int x = static_cast<int>(win.width / 2), y = static_cast<int>(win.height * 0.72f);
    const uint32_t withPanel = pixel(x, y);
    // The panel is found as child 1 of the mode screen, so the order in which that screen adds its
    // nodes matters here.
    wick::WKNode* panel = dynamic_cast<wick::WKNode*>(mode->getChildren()->objectAtIndex(1));
    panel->setVisible(false);
    frames(1);
    EXPECT_NE(pixel(x, y), withPanel);
}

TEST_F(StoreMenuTest, PartlyWrittenItemsAreCompletedAndSavedOnesKept) {
    // A first visit killed after two of the five items were written.
    saveItem(0, "Magnet", "magnet power up.png", 2500, 2);
    // Item 2 has the same values a first visit would write, so item 0, at level 2 and 2500, is the
    // one that shows whether saved items are kept.
    saveItem(2, "Bumper", "bumper power up.png", 250, 0);
    openStore();
    const wick::WKUserDefaultFile::Values saved = savedValues();
    for (int id : kDefaultIds) {
        EXPECT_EQ(saved.at(key("LotCategory", id)).integer, 2) << id;
    }
    // Filling in the missing items must not put this one back to level 0 and price 250.
    EXPECT_EQ(saved.at("LotLevel0").integer, 2);
    EXPECT_EQ(saved.at("LotPrice0").integer, 2500);
    EXPECT_TRUE(card(0, "magnet power up.png", 2, "2500"));
    EXPECT_TRUE(card(1, "Jetpack Fuel.png", 0, "250"));
    tapNode(store->nextArrow);
    EXPECT_TRUE(card(0, "lasergun.png", 0, "250"));
}

TEST_F(StoreMenuTest, EditedItemsShowWithoutACrash) {
    // Levels 9 and -3 lie outside 0 to 5 on either side, and the icon name matches no frame. The
    // bar is held to the nearest end, 5 or 0, and neither level gets a counter.
    saveItem(0, "Magnet", "no such icon.png", 250, 9);
    saveItem(1, "Wing", "Jetpack Fuel.png", 1000, -3);
    setShells(-40);
    openStore();
    // Level 9: the fullest bar, no counter, the card's own icon kept.
    EXPECT_TRUE(shows(bar(0), "upgrade bar5.png"));
    EXPECT_EQ(counter(0)->getOpacity(), 0);
    // With no frame to switch to, slot 0 keeps the picture its card was built with.
    EXPECT_TRUE(shows(icon(0), "Wing power up.png"));
    EXPECT_TRUE(shows(bar(1), "upgrade bar0.png"));
    EXPECT_EQ(counter(1)->getOpacity(), 0);
    EXPECT_EQ(balanceText(), "-40");
    // The balance becomes -40 + 100000 = 99960, far above the price of 250, so the refusal below
    // comes from the level alone.
    AEGameManager::sharedManager()->addShells(100000);
    tapNode(buy(0));
    EXPECT_EQ(savedValues().at("LotLevel0").integer, 9);
    frames(2);
}

TEST_F(StoreMenuTest, BuyingWingMakesFuelPossibleFromTheNextRun) {
    setShells(250);
    openStore();
    // Initialised before the purchase to show that a game without Wing starts with hasWing false;
    // otherwise the later true would prove nothing.
    LevelGenerator* before = new LevelGenerator();
    before->init();
    EXPECT_FALSE(before->hasWing);
    before->release();
    tapNode(buy(1));
    // A new generator is made because the purchase counts from the next run: init() has to come
    // after the tap to pick it up.
    LevelGenerator* after = new LevelGenerator();
    after->init();
    EXPECT_TRUE(after->hasWing);
    // Guards against one purchase switching on other items as well.
    EXPECT_FALSE(after->hasMagnet);
    after->release();
}

}  // namespace
