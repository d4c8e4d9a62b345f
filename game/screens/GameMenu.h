#pragma once

#include "engine/nodes/WKLayer.h"

namespace wick {
class WKMenu;
class WKMenuItemSprite;
class WKObject;
class WKScene;
class WKSprite;
}  // namespace wick

// The main menu: the first screen and the one the game returns to. A play
// button that opens the store, more games and rating, and a settings button
// that opens a small panel with the Twitter, Facebook, sound and high-score
// buttons. Plays the main-menu theme and keeps the banner hidden.
class GameMenu : public wick::WKLayer {
public:
    // A new scene with a new menu layer; autoreleased.
    static wick::WKScene* scene();
    // Autoreleased; null when init fails.
    static GameMenu* create();

    GameMenu();
    ~GameMenu() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void buildMenu();

    void onPlay(wick::WKObject* sender);
    void onMoreGames(wick::WKObject* sender);
    void onRate(wick::WKObject* sender);
    void onTwitter(wick::WKObject* sender);
    void onFacebook(wick::WKObject* sender);
    void onHighScore(wick::WKObject* sender);
    void onSound(wick::WKObject* sender);
    void onSettings(wick::WKObject* sender);

    // Children of the layer or of `menu`; not owned.
    wick::WKSprite* soundNormalSprite;
    wick::WKSprite* soundSelectedSprite;
    wick::WKMenu* menu;
    bool isSettingsOpen;
    float menuScale;
    wick::WKSprite* settingsBackground;
    wick::WKMenuItemSprite* twitterItem;
    wick::WKMenuItemSprite* facebookItem;
    wick::WKMenuItemSprite* soundItem;
    wick::WKMenuItemSprite* highScoreItem;
};
