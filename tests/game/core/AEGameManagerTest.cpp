/*
 * Exercises the saved-progress manager through its shared instance: distance record, shell
 * balance, the one-time free offer and the shop items stored under numbered keys. Tests write
 * either through the manager or straight into the user defaults, then read back through the other
 * side. Where a value has to outlast the running process, the check is repeated in a child that
 * returns 0 on a match. The fixture supplies the store file, and reopen() or a purge separates
 * what was stored from what was merely held in memory.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>

#include "engine/base/WKArray.h"
#include "engine/base/WKString.h"
#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"
#include "game/core/AEGameManager.h"
#include "game/core/SaleLot.h"
#include "tests/game/support/SavedGameEnv.h"

namespace {

// Fetched anew at each call, so no test holds a manager pointer across reopen() or carries one
// into a child.
AEGameManager* manager() {
    return AEGameManager::sharedManager();
}

// Looked up at each call because a purge ends the shared object, and a stored pointer would then
// dangle.
wick::WKUserDefault* defaults() {
    return wick::WKUserDefault::sharedUserDefault();
}

// A new item owned by the caller.
SaleLot* newLot(int32_t category, int32_t id, const char* name, const char* icon, int32_t price, int32_t level) {
    SaleLot* lot = new SaleLot();
    lot->category = category;
    lot->id = id;
    lot->name = new wick::WKString(name);
    lot->icoName = new wick::WKString(icon);
    lot->price = price;
    lot->level = level;
    return lot;
}

// Drops its own reference once the save returns, so later checks go through the keys or a freshly
// loaded item. The icon is the same for every item because only the round trip test looks at it.
void saveLot(int32_t category, int32_t id, const char* name, int32_t price, int32_t level) {
    SaleLot* lot = newLot(category, id, name, "icon.png", price, level);
    manager()->saveLot(lot);
    lot->release();
}

}  // namespace

using AEGameManagerTest = SavedGameEnv;

// With nothing stored the numbers start at 0 and the free offer starts open. The upgrade list is
// null rather than an empty array when no item qualifies, so callers must test it before use.
TEST_F(AEGameManagerTest, EmptyDefaultsGiveTheKeyTableDefaults) {
    EXPECT_EQ(manager()->getRecordDistance(), 0);
    EXPECT_EQ(manager()->getShells(), 0);
    EXPECT_TRUE(manager()->isFreeShellsAvailable());
    EXPECT_EQ(manager()->gamesPlayed, 0);
    EXPECT_EQ(manager()->getUpgradeLots(), nullptr);
    EXPECT_EQ(manager()->userDefaults, defaults());
}

// The result is true for 300 over the initial 0 and again for a second 300, but false for 299. The
// child then expects 301, which shows that the last accepted distance was stored.
TEST_F(AEGameManagerTest, RecordEqualCountsAndSmallerDoesNot) {
    EXPECT_TRUE(manager()->updateRecordDistance(300));
    EXPECT_TRUE(manager()->updateRecordDistance(300));
    EXPECT_FALSE(manager()->updateRecordDistance(299));
    EXPECT_TRUE(manager()->updateRecordDistance(301));
    EXPECT_EQ(inChildProcess([] { return manager()->getRecordDistance() == 301 ? 0 : 1; }), 0);
}

// One claim adds 250, so 10 becomes 260, and a second credit would show as 510. The child claims
// once more, which proves that the closed offer is read from storage. The last check passes true
// as the fallback, so only a stored false can satisfy it.
TEST_F(AEGameManagerTest, FreeShellsAreGrantedOnce) {
    manager()->addShells(10);
    manager()->claimFreeShells();
    manager()->claimFreeShells();
    EXPECT_EQ(manager()->getShells(), 260);
    EXPECT_FALSE(manager()->isFreeShellsAvailable());
    EXPECT_EQ(inChildProcess([] {
                  manager()->claimFreeShells();
                  return manager()->getShells() == 260 && !manager()->isFreeShellsAvailable() ? 0 : 1;
              }),
              0);
    // Stored under the key as the saved files spell it.
    EXPECT_FALSE(defaults()->getBoolForKey("isFreeShalls", true));
}

TEST_F(AEGameManagerTest, NegativeDeltaSpends) {
    manager()->addShells(1000);
    manager()->addShells(-250);
    EXPECT_EQ(manager()->getShells(), 750);
    EXPECT_EQ(inChildProcess([] { return manager()->getShells() == 750 ? 0 : 1; }), 0);
}

// The balance is planted through the key to get near the limits. INT_MAX - 10 plus 50 would pass
// the top by 40 and INT_MIN + 10 minus 50 would pass the bottom by 40, so each must stop at the
// limit instead of wrapping round.
TEST_F(AEGameManagerTest, BalanceIsClampedToTheIntegerRange) {
    defaults()->setIntegerForKey("CollectedShells", INT_MAX - 10);
    manager()->addShells(50);
    EXPECT_EQ(manager()->getShells(), INT_MAX);
    defaults()->setIntegerForKey("CollectedShells", INT_MIN + 10);
    manager()->addShells(-50);
    EXPECT_EQ(manager()->getShells(), INT_MIN);
}

// gamesPlayed is a plain field, so a value written to the key behind the manager's back shows up
// only after reopen().
TEST_F(AEGameManagerTest, GamesPlayedIsLoadedAtInit) {
    defaults()->setIntegerForKey("gamesPlayed", 4);
    reopen();
    EXPECT_EQ(manager()->gamesPlayed, 4);
}

// The item id is the suffix of every key, as in LotPrice3. Category 2, id 3 and level 1 differ
// from one another, so a value stored under the wrong key would be noticed.
TEST_F(AEGameManagerTest, ItemRoundTripsThroughItsSixKeys) {
    saveLot(2, 3, "Hat", 1000, 1);
    EXPECT_EQ(defaults()->getIntegerForKey("LotCategory3"), 2);
    EXPECT_EQ(defaults()->getIntegerForKey("LotID3"), 3);
    EXPECT_EQ(defaults()->getStringForKey("LotName3"), "Hat");
    EXPECT_EQ(defaults()->getStringForKey("LotIcoName3"), "icon.png");
    EXPECT_EQ(defaults()->getIntegerForKey("LotPrice3"), 1000);
    EXPECT_EQ(defaults()->getIntegerForKey("LotLevel3"), 1);
    EXPECT_EQ(inChildProcess([] {
                  SaleLot* lot = manager()->loadLot(3);
                  return lot->category == 2 && lot->id == 3 && std::string(lot->name->getCString()) == "Hat" &&
                                 lot->price == 1000 && lot->level == 1
                             ? 0
                             : 1;
              }),
              0);
}

// A missing item still comes back as an object: the id is the one asked for, the numbers are 0 and
// the strings are empty but not null. Callers may therefore read the name without a null check.
TEST_F(AEGameManagerTest, NeverSavedItemIsEmpty) {
    SaleLot* lot = manager()->loadLot(7);
    EXPECT_EQ(lot->id, 7);
    EXPECT_EQ(lot->category, 0);
    EXPECT_EQ(lot->price, 0);
    EXPECT_EQ(lot->level, 0);
    ASSERT_NE(lot->name, nullptr);
    EXPECT_STREQ(lot->name->getCString(), "");
    EXPECT_STREQ(lot->icoName->getCString(), "");
}

// LotID4 is overwritten with 11 so that the slot number and the stored id disagree, which tells
// the two loading paths apart.
TEST_F(AEGameManagerTest, LoadLotTakesTheIdFromItsArgument) {
    saveLot(2, 4, "Wing", 250, 0);
    defaults()->setIntegerForKey("LotID4", 11);
    EXPECT_EQ(manager()->loadLot(4)->id, 4);
    // The scan reads the stored id.
    wick::WKArray* lots = manager()->getUpgradeLots();
    ASSERT_NE(lots, nullptr);
    EXPECT_EQ(static_cast<SaleLot*>(lots->objectAtIndex(0))->id, 11);
}

// Saved out of order on purpose. Slot 5 drops out for its category and slot 15 for lying past the
// last slot, which leaves 0, 8 and 14 in slot order.
TEST_F(AEGameManagerTest, UpgradeListKeepsCategoryTwoOfSlotsZeroToFourteenInOrder) {
    saveLot(2, 8, "Bullet", 250, 0);
    saveLot(1, 5, "Other category", 250, 0);
    saveLot(2, 15, "Beyond the slots", 250, 0);
    saveLot(2, 0, "Magnet", 250, 2);
    saveLot(2, 14, "Last slot", 250, 0);
    wick::WKArray* lots = manager()->getUpgradeLots();
    ASSERT_NE(lots, nullptr);
    ASSERT_EQ(lots->count(), 3u);
    const char* names[] = {"Magnet", "Bullet", "Last slot"};
    for (unsigned i = 0; i < 3; ++i) {
        SaleLot* lot = static_cast<SaleLot*>(lots->objectAtIndex(i));
        EXPECT_STREQ(lot->name->getCString(), names[i]);
        // The array holds the only reference.
        EXPECT_EQ(lot->retainCount(), 1u);
    }
}

// The charge is the delta, so 300 - 250 leaves 50. The 1000 on the item is the price stored with
// its new level, not the amount paid here.
TEST_F(AEGameManagerTest, PurchaseStoresBalanceAndItemTogether) {
    manager()->addShells(300);
    SaleLot* lot = newLot(2, 1, "Wing", "Jetpack Fuel.png", 1000, 1);
    manager()->addShellsAndSaveLot(-250, lot);
    lot->release();
    EXPECT_EQ(inChildProcess([] {
                  SaleLot* saved = manager()->loadLot(1);
                  return manager()->getShells() == 50 && saved->level == 1 && saved->price == 1000 ? 0 : 1;
              }),
              0);
}

// Real progress is saved first, so defaults in the child can only come from rejecting the damaged
// file. The purge drops the values held in memory before the file is overwritten.
TEST_F(AEGameManagerTest, CorruptDefaultsFileGivesTheDefaults) {
    manager()->addShells(500);
    manager()->updateRecordDistance(40);
    wick::WKUserDefault::purgeSharedUserDefault();
    {
        // The inner scope closes the stream, so the bytes are in the file before the child reads
        // it.
        std::ofstream out(storeFile(), std::ios::binary | std::ios::trunc);
        out << "wick-user-defaults 1\ni CollectedShells 9x\n\x01\x02garbage";
    }
    EXPECT_EQ(inChildProcess([] {
                  return manager()->getShells() == 0 && manager()->getRecordDistance() == 0 &&
                                 manager()->isFreeShellsAvailable() && manager()->getUpgradeLots() == nullptr
                             ? 0
                             : 1;
              }),
              0);
}

// The director's end also ends the shared user defaults; the manager lives on.
TEST_F(AEGameManagerTest, OutlivesTheSharedDefaults) {
    // The 5 has to come back from storage after the purge, and the next addition must build on it
    // to give 6. Comparing userDefaults with the current shared object shows that the manager has
    // switched to the new one.
    manager()->addShells(5);
    wick::WKUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(manager()->getShells(), 5);
    manager()->addShells(1);
    EXPECT_EQ(manager()->userDefaults, defaults());
    EXPECT_EQ(defaults()->getIntegerForKey("CollectedShells"), 6);
}
