#pragma once

#include <map>
#include <string>
#include <vector>

class GamePlayScene;

// The state of the game at a dump: named values as text, and the sound
// effects played since the previous dump, in order.
//
// A dump holds "scene" (the class of the running screen) and, during a
// run, "distance", "shellsCollected", "bulletCount", "kills",
// "jewelsCollected", "runSpeed", "isGameRunning", "isPaused", "deathCause",
// "heroState", "heroPowerUp", "heroX", "heroY", "viewLift" and "viewShake"
// (the camera above its level start, its shake across), "gameOver" (the game-over
// screen is shown), the node counts "gameplayLayerNodes", "hudLayerNodes",
// "decorationBatchNodes", "groundBatchNodes", "airBatchNodes",
// "backgroundBatchNodes"; in the store "storePage" (0 or 1); always
// "menuHovered" (a menu shows an item under the mouse), the saved
// "CollectedShells", "RecordDistance" and "gamesPlayed"; and "effects", the
// sound effects played since the previous dump.
struct ScriptDump {
    std::string name;
    unsigned int frame = 0;
    std::map<std::string, std::string> values;
    std::vector<std::string> effects;

    // The game's state now, under the name: every value but the frame and
    // the effects, which the player knows.
    static ScriptDump ofGame(const std::string& name);
    // The run layer of the running scene, or null while no run plays.
    static GamePlayScene* runningRun();

    // Writes the dump as a property list: each value under its key as text,
    // the effects as an array under "effects". False when it cannot be
    // written.
    bool writeToFile(const std::string& path) const;
    // The value's text; empty when the dump has no such value.
    std::string text(const std::string& key) const;
    // The value as an integer; 0 when absent.
    long long integer(const std::string& key) const;
    double number(const std::string& key) const;
    // "true" values.
    bool flag(const std::string& key) const;
    // How often the effect was played.
    int plays(const std::string& effect) const;
};
