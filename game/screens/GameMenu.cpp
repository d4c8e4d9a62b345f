#include "game/screens/GameMenu.h"

#include "engine/nodes/WKScene.h"

wick::WKScene* GameMenu::scene() {
    wick::WKScene* scene = wick::WKScene::create();
    scene->addChild(GameMenu::create());
    return scene;
}

GameMenu* GameMenu::create() {
    GameMenu* layer = new GameMenu();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameMenu::GameMenu()
    : soundNormalSprite(nullptr),
      soundSelectedSprite(nullptr),
      menu(nullptr),
      isSettingsOpen(false),
      menuScale(0.0f),
      settingsBackground(nullptr),
      twitterItem(nullptr),
      facebookItem(nullptr),
      soundItem(nullptr),
      highScoreItem(nullptr) {}

GameMenu::~GameMenu() {}

bool GameMenu::init() {
    return wick::WKLayer::init();
}

void GameMenu::onEnter() {
    wick::WKLayer::onEnter();
}

void GameMenu::onExit() {
    wick::WKLayer::onExit();
}

void GameMenu::buildMenu() {}
void GameMenu::onPlay(wick::WKObject* sender) {}
void GameMenu::onMoreGames(wick::WKObject* sender) {}
void GameMenu::onRate(wick::WKObject* sender) {}
void GameMenu::onTwitter(wick::WKObject* sender) {}
void GameMenu::onFacebook(wick::WKObject* sender) {}
void GameMenu::onHighScore(wick::WKObject* sender) {}
void GameMenu::onSound(wick::WKObject* sender) {}
void GameMenu::onSettings(wick::WKObject* sender) {}
