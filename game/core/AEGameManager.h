#pragma once

#include <cstdint>

#include "engine/base/WKObject.h"

namespace wick {
class WKArray;
class WKUserDefault;
}  // namespace wick

class SaleLot;

// The game's process-wide state: the device-size flags that every screen
// uses to pick its artwork, and the one place that reads and writes the
// player's saved progress in the user defaults. Each key is written exactly
// as the stored files spell it ("isFreeShalls" included).
//
// Every write that changes progress reaches the disk before the call
// returns. Writes that belong together (free shells and their flag, a
// purchase's balance and item) are stored in one write of the defaults file,
// so a crash leaves either both or neither.
//
// Created on first use and never destroyed; main thread only.
class AEGameManager : public wick::WKObject {
public:
    ~AEGameManager() override;

    static AEGameManager* sharedManager();

    // Clears the device flags, takes the shared user defaults and loads
    // gamesPlayed.
    void init();
    // Flushes the user defaults.
    void save();

    // Stores the distance when it is at least the stored record; true then.
    bool updateRecordDistance(int32_t distance);
    int32_t getRecordDistance();

    bool isFreeShellsAvailable();
    // 250 shells once per installation.
    void claimFreeShells();
    // Adds the delta (negative to spend) to the balance, clamped to the
    // 32-bit range.
    void addShells(int32_t delta);
    int32_t getShells();

    // Stores the item's six keys, then flushes once.
    void saveLot(SaleLot* lot);
    // The lot's values set without a save of their own: for a caller that
    // sets several between beginUpdates and endUpdates and saves once after
    // (a flush inside the pair would save nothing and say so).
    void setLot(SaleLot* lot);
    // A purchase: the balance changed by the delta and the item's six keys,
    // stored together in one write.
    void addShellsAndSaveLot(int32_t delta, SaleLot* lot);
    // A new autoreleased item read from the keys of the id ("LotID%d" is not
    // read: the id is the argument).
    SaleLot* loadLot(int32_t lotId);
    // The items of category 2 among the slots 0 to 14, in slot order, in a
    // new autoreleased array; null when there is none.
    wick::WKArray* getUpgradeLots();

    // Device flags, set once by the application start.
    bool isTablet;
    bool isSmallPhone;
    bool isRetinaTablet;
    // The shared user defaults; not owned. Refreshed at every use, since the
    // engine may end the shared instance and make a new one.
    wick::WKUserDefault* userDefaults;
    int32_t gamesPlayed;

private:
    AEGameManager();
    wick::WKUserDefault* defaults();
};
