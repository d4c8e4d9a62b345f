/*
 * Builds the upgrade store and carries out its purchases. init creates four hidden cards, whose
 * parts share a slot index across parallel arrays, and one menu for all buttons. selectTab and
 * showPage fill the cards from the manager's upgrade list, and slotLotIds records which item each
 * card sells. A buy button leads to buyInSlot, which loads that item afresh, charges for it and
 * redraws the card. The page number and the leaving flag are file-level variables that outlive the
 * layer, so init resets them on each visit.
 */
#include "game/screens/AEStoreMenu.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKUserDefault.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemImage.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameAudio.h"
#include "game/core/SaleLot.h"
#include "game/gameplay/GameplayArt.h"
#include "game/screens/GameMenu.h"
#include "game/screens/GameModeSelectionScreen.h"
#include "game/services/PlatformServices.h"

namespace {

// The page on show: 0 for the first, 1 for the second.
int currentPage = 0;
// A leaving button has been pressed.
bool isLeaving = false;

// Cards on a page, and also the list index of the item that opens the second page. The four
// initial ids in the constructor and the four buy handlers have to match it.
const int kSlots = 4;
// Marks an item as an upgrade. createDefaultPowerUpLots treats any other category as an item not
// yet saved, and buyInSlot refuses to sell it.
const int32_t kUpgradeCategory = 2;
const int32_t kMaxLevel = 5;
const int32_t kDefaultPrice = 250;
const char* const kUpgradeEffect = "upgrade.mp3";
const char* const kFont = "BigGold_Font.fnt";
const char* const kItemSheet = "Store_Items.plist";
const char* const kLotSheet = "lots.plist";

// The five upgrades as the store first writes them, in the order written.
struct DefaultLot {
    int32_t id;
    const char* name;
    const char* icoName;
};
// The icon names are keys into the frame cache. "Jetpack Fuel.png" and "lasergun.png" are
// registered through kImageFrames below, so renaming either one means changing both tables.
const DefaultLot kDefaultLots[] = {
    {0, "Magnet", "magnet power up.png"},
    {2, "Bumper", "bumper power up.png"},
    {1, "Wing", "Jetpack Fuel.png"},
    {3, "Hat", "Magic Hat power up.png"},
    {8, "Bullet", "lasergun.png"},
};

// Frames cut from single image files: the rectangle (0, 0, w, h) in points
// of the file of the same name.
struct ImageFrame {
    const char* name;
    float width;
    float height;
};
const ImageFrame kImageFrames[] = {
    {"Jetpack Fuel.png", 258, 119},
    {"free coins twitter2.png", 244, 53},
    {"lasergun.png", 258, 119},
    {"follow on twitter 1.png", 219, 78},
    {"follow on twitter 2.png", 219, 78},
};

std::string decimal(int32_t value) {
    // The longest value, -2147483648, takes 11 characters and a terminator, which fits in 16.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return text;
}

wick::WKSpriteFrame* cachedFrame(const char* name) {
    return wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

// Shows a cached frame on a sprite; a frame that is not in the cache leaves
// the sprite as it is.
void showFrame(wick::WKNode* node, const char* name) {
    // A null node, such as at returns for a bad slot, gives a null sprite here and the call ends
    // without a log line.
    wick::WKSprite* sprite = dynamic_cast<wick::WKSprite*>(node);
    wick::WKSpriteFrame* frame = cachedFrame(name);
    if (!sprite) {
        return;
    }
    if (!frame) {
        wick::WKLog("store: no frame %s; the card keeps its picture", name);
        return;
    }
    sprite->setDisplayFrame(frame);
}

void setOpacity(wick::WKArray* nodes, int slot, unsigned char opacity) {
    if (!nodes || slot < 0 || static_cast<unsigned int>(slot) >= nodes->count()) {
        return;
    }
    // The cast to the colour protocol lets one helper serve sprites, labels and menu items alike.
    // Opacity is how cards are hidden on this screen; buy buttons are disabled as well.
    if (wick::WKRGBAProtocol* rgba = dynamic_cast<wick::WKRGBAProtocol*>(nodes->objectAtIndex(slot))) {
        rgba->setOpacity(opacity);
    }
}

// Gives null for a missing array, a slot out of range or an object of another type, so a caller
// has a single result to test.
template <typename T>
T* at(wick::WKArray* nodes, int slot) {
    if (!nodes || slot < 0 || static_cast<unsigned int>(slot) >= nodes->count()) {
        return nullptr;
    }
    return dynamic_cast<T*>(nodes->objectAtIndex(slot));
}

// An index past the end gives null, which showLotInSlot ignores. A short list therefore needs no
// special case in showPage.
SaleLot* lotAt(wick::WKArray* lots, unsigned int index) {
    return lots && index < lots->count() ? dynamic_cast<SaleLot*>(lots->objectAtIndex(index)) : nullptr;
}

}  // namespace

wick::WKScene* AEStoreMenu::scene() {
    wick::WKScene* scene = wick::WKScene::create();
    scene->addChild(AEStoreMenu::create());
    return scene;
}

// The layer comes back autoreleased, so the caller has to add it to a parent or retain it to keep
// it.
AEStoreMenu* AEStoreMenu::create() {
    AEStoreMenu* layer = new AEStoreMenu();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // init failed before autorelease, so the layer is deleted directly. The destructor then runs
    // on a partly built object and relies on the nulls set by the constructor.
    delete layer;
    return nullptr;
}

// The price of the next step for an item that now stands at the given level; buyInSlot stores it
// after raising the level. Starting from the default price, the five levels cost 250 + 1000 + 2500
// + 5000 + 10000 = 18750 shells.
int32_t AEStoreMenu::priceForLevel(int32_t level) {
    switch (level) {
        case 1:
            return 1000;
        case 2:
            return 2500;
        case 3:
            return 5000;
        case 4:
            return 10000;
        default:
            return kDefaultPrice;
    }
}

// Pointers start as null because the destructor and many handlers test or release them. In
// slotLotIds, -1 means that the card has no item yet; 0 could not serve for that, since it is the
// id of the magnet.
AEStoreMenu::AEStoreMenu()
    : scaleFactor(0.0f),
      shellsLabel(nullptr),
      menu(nullptr),
      powerUpsTabImage(nullptr),
      activeTab(kTabNone),
      previousTab(kTabNone),
      upgradeLots(nullptr),
      iconSprites(nullptr),
      priceLabels(nullptr),
      levelBars(nullptr),
      levelCounters(nullptr),
      buyButtons(nullptr),
      slotBackgrounds(nullptr),
      powerUpsTabButton(nullptr),
      slotLotIds{-1, -1, -1, -1},
      slotBackground0(nullptr),
      slotBackground1(nullptr),
      slotBackground2(nullptr),
      slotBackground3(nullptr),
      levelBar0(nullptr),
      levelBar1(nullptr),
      levelBar2(nullptr),
      levelBar3(nullptr),
      nextArrow(nullptr),
      previousArrow(nullptr),
      arrowsMenu(nullptr),
      getFreeShellsButton(nullptr),
      followButton(nullptr),
      freeShellsBoard(nullptr) {}

// Releases the references this class took itself with retain: the card arrays, the upgrade list
// and the tab picture. The other node pointers are plain views of objects held by the layer, the
// menu or those arrays, so they must not be released here.
AEStoreMenu::~AEStoreMenu() {
    unloadSounds();
    WK_SAFE_RELEASE(upgradeLots);
    WK_SAFE_RELEASE(iconSprites);
    WK_SAFE_RELEASE(priceLabels);
    WK_SAFE_RELEASE(levelBars);
    WK_SAFE_RELEASE(levelCounters);
    WK_SAFE_RELEASE(buyButtons);
    WK_SAFE_RELEASE(slotBackgrounds);
    WK_SAFE_RELEASE(powerUpsTabImage);
    // Forgetting the sheets lets the next visit load them again. The frames
    // cut from single images stay; the next visit registers them anew.
    wick::WKSpriteFrameCache* frames = wick::WKSpriteFrameCache::sharedSpriteFrameCache();
    frames->removeSpriteFramesFromFile(kItemSheet);
    frames->removeSpriteFramesFromFile(kLotSheet);
}

// Runs every two seconds from the timer set in init, which picks up balance changes made outside
// this screen. Purchases and the free-shells claim also call it directly with 0, so their effect
// shows at once; delta itself is not used.
void AEStoreMenu::update(float delta) {
    if (shellsLabel) {
        shellsLabel->setString(decimal(AEGameManager::sharedManager()->getShells()).c_str());
    }
}

bool AEStoreMenu::init() {
    // 1, 2
    if (!wick::WKLayer::init()) {
        return false;
    }
    preloadSounds();
    // A visit that ended on the second page would otherwise leave 1 here, and selectTab would open
    // that page while the arrows are set up for the first.
    currentPage = 0;
    setMouseEnabled(true);
    setKeypadEnabled(true);
    setGamepadEnabled(true);
    // The previous visit left this true on its way out; without the reset btnOnBack would return
    // at once.
    isLeaving = false;

    // 3
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    // Art is shrunk for small screens but never enlarged: a height of 480 pixels gives 0.75, while
    // 1280 gives 1 and not 2.
    scaleFactor = std::min(1.0f, director->getWinSizeInPixels().height / 640.0f);
    upgradeLots = nullptr;
    setAnchorPoint(wick::WKPointZero);
    setPosition(wick::WKPointZero);
    winSize = director->getWinSize();
    // selectTab does nothing for the tab that is already active, so this must differ from
    // kTabUpgrades for the call at the end of init to fill the cards.
    activeTab = kTabNone;
    for (int32_t& id : slotLotIds) {
        id = -1;
    }
    const float W = winSize.width;
    const float H = winSize.height;
    const float s = scaleFactor;
    AEGameManager* manager = AEGameManager::sharedManager();

    // 4
    wick::WKSprite* menuBackground =
        GameplayArt::spriteWithFile(manager->isSmallPhone ? "mainMenuBackground.png"
                                    : manager->isTablet   ? "mainMenuBackground-ipad.png"
                                                          : "mainMenuBackground_iphone5.png");
    menuBackground->setAnchorPoint(wick::WKPointZero);
    menuBackground->setPosition(wick::WKPointZero);
    // The backdrop uses the same ratio without the cap, so at 1280 pixels it is drawn at twice its
    // size and keeps up with the screen height.
    menuBackground->setScale(director->getWinSizeInPixels().height / 640.0f);
    addChild(menuBackground);

    // 5
    GameplayArt::addFrames(kItemSheet);
    GameplayArt::addFrames(kLotSheet);
    // The two sheets and these single frames have to be registered before the cards and buttons
    // below are built. Otherwise spriteWithFrame finds nothing and gives them empty sprites.
    for (const ImageFrame& frame : kImageFrames) {
        GameplayArt::addImageFrame(frame.name, wick::WKRect(0, 0, frame.width, frame.height));
    }

    // 6
    wick::WKSprite* storeBackground =
        GameplayArt::spriteWithFile(manager->isSmallPhone ? "Store_480x320.png"
                                    : manager->isTablet   ? "STORE_BG_Ipad.png"
                                                          : "Store_1024x640.png");
    storeBackground->setPosition(wick::WKPoint(W / 2, H / 2));
    storeBackground->setScale(manager->isSmallPhone ? 2.0f : 1.0f);
    addChild(storeBackground);

    wick::WKSprite* balanceBoard = GameplayArt::spriteWithFile("amount of shells.png");
    balanceBoard->setPosition(wick::WKPoint(W / 1.35f, H / 1.085f));
    balanceBoard->setScale(s);
    addChild(balanceBoard);

    // The label starts with the current balance because the timer's first update comes only after
    // two seconds.
    shellsLabel = GameplayArt::label(decimal(manager->getShells()).c_str(), kFont);
    shellsLabel->setPosition(wick::WKPoint(W / 1.35f, H / 1.085f));
    shellsLabel->setScale(s);
    addChild(shellsLabel);

    // The place of a card element of slot 0 to 3 by the divisors of its row.
    const float dx = W / 40;
    const float dy = H / 10;
    // a divides the width and b the height to give the centre of the four cards. W / 6 + dx moves
    // the columns apart and H / 7 the rows, while dy lifts both rows. With W = 960, H = 640, a = 2
    // and b = 2.3, slot 0 lies at about (296, 434) and slot 3 at (664, 251).
    auto cardAt = [&](float a, float b, int slot) {
        const bool left = slot == 0 || slot == 2;
        const bool top = slot == 0 || slot == 1;
        return wick::WKPoint(left ? W / a - W / 6 - dx : W / a + W / 6 + dx,
                             top ? H / b + H / 7 + dy : H / b - H / 7 + dy);
    };
    // Four hidden sprites of one row of the card table, added to the layer.
    auto cardSprites = [&](float a, float b, const std::function<wick::WKSprite*()>& make) {
        wick::WKArray* sprites = wick::WKArray::createWithCapacity(kSlots);
        // The array has to outlive init, so it is retained here; the destructor gives the
        // reference back.
        sprites->retain();
        for (int slot = 0; slot < kSlots; ++slot) {
            wick::WKSprite* sprite = make();
            sprite->setPosition(cardAt(a, b, slot));
            sprite->setScale(s);
            sprite->setOpacity(0);
            addChild(sprite);
            // The order of adding matters: the position in the array is the slot number by which
            // at and setOpacity find the sprite later.
            sprites->addObject(sprite);
        }
        return sprites;
    };

    // 7
    slotBackgrounds = cardSprites(2.0f, 2.3f, [] { return GameplayArt::spriteWithFile("item background.png"); });
    // The frames named here and for the counters are only first pictures. showLotInSlot sets the
    // ones that fit the item's level before it makes them visible.
    levelBars = cardSprites(2.2f, 1.9f, [] { return GameplayArt::spriteWithFrame("upgrade bar0.png"); });
    levelCounters = cardSprites(1.65f, 1.9f, [] { return GameplayArt::spriteWithFrame("1_5.png"); });
    slotBackground0 = at<wick::WKSprite>(slotBackgrounds, 0);
    slotBackground1 = at<wick::WKSprite>(slotBackgrounds, 1);
    slotBackground2 = at<wick::WKSprite>(slotBackgrounds, 2);
    slotBackground3 = at<wick::WKSprite>(slotBackgrounds, 3);
    levelBar0 = at<wick::WKSprite>(levelBars, 0);
    levelBar1 = at<wick::WKSprite>(levelBars, 1);
    levelBar2 = at<wick::WKSprite>(levelBars, 2);
    levelBar3 = at<wick::WKSprite>(levelBars, 3);

    // 8
    nextArrow = GameplayArt::imageItem("Next_Arrow.png", "Next_Arrow.png", this,
                                       menu_selector(AEStoreMenu::btnOnNext));
    nextArrow->setPosition(wick::WKPoint(0.91f * W, 0.53f * H));
    nextArrow->setScale(s);
    previousArrow = GameplayArt::imageItem("Previous_Arrow.png", "Previous_Arrow.png", this,
                                           menu_selector(AEStoreMenu::btnOnPrevious));
    previousArrow->setPosition(wick::WKPoint(0.09f * W, 0.53f * H));
    previousArrow->setScale(s);
    // The screen opens on the first page, so only the next arrow shows. btnOnNext and
    // btnOnPrevious swap the two as the page changes.
    previousArrow->setVisible(false);
    nextArrow->setVisible(true);

    // 9
    iconSprites = cardSprites(2.0f, 2.4f, [] { return GameplayArt::spriteWithFrame("Wing power up.png"); });
    priceLabels = wick::WKArray::createWithCapacity(kSlots);
    priceLabels->retain();
    for (int slot = 0; slot < kSlots; ++slot) {
        // The number is a placeholder; showLotInSlot writes the real price before it raises the
        // label's opacity.
        wick::WKLabelBMFont* price = GameplayArt::label("99999", kFont);
        const wick::WKPoint place = cardAt(1.75f, 2.5f, slot);
        price->setPosition(wick::WKPoint(place.x - 8, place.y + 5));
        price->setScale(s * 0.5f);
        price->setOpacity(0);
        addChild(price);
        priceLabels->addObject(price);
    }

    // 10
    const wick::SEL_MenuHandler buyHandlers[kSlots] = {
        menu_selector(AEStoreMenu::btnOnBuy0), menu_selector(AEStoreMenu::btnOnBuy1),
        menu_selector(AEStoreMenu::btnOnBuy2), menu_selector(AEStoreMenu::btnOnBuy3)};
    buyButtons = wick::WKArray::createWithCapacity(kSlots);
    buyButtons->retain();
    for (int slot = 0; slot < kSlots; ++slot) {
        // The three pictures are for the normal, pressed and disabled states. showLotInSlot later
        // changes only the first two, between buying and upgrading.
        wick::WKMenuItemSprite* buy = wick::WKMenuItemSprite::createWithDisabled(
            GameplayArt::spriteWithFrame("Buy 1.png"), GameplayArt::spriteWithFrame("Buy 2.png"),
            GameplayArt::spriteWithFrame("Buy 3.png"), this, buyHandlers[slot]);
        buy->setPosition(cardAt(1.8f, 2.8f, slot));
        buy->setScale(s);
        buy->setOpacity(0);
        // A transparent button could still be pressed, so it is disabled too until showLotInSlot
        // puts an item on its card.
        buy->setEnabled(false);
        buyButtons->addObject(buy);
    }

    // 11
    auto fileButton = [&](const char* normal, const char* selected, wick::SEL_MenuHandler handler, float x,
                          float y) {
        wick::WKMenuItemSprite* item = wick::WKMenuItemSprite::create(
            GameplayArt::spriteWithFile(normal), GameplayArt::spriteWithFile(selected), this, handler);
        item->setPosition(wick::WKPoint(x, y));
        item->setScale(s);
        return item;
    };
    wick::WKMenuItemSprite* back =
        fileButton("backButton1.png", "backButton2.png", menu_selector(AEStoreMenu::btnOnBack), 0.22f * W, 0.21f * H);
    wick::WKMenuItemSprite* play =
        fileButton("playButton1.png", "playButton2.png", menu_selector(AEStoreMenu::btnOnPlay), 0.78f * W, 0.21f * H);
    wick::WKMenuItemSprite* freeCoins = fileButton("freeCoinsButton1.png", "freeCoinsButton2.png",
                                                   menu_selector(AEStoreMenu::btnOnFreeCoins), 0.5f * W, 0.21f * H);

    powerUpsTabImage = GameplayArt::spriteWithFrame("power ups1.png");
    // selectTab changes the frame of this sprite long after init, so the layer holds a reference
    // of its own besides the one in the tab button.
    powerUpsTabImage->retain();
    powerUpsTabButton = wick::WKMenuItemSprite::createWithDisabled(
        powerUpsTabImage, GameplayArt::spriteWithFrame("power ups2.png"), GameplayArt::spriteWithFrame("power ups.png"),
        this, menu_selector(AEStoreMenu::btnOnPowerUps));
    powerUpsTabButton->setPosition(wick::WKPoint(W / 2.35f, H / 1.117f));
    powerUpsTabButton->setScale(s);

    getFreeShellsButton = wick::WKMenuItemSprite::create(GameplayArt::spriteWithFrame("get free schells 3.png"),
                                                         GameplayArt::spriteWithFrame("get free schells 2.png"), this,
                                                         menu_selector(AEStoreMenu::btnOnGetFreeShells));
    getFreeShellsButton->setPosition(wick::WKPoint(W / 1.1f, H / 1.117f));
    getFreeShellsButton->setScale(s);
    // Without an offer the button stays in the menu, hidden and disabled, so the menu holds the
    // same items either way.
    if (!manager->isFreeShellsAvailable()) {
        getFreeShellsButton->setOpacity(0);
        getFreeShellsButton->setEnabled(false);
    }

    freeShellsBoard = GameplayArt::spriteWithFrame("free coins twitter2.png");
    freeShellsBoard->setPosition(wick::WKPoint(W / 2, H / 2));
    freeShellsBoard->setScale(2.0f);
    freeShellsBoard->setOpacity(0);
    addChild(freeShellsBoard);

    followButton = wick::WKMenuItemSprite::createWithDisabled(
        GameplayArt::spriteWithFrame("follow on twitter 1.png"), GameplayArt::spriteWithFrame("follow on twitter 2.png"),
        GameplayArt::spriteWithFrame("follow on twitter 2.png"), this, menu_selector(AEStoreMenu::btnOnFollow));
    followButton->setPosition(wick::WKPoint(W / 2, H / 3.5f));
    followButton->setScale(s);
    // The follow button and the board above stay hidden until btnOnGetFreeShells shows them in
    // place of the cards.
    followButton->setOpacity(0);
    followButton->setEnabled(false);

    // 12
    wick::WKArray* items = wick::WKArray::create();
    items->addObject(back);
    items->addObject(play);
    items->addObject(freeCoins);
    items->addObject(powerUpsTabButton);
    // The buttons enter the menu here and are not added to the layer on their own. buyButtons
    // keeps them reachable by slot as well.
    for (int slot = 0; slot < kSlots; ++slot) {
        items->addObject(buyButtons->objectAtIndex(slot));
    }
    items->addObject(getFreeShellsButton);
    items->addObject(followButton);
    // The page arrows are in the same menu, last: the keys and the pad walk
    // one menu of a screen, and from the cards they reach the arrows beside
    // them. Nothing lies over the arrows, as when they had a menu of their
    // own above the cards.
    items->addObject(nextArrow);
    items->addObject(previousArrow);
    menu = wick::WKMenu::createWithArray(items);
    menu->setAnchorPoint(wick::WKPointZero);
    menu->setPosition(wick::WKPointZero);
    addChildWithZ(menu, 1);
    // Both names refer to the one menu, so hiding arrowsMenu would hide every button of the screen
    // and not just the arrows.
    arrowsMenu = menu;

    // 13: every upgrade that has no saved item gets its default item; a
    // store interrupted while writing them, or an edited file, never leaves
    // the pages short of an item.
    createDefaultPowerUpLots();

    // 14, 15
    selectTab(kTabUpgrades);
    schedule(schedule_selector(AEStoreMenu::update), 2.0f);
    return true;
}

void AEStoreMenu::onExit() {
    wick::WKLayer::onExit();
}

// Has to run before init calls selectTab, which fills the cards from the saved items straight
// away. Presence is judged by category alone: an id whose loaded item is not an upgrade is given a
// new one at level 0 and the default price.
void AEStoreMenu::createDefaultPowerUpLots() {
    AEGameManager* manager = AEGameManager::sharedManager();
    // Every missing item is written in one write of the defaults file, so an
    // interrupted first visit leaves all of them or none; items already
    // saved (with the levels bought) are left as they are.
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    defaults->beginUpdates();
    for (const DefaultLot& entry : kDefaultLots) {
        if (manager->loadLot(entry.id)->category == kUpgradeCategory) {
            continue;
        }
        SaleLot* lot = new SaleLot();
        lot->price = kDefaultPrice;
        lot->level = 0;
        lot->category = kUpgradeCategory;
        // Each string is created with new and not released here, so the reference passes to the
        // item that holds it.
        lot->name = new wick::WKString(entry.name);
        lot->icoName = new wick::WKString(entry.icoName);
        lot->id = entry.id;
        manager->setLot(lot);
        // Ends this function's own hold on the item once setLot has received it. The item must not
        // be used after this line.
        lot->release();
    }
    defaults->endUpdates();
    manager->save();

    WK_SAFE_RELEASE(upgradeLots);
    // The list is fetched only after the items are written, so that it includes the new ones. It
    // is retained because the destructor releases it.
    upgradeLots = manager->getUpgradeLots();
    WK_SAFE_RETAIN(upgradeLots);
}

// Loading the sound when the screen opens means the first purchase need not wait for it. The
// destructor undoes this through unloadSounds.
void AEStoreMenu::preloadSounds() {
    GameAudio::preloadEffect(kUpgradeEffect);
}

void AEStoreMenu::unloadSounds() {
    GameAudio::unloadEffect(kUpgradeEffect);
}

// Puts an item on a card, shows the card's parts and ties its buy button to the item. A null item
// or a slot outside 0 to 3 leaves everything as it was, so a caller that wants an empty card has
// to hide it first.
void AEStoreMenu::showLotInSlot(SaleLot* lot, int32_t slot) {
    if (!lot || slot < 0 || slot >= kSlots) {
        return;
    }
    // 1
    wick::WKSprite* icon = at<wick::WKSprite>(iconSprites, slot);
    if (icon) {
        showFrame(icon, lot->icoName ? lot->icoName->getCString() : "");
    }
    setOpacity(iconSprites, slot, 255);

    // 2: an edited file may hold any level; the bar shows the nearest one
    // it has a picture for.
    char name[32];
    std::snprintf(name, sizeof(name), "upgrade bar%d.png", std::max(0, std::min(kMaxLevel, lot->level)));
    showFrame(at<wick::WKSprite>(levelBars, slot), name);
    setOpacity(levelBars, slot, 255);

    // 3
    if (lot->level >= 1 && lot->level <= kMaxLevel) {
        // Unlike the bar, the counter is not clamped. Level 3 shows "3_5.png", while level 0 or an
        // edited level 7 hides the counter although the bar still shows 0 or 5.
        std::snprintf(name, sizeof(name), "%d_5.png", lot->level);
        showFrame(at<wick::WKSprite>(levelCounters, slot), name);
        setOpacity(levelCounters, slot, 255);
    } else {
        setOpacity(levelCounters, slot, 0);
    }

    // 4
    if (wick::WKLabelBMFont* price = at<wick::WKLabelBMFont>(priceLabels, slot)) {
        price->setString(decimal(lot->price).c_str());
    }
    setOpacity(priceLabels, slot, 255);

    // 5
    if (wick::WKMenuItemSprite* buy = at<wick::WKMenuItemSprite>(buyButtons, slot)) {
        // The button is enabled whatever the level or balance. buyInSlot makes those checks, and a
        // tap it refuses changes nothing.
        buy->setEnabled(true);
        const bool bought = lot->level >= 1;
        // Both cases set the frames, because a card is reused between pages: one that showed an
        // upgraded item must return to the buying picture for an item at level 0.
        showFrame(buy->getNormalImage(), bought ? "Upgrade.png" : "Buy 1.png");
        showFrame(buy->getSelectedImage(), bought ? "Upgrade1.png" : "Buy 2.png");
    }

    // 6
    setOpacity(slotBackgrounds, slot, 255);
    setOpacity(buyButtons, slot, 255);
    // Without this id buyInSlot would not know what the card sells, or would sell the item shown
    // there before.
    slotLotIds[slot] = lot->id;
}

// Clears the cards from view but leaves slotLotIds untouched, so a hidden card still holds its
// last item's id. The disabled buy button is what keeps that item from being bought.
void AEStoreMenu::hideSlots() {
    for (int slot = 0; slot < kSlots; ++slot) {
        setOpacity(iconSprites, slot, 0);
        setOpacity(priceLabels, slot, 0);
        setOpacity(levelBars, slot, 0);
        setOpacity(levelCounters, slot, 0);
        if (wick::WKMenuItemSprite* buy = at<wick::WKMenuItemSprite>(buyButtons, slot)) {
            buy->setEnabled(false);
        }
        setOpacity(buyButtons, slot, 0);
        setOpacity(slotBackgrounds, slot, 0);
    }
}

// The first page puts items 0 to 3 on cards 0 to 3; any other page puts item 4 on card 0. Nothing
// is hidden here, so the caller has to run hideSlots before the second page or cards 1 to 3 keep
// their old items.
void AEStoreMenu::showPage(wick::WKArray* lots, int page) {
    if (page == 0) {
        for (int slot = 0; slot < kSlots; ++slot) {
            // A list shorter than the page leaves its cards hidden.
            showLotInSlot(lotAt(lots, static_cast<unsigned int>(slot)), slot);
        }
    } else {
        showLotInSlot(lotAt(lots, kSlots), 0);
    }
}

void AEStoreMenu::selectTab(int32_t tab) {
    // Choosing the open tab again must not redraw it. btnOnGetFreeShells sets activeTab to
    // kTabNone, and for that reason the later call from btnOnFollow gets past this test and brings
    // the cards back.
    if (tab == activeTab) {
        return;
    }
    hideSlots();
    if (powerUpsTabImage) {
        showFrame(powerUpsTabImage, "power ups2.png");
    }
    activeTab = tab;
    if (activeTab != kTabUpgrades) {
        return;
    }
    wick::WKArray* lots = AEGameManager::sharedManager()->getUpgradeLots();
    if (lots) {
        // The extra reference keeps the list and its items alive while the cards are being filled.
        lots->retain();
        // The page is not reset to 0, so returning from the free-shells offer shows the page the
        // player left, matching the arrows.
        showPage(lots, currentPage);
        lots->release();
    }
}

int AEStoreMenu::pageOnShow() { return currentPage; }

void AEStoreMenu::mouseWheel(float dx, float dy) {
    // Towards the user reads as down the list: the next page.
    m_wheelTravel += dx - dy;
    if (m_wheelTravel >= 1.0f) {
        btnOnNext(nullptr);
        m_wheelTravel = 0.0f;
    } else if (m_wheelTravel <= -1.0f) {
        btnOnPrevious(nullptr);
        m_wheelTravel = 0.0f;
    }
}

void AEStoreMenu::btnOnNext(wick::WKObject* sender) {
    if (activeTab != kTabUpgrades || currentPage != 0) {
        return;
    }
    // The second page fills only card 0, so the other three have to be cleared first.
    hideSlots();
    showPage(AEGameManager::sharedManager()->getUpgradeLots(), 1);
    if (nextArrow) {
        nextArrow->setVisible(false);
    }
    if (previousArrow) {
        previousArrow->setVisible(true);
    }
    // Set after the page is drawn; from here the guard above ignores further calls and the one in
    // btnOnPrevious lets them through.
    currentPage = 1;
}

void AEStoreMenu::btnOnPrevious(wick::WKObject* sender) {
    if (activeTab != kTabUpgrades || currentPage != 1) {
        return;
    }
    // No hideSlots is needed: cards 1 to 3 are already hidden on the second page, and card 0 is
    // overwritten with the first item.
    showPage(AEGameManager::sharedManager()->getUpgradeLots(), 0);
    if (nextArrow) {
        nextArrow->setVisible(true);
    }
    if (previousArrow) {
        previousArrow->setVisible(false);
    }
    currentPage = 0;
}

void AEStoreMenu::btnOnPowerUps(wick::WKObject* sender) {
    wick::WKLog("btnOnPowerUps called");
    // Does nothing when the tab is already open, yet the lines below still store the choice and
    // flush it to disk.
    selectTab(kTabUpgrades);
    if (arrowsMenu) {
        arrowsMenu->setVisible(true);
    }
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("currentTab", 1);
    defaults->flush();
}

// Replaces the cards with the follow offer. Its own button is hidden and disabled in the process
// and stays that way for the rest of the visit, even after the cards return.
void AEStoreMenu::btnOnGetFreeShells(wick::WKObject* sender) {
    if (followButton) {
        followButton->setOpacity(255);
        followButton->setEnabled(true);
    }
    if (freeShellsBoard) {
        freeShellsBoard->setOpacity(255);
    }
    if (getFreeShellsButton) {
        getFreeShellsButton->setOpacity(0);
        getFreeShellsButton->setEnabled(false);
    }
    hideSlots();
    if (powerUpsTabButton) {
        powerUpsTabButton->setOpacity(0);
    }
    // The tab has to be remembered before activeTab is overwritten. While kTabNone is set, the
    // arrows and the wheel do nothing, since both page handlers require the upgrades tab.
    previousTab = activeTab;
    activeTab = kTabNone;
}

void AEStoreMenu::btnOnFollow(wick::WKObject* sender) {
    PlatformServices::getInstance()->openTwitter();
    AEGameManager::sharedManager()->claimFreeShells();
    // Follows the claim so that the label reads the new balance.
    update(0.0f);
    if (followButton) {
        followButton->setOpacity(0);
        followButton->setEnabled(false);
    }
    if (freeShellsBoard) {
        freeShellsBoard->setOpacity(0);
    }
    if (powerUpsTabButton) {
        powerUpsTabButton->setOpacity(255);
    }
    // Redraws the cards that btnOnGetFreeShells hid, on the same page as before.
    selectTab(previousTab);
}

// No shells are added here; whatever the video brings reaches the label through the timed update.
void AEStoreMenu::btnOnFreeCoins(wick::WKObject* sender) {
    PlatformServices::getInstance()->showRewardedVideo();
}

void AEStoreMenu::btnOnBack(wick::WKObject* sender) {
    // Only the first press replaces the scene. btnOnPlay sets the same flag, so going back after
    // Play is ignored and the mode screen stays the next scene.
    if (isLeaving) {
        return;
    }
    isLeaving = true;
    wick::WKDirector::sharedDirector()->replaceScene(GameMenu::scene());
}

void AEStoreMenu::keyBackClicked() { btnOnBack(nullptr); }

// Passes through btnOnBack, as the back key does, so the pad is held to the same single exit.
void AEStoreMenu::gamepadButtonPressed(int /*pad*/, wick::WKGamepadButton button) {
    if (button == wick::kWKGamepadButtonB || button == wick::kWKGamepadButtonBack) {
        btnOnBack(nullptr);
    }
}

void AEStoreMenu::btnOnPlay(wick::WKObject* sender) {
    // Deliberately unguarded: each tap makes a mode screen, the last one
    // made is shown.
    isLeaving = true;
    wick::WKDirector::sharedDirector()->replaceScene(GameModeSelectionScreen::scene());
}

// A menu handler receives only its sender, so each card has a handler that supplies the slot
// number. Their order in init's buyHandlers has to match the slots.
void AEStoreMenu::btnOnBuy0(wick::WKObject* sender) {
    buyInSlot(0);
}

void AEStoreMenu::btnOnBuy1(wick::WKObject* sender) {
    buyInSlot(1);
}

void AEStoreMenu::btnOnBuy2(wick::WKObject* sender) {
    buyInSlot(2);
}

void AEStoreMenu::btnOnBuy3(wick::WKObject* sender) {
    buyInSlot(3);
}

// Sells one level of the card's item. With 1200 shells and an item at level 1 priced 1000, the
// item goes to level 2, its price becomes 2500 and 200 shells remain. At the top level, or with
// too few shells, the tap ends without any message.
void AEStoreMenu::buyInSlot(int32_t slot) {
    if (slot < 0 || slot >= kSlots || slotLotIds[slot] == -1) {
        return;
    }
    AEGameManager* manager = AEGameManager::sharedManager();
    // Read from the saved state at every tap, never from the screen's list.
    SaleLot* lot = manager->loadLot(slotLotIds[slot]);
    // Holds the item through the save and the redraw; the release at the end balances it on both
    // paths.
    lot->retain();
    // The price is copied before the item is changed, because lot->price is overwritten with the
    // next level's price below and the charge would otherwise use that.
    const int32_t price = lot->price;
    // A balance equal to the price is enough. The category test refuses an id whose saved item is
    // not an upgrade.
    if (lot->level < kMaxLevel && price <= manager->getShells() && lot->category == kUpgradeCategory) {
        lot->level = lot->level + 1;
        lot->price = priceForLevel(lot->level);
        // The price and the level bought reach the disk in one write: a
        // crash never takes the shells without raising the level.
        manager->addShellsAndSaveLot(-price, lot);
        // Redraws from the item just changed, so the bar, the counter, the price and the button
        // pictures all move on together.
        showLotInSlot(lot, slot);
        update(0.0f);
        GameAudio::playEffect(kUpgradeEffect);
    }
    lot->release();
}
