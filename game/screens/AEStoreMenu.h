#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "engine/input/WKGamepadButton.h"
#include "engine/nodes/WKLayer.h"

namespace wick {
class WKArray;
class WKLabelBMFont;
class WKMenu;
class WKMenuItemImage;
class WKMenuItemSprite;
class WKObject;
class WKScene;
class WKSprite;
}  // namespace wick

class SaleLot;

// The store: the shell balance and the five upgrades as cards in a two-by-two
// grid on two pages, each with its icon, level bar, level counter, price and
// buy button; around it back (main menu), play (mode selection), free coins
// (a rewarded video) and, until used once, the free-shells board. Every
// button is in one menu, walked by the arrow keys and a pad's d-pad from the
// back button, where the focus starts. Escape, a pad's B and its back
// button do what the back button does.
//
// The purchase rule: a card's item is read from the saved state at every
// tap; below level 5, of category 2 and with a balance of at least its
// price, the price is paid and the level raised in one write of the saved
// progress, the card redrawn and "upgrade.mp3" played. Anything else does
// nothing.
class AEStoreMenu : public wick::WKLayer {
public:
    // The tabs; only the upgrades tab exists, none while the board is open.
    enum Tab : int32_t {
        kTabNone = 0,
        kTabUpgrades = 1,
    };

    // A new scene with a new store layer; autoreleased.
    static wick::WKScene* scene();
    // Autoreleased; null when init fails.
    static AEStoreMenu* create();
    // The price of the level after the one just reached.
    static int32_t priceForLevel(int32_t level);

    AEStoreMenu();
    ~AEStoreMenu() override;

    // The wheel walks the pages: a notch towards the user (or to the right)
    // shows the next page, away (or to the left) the previous, as the
    // arrows do; fractions of a notch add up.
    void mouseWheel(float dx, float dy) override;
    // The page on show: 0 for the first, 1 for the second.
    static int pageOnShow();

    // The periodic balance refresh, every 2 s.
    void update(float delta) override;
    bool init() override;
    void onExit() override;

    // Shows the tab's cards (the upgrades: page 0 items 0 to 3, page 1 item
    // 4); nothing when it is the tab on show.
    void selectTab(int32_t tab);
    // Every card hidden (opacity 0) and its button disabled.
    void hideSlots();
    // Draws the item on the card of slot 0 to 3. A level outside 0 to 5
    // shows the nearest bar and no counter; an icon that is not a cached
    // frame leaves the card's icon as it is.
    void showLotInSlot(SaleLot* lot, int32_t slot);
    // Saves the default item of every upgrade (Magnet, Bumper, Wing, Hat,
    // Bullet) that has no saved item, all in one write, and reloads
    // upgradeLots. Items saved before, with their levels, are left as they
    // are; a first visit writes all five.
    void createDefaultPowerUpLots();
    void preloadSounds();
    void unloadSounds();

    void btnOnNext(wick::WKObject* sender);
    void btnOnPrevious(wick::WKObject* sender);
    void btnOnPowerUps(wick::WKObject* sender);
    void btnOnGetFreeShells(wick::WKObject* sender);
    void btnOnFollow(wick::WKObject* sender);
    void btnOnFreeCoins(wick::WKObject* sender);
    void btnOnBack(wick::WKObject* sender);
    // Escape, and a pad's B or back: btnOnBack.
    void keyBackClicked() override;
    void gamepadButtonPressed(int pad, wick::WKGamepadButton button) override;
    void btnOnPlay(wick::WKObject* sender);
    void btnOnBuy0(wick::WKObject* sender);
    void btnOnBuy1(wick::WKObject* sender);
    void btnOnBuy2(wick::WKObject* sender);
    void btnOnBuy3(wick::WKObject* sender);

    // Members in declared order; "retained" ones hold one reference, the
    // others are children of the layer or of a menu.
    float scaleFactor;
    wick::WKSize winSize;
    wick::WKLabelBMFont* shellsLabel;
    wick::WKMenu* menu;
    // Retained.
    wick::WKSprite* powerUpsTabImage;
    int32_t activeTab;
    int32_t previousTab;
    // Retained arrays.
    wick::WKArray* upgradeLots;
    wick::WKArray* iconSprites;
    wick::WKArray* priceLabels;
    wick::WKArray* levelBars;
    wick::WKArray* levelCounters;
    wick::WKArray* buyButtons;
    wick::WKArray* slotBackgrounds;
    wick::WKMenuItemSprite* powerUpsTabButton;
    // Id of the item last shown in each slot; -1 until one is shown.
    int32_t slotLotIds[4];
    // The card backgrounds and level bars once more, one member per sprite.
    wick::WKSprite* slotBackground0;
    wick::WKSprite* slotBackground1;
    wick::WKSprite* slotBackground2;
    wick::WKSprite* slotBackground3;
    wick::WKSprite* levelBar0;
    wick::WKSprite* levelBar1;
    wick::WKSprite* levelBar2;
    wick::WKSprite* levelBar3;
    wick::WKMenuItemImage* nextArrow;
    wick::WKMenuItemImage* previousArrow;
    // The menu the page arrows are in: `menu` itself, so that one walk of
    // the keys or the pad reaches every button of the store.
    wick::WKMenu* arrowsMenu;
    wick::WKMenuItemSprite* getFreeShellsButton;
    wick::WKMenuItemSprite* followButton;
    wick::WKSprite* freeShellsBoard;

private:
    // The buy rule for one card.
    void buyInSlot(int32_t slot);
    // Page 0 shows items 0 to 3 of the list in slots 0 to 3, page 1 item 4
    // in slot 0; a card with no item in the list is left as it is.
    void showPage(wick::WKArray* lots, int page);

    // Wheel notches not yet turned into a page.
    float m_wheelTravel = 0.0f;
};
