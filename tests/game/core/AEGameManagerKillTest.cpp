#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/WKString.h"
#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"
#include "game/core/AEGameManager.h"
#include "game/core/SaleLot.h"
#include "tests/game/support/SavedGameEnv.h"

// A process killed at any moment of a write of saved progress leaves the
// defaults file whole, with the values of one side of the operation: never
// shells credited with the free-shells offer still open, never a price paid
// without the level bought.
//
// Each round a child repeats the operation and its undo (the undo one write
// as well) as fast as it can, and the parent kills it after a random delay,
// so the kill lands at an arbitrary point inside an operation.
class AEGameManagerKillTest : public SavedGameEnv {
protected:
    struct Saved {
        int32_t shells;
        bool freeShells;
        int32_t level;
        int32_t price;
    };

    static void setState(const Saved& state) {
        wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
        defaults->beginUpdates();
        defaults->setIntegerForKey("CollectedShells", state.shells);
        defaults->setBoolForKey("isFreeShalls", state.freeShells);
        defaults->setIntegerForKey("LotCategory1", 2);
        defaults->setIntegerForKey("LotID1", 1);
        defaults->setStringForKey("LotName1", "Wing");
        defaults->setStringForKey("LotIcoName1", "Jetpack Fuel.png");
        defaults->setIntegerForKey("LotPrice1", state.price);
        defaults->setIntegerForKey("LotLevel1", state.level);
        defaults->endUpdates();
    }

    Saved readBack() {
        wick::WKUserDefaultFile::Values values;
        EXPECT_EQ(wick::WKUserDefaultFile::read(storeFile(), &values), wick::WKUserDefaultFile::kWhole);
        Saved saved{};
        saved.shells = values["CollectedShells"].integer;
        saved.freeShells = values["isFreeShalls"].boolean;
        saved.level = values["LotLevel1"].integer;
        saved.price = values["LotPrice1"].integer;
        return saved;
    }

    // Runs `operation` then `undo` in a loop in a child, kills it after a
    // random delay and returns what the file holds.
    template <typename Operation>
    Saved killDuring(Operation operation, const Saved& before, unsigned delayMicros) {
        setState(before);
        wick::WKUserDefault::purgeSharedUserDefault();
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            reopen();
            char started = 1;
            // The delay counts from here, so the kill lands among the operations.
            if (write(ready[1], &started, 1) != 1) {
                _exit(2);
            }
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < end) {
                operation();
                setState(before);
            }
            _exit(0);
        }
        close(ready[1]);
        char started = 0;
        EXPECT_EQ(read(ready[0], &started, 1), 1);
        close(ready[0]);
        usleep(delayMicros);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        Saved saved = readBack();
        reopen();
        return saved;
    }
};

TEST_F(AEGameManagerKillTest, ClaimFreeShellsLeavesBothOrNeither) {
    const Saved before{1000, true, 0, 250};
    std::mt19937 delays(20240515);
    int claimed = 0;
    for (int round = 0; round < 100; ++round) {
        Saved saved = killDuring([] { AEGameManager::sharedManager()->claimFreeShells(); }, before,
                                 delays() % 20000);
        if (saved.freeShells) {
            EXPECT_EQ(saved.shells, 1000) << "round " << round;
        } else {
            EXPECT_EQ(saved.shells, 1250) << "round " << round;
            ++claimed;
        }
    }
    RecordProperty("claimedWhenKilled", claimed);
}

TEST_F(AEGameManagerKillTest, PurchaseLeavesBothOrNeither) {
    const Saved before{1000, true, 0, 250};
    std::mt19937 delays(777);
    int bought = 0;
    for (int round = 0; round < 100; ++round) {
        Saved saved = killDuring(
            [] {
                SaleLot* lot = AEGameManager::sharedManager()->loadLot(1);
                lot->level = 1;
                lot->price = 1000;
                AEGameManager::sharedManager()->addShellsAndSaveLot(-250, lot);
            },
            before, delays() % 20000);
        if (saved.level == 0) {
            EXPECT_EQ(saved.shells, 1000) << "round " << round;
            EXPECT_EQ(saved.price, 250) << "round " << round;
        } else {
            EXPECT_EQ(saved.level, 1) << "round " << round;
            EXPECT_EQ(saved.shells, 750) << "round " << round;
            EXPECT_EQ(saved.price, 1000) << "round " << round;
            ++bought;
        }
    }
    RecordProperty("boughtWhenKilled", bought);
}
