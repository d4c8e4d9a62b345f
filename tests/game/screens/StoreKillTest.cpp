// A store visit or a purchase killed at any moment never leaves the saved
// items short nor the balance lowered without the level bought.
//
// Each round a child process runs the store's own operation (the writing of
// the default items at a first visit, or the buy rule of a card) over and
// over, each pass followed by its undo, and the parent kills it (SIGKILL)
// after a random delay; the file on disk is then read as the next visit
// would read it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/base/WKString.h"
#include "engine/files/WKUserDefaultFile.h"
#include "game/core/SaleLot.h"
#include "game/screens/AEStoreMenu.h"
#include "tests/game/support/SavedGameEnv.h"

namespace {

const int kDefaultIds[] = {0, 1, 2, 3, 8};
// A pass (the operation, its undo and their writes to disk) takes some
// milliseconds: the kills land anywhere in the first few passes.
const unsigned kMaxDelayMicros = 150000;
// Set in a copy of this test process started afresh (see inCleanProcess).
const char* const kCleanProcess = "TUMBLEWICK_STORE_KILL_CLEAN";

void clearDefaultItems() {
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    defaults->beginUpdates();
    for (int id : kDefaultIds) {
        defaults->setIntegerForKey(("LotCategory" + std::to_string(id)).c_str(), 0);
    }
    defaults->endUpdates();
}

class StoreKillTest : public SavedGameEnv {
protected:
    // Runs the body in a loop in a forked child, kills it after the delay
    // and returns how many passes the child had finished. The delay counts
    // from the child's start, or with warmUp from the end of a first pass
    // (whose one-time costs, like starting the audio engine, would otherwise
    // take the whole delay), and after passesFirst more passes: on a busy
    // machine a pass may take longer than any delay, and a kill that only
    // ever lands in the first pass would leave the later ones untried.
    template <typename Body>
    int killDuring(Body body, unsigned delayMicros, bool warmUp = false, int passesFirst = 0) {
        wick::WKUserDefault::purgeSharedUserDefault();
        int progress[2];
        EXPECT_EQ(pipe(progress), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(progress[0]);
            reopen();
            if (warmUp) {
                body();
            }
            char mark = 1;
            if (write(progress[1], &mark, 1) != 1) {
                _exit(2);
            }
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < end) {
                body();
                if (write(progress[1], &mark, 1) != 1) {
                    _exit(2);
                }
            }
            _exit(0);
        }
        close(progress[1]);
        char mark = 0;
        EXPECT_EQ(read(progress[0], &mark, 1), 1);
        int passes = 0;
        while (passes < passesFirst && read(progress[0], &mark, 1) == 1) {
            ++passes;
        }
        usleep(delayMicros);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (read(progress[0], &mark, 1) == 1) {
            ++passes;
        }
        close(progress[0]);
        reopen();
        return passes;
    }

    // The buy rule plays its sound through the audio engine, whose threads a
    // forked child would not have if this process had started them: the
    // test runs in a fresh copy of this process that has never made a sound
    // (true when ctest runs it alone). True here when this is that copy.
    static bool inCleanProcess(const char* testName) {
        if (std::getenv(kCleanProcess)) {
            return true;
        }
        pid_t pid = fork();
        if (pid == 0) {
            setenv(kCleanProcess, "1", 1);
            const std::string filter = std::string("--gtest_filter=StoreKillTest.") + testName;
            execl("/proc/self/exe", "tumblewick_game_tests", filter.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed in its fresh process";
        return false;
    }
};

TEST_F(StoreKillTest, FirstVisitKilledAnywhereLeavesFiveItemsAfterTheNextVisit) {
    std::mt19937 delays(4242);
    int progressed = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        clearDefaultItems();
        const int passes = killDuring(
            [] {
                AEStoreMenu* store = new AEStoreMenu();
                store->createDefaultPowerUpLots();
                store->release();
                clearDefaultItems();
            },
            delays() % kMaxDelayMicros, false, round % 2);
        progressed += passes > 0 ? 1 : 0;
        int saved = 0;
        for (int id : kDefaultIds) {
            saved += AEGameManager::sharedManager()->loadLot(id)->category == 2 ? 1 : 0;
        }
        EXPECT_TRUE(saved == 0 || saved == 5) << saved << " items on disk";
        AEStoreMenu* store = new AEStoreMenu();
        store->createDefaultPowerUpLots();
        ASSERT_NE(store->upgradeLots, nullptr);
        EXPECT_EQ(store->upgradeLots->count(), 5u);
        store->release();
    }
    // The kills landed among the writes, not all before the first.
    EXPECT_GT(progressed, 0);
    RecordProperty("roundsPastAFirstPass", progressed);
}

TEST_F(StoreKillTest, PurchaseKilledAnywhereNeverLowersTheBalanceWithoutTheLevel) {
    if (!inCleanProcess("PurchaseKilledAnywhereNeverLowersTheBalanceWithoutTheLevel")) {
        return;
    }
    auto setState = [] {
        wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
        defaults->beginUpdates();
        defaults->setIntegerForKey("CollectedShells", 1000);
        defaults->setIntegerForKey("LotCategory1", 2);
        defaults->setIntegerForKey("LotID1", 1);
        defaults->setStringForKey("LotName1", "Wing");
        defaults->setStringForKey("LotIcoName1", "Jetpack Fuel.png");
        defaults->setIntegerForKey("LotPrice1", 250);
        defaults->setIntegerForKey("LotLevel1", 0);
        defaults->endUpdates();
    };
    std::mt19937 delays(777);
    int progressed = 0;
    int bought = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        setState();
        const int passes = killDuring(
            [&setState] {
                // The card of slot 1 shows the Wing item; the tap buys it.
                AEStoreMenu* store = new AEStoreMenu();
                store->slotLotIds[1] = 1;
                store->btnOnBuy1(nullptr);
                store->release();
                setState();
            },
            delays() % kMaxDelayMicros, true, round % 2);
        progressed += passes > 0 ? 1 : 0;
        wick::WKUserDefaultFile::Values values;
        ASSERT_EQ(wick::WKUserDefaultFile::read(storeFile(), &values), wick::WKUserDefaultFile::kWhole);
        if (values["LotLevel1"].integer == 0) {
            EXPECT_EQ(values["CollectedShells"].integer, 1000);
            EXPECT_EQ(values["LotPrice1"].integer, 250);
        } else {
            EXPECT_EQ(values["LotLevel1"].integer, 1);
            EXPECT_EQ(values["CollectedShells"].integer, 750);
            EXPECT_EQ(values["LotPrice1"].integer, 1000);
            ++bought;
        }
    }
    EXPECT_GT(progressed, 0);
    RecordProperty("roundsPastAFirstPass", progressed);
    RecordProperty("roundsKilledAfterAPurchase", bought);
}

}  // namespace
