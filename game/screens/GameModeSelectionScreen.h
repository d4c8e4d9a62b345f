#pragma once

#include "engine/input/WKGamepadButton.h"
#include "engine/nodes/WKLayer.h"

namespace wick {
class WKObject;
class WKScene;
}  // namespace wick

// The screen between the store and a run: single player starts a run, back
// returns to the store; a multiplayer button is built hidden and does
// nothing. Escape, a pad's B and its back button do what back does. The
// first tap that leaves wins; later taps before the switch do nothing.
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
    // Escape, and a pad's B or back: onBack.
    void keyBackClicked() override;
    void gamepadButtonPressed(int pad, wick::WKGamepadButton button) override;

    float menuScale;
    bool isLeaving;
};
