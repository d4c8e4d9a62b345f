#include "game/screens/GameModeSelectionScreen.h"

#include "engine/nodes/WKScene.h"

wick::WKScene* GameModeSelectionScreen::scene() {
    wick::WKScene* scene = wick::WKScene::create();
    scene->addChild(GameModeSelectionScreen::create());
    return scene;
}

GameModeSelectionScreen* GameModeSelectionScreen::create() {
    GameModeSelectionScreen* layer = new GameModeSelectionScreen();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameModeSelectionScreen::GameModeSelectionScreen() : menuScale(0.0f), isLeaving(false) {}

GameModeSelectionScreen::~GameModeSelectionScreen() {}

bool GameModeSelectionScreen::init() {
    return wick::WKLayer::init();
}

void GameModeSelectionScreen::onEnter() {
    wick::WKLayer::onEnter();
}

void GameModeSelectionScreen::onExit() {
    wick::WKLayer::onExit();
}

void GameModeSelectionScreen::buildScreen() {}
void GameModeSelectionScreen::onSinglePlayer(wick::WKObject* sender) {}
void GameModeSelectionScreen::onMultiplayer(wick::WKObject* sender) {}
void GameModeSelectionScreen::onBack(wick::WKObject* sender) {}
