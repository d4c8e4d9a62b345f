#pragma once

#include "engine/nodes/WKLayer.h"

namespace wick {
class WKObject;
class WKScene;
}  // namespace wick

// The screen between the store and a run: single player starts a run, back
// returns to the store; a multiplayer button is built hidden and does
// nothing. The first tap that leaves wins; later taps before the switch do
// nothing.
class GameModeSelectionScreen : public wick::WKLayer {
public:
    // A new scene with a new screen layer; autoreleased.
    static wick::WKScene* scene();
    // Autoreleased; null when init fails.
    static GameModeSelectionScreen* create();

    GameModeSelectionScreen();
    // Frees the "STORE_BG.png" texture.
    ~GameModeSelectionScreen() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void buildScreen();

    void onSinglePlayer(wick::WKObject* sender);
    void onMultiplayer(wick::WKObject* sender);
    void onBack(wick::WKObject* sender);

    float menuScale;
    bool isLeaving;
};
