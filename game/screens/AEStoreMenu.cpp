#include "game/screens/AEStoreMenu.h"

#include "engine/base/WKArray.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSprite.h"
#include "game/core/SaleLot.h"

wick::WKScene* AEStoreMenu::scene() {
    wick::WKScene* scene = wick::WKScene::create();
    scene->addChild(AEStoreMenu::create());
    return scene;
}

AEStoreMenu* AEStoreMenu::create() {
    AEStoreMenu* layer = new AEStoreMenu();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

int32_t AEStoreMenu::priceForLevel(int32_t level) {
    return 250;
}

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

AEStoreMenu::~AEStoreMenu() {
    WK_SAFE_RELEASE(upgradeLots);
    WK_SAFE_RELEASE(iconSprites);
    WK_SAFE_RELEASE(priceLabels);
    WK_SAFE_RELEASE(levelBars);
    WK_SAFE_RELEASE(levelCounters);
    WK_SAFE_RELEASE(buyButtons);
    WK_SAFE_RELEASE(slotBackgrounds);
    WK_SAFE_RELEASE(powerUpsTabImage);
}

void AEStoreMenu::update(float delta) {}

bool AEStoreMenu::init() {
    return wick::WKLayer::init();
}

void AEStoreMenu::onExit() {
    wick::WKLayer::onExit();
}

void AEStoreMenu::selectTab(int32_t tab) {}
void AEStoreMenu::hideSlots() {}
void AEStoreMenu::showLotInSlot(SaleLot* lot, int32_t slot) {}
void AEStoreMenu::createDefaultPowerUpLots() {}
void AEStoreMenu::preloadSounds() {}
void AEStoreMenu::unloadSounds() {}
void AEStoreMenu::btnOnNext(wick::WKObject* sender) {}
void AEStoreMenu::btnOnPrevious(wick::WKObject* sender) {}
void AEStoreMenu::btnOnPowerUps(wick::WKObject* sender) {}
void AEStoreMenu::btnOnGetFreeShells(wick::WKObject* sender) {}
void AEStoreMenu::btnOnFollow(wick::WKObject* sender) {}
void AEStoreMenu::btnOnFreeCoins(wick::WKObject* sender) {}
void AEStoreMenu::btnOnBack(wick::WKObject* sender) {}
void AEStoreMenu::btnOnPlay(wick::WKObject* sender) {}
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
void AEStoreMenu::buyInSlot(int32_t slot) {}
