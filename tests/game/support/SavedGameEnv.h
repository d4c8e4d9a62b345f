#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/files/WKUserDefault.h"
#include "game/core/AEGameManager.h"
#include "tests/support/TempDir.h"

// Saved progress in a folder of the test's own: the user defaults and the
// game's data files go to a fresh data folder, and the game manager reads
// from a fresh store.
class SavedGameEnv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dataDir.path().empty());
        setenv("WICK_DATA_DIR", dataDir.path().c_str(), 1);
        setenv("WICK_CACHE_DIR", dataDir.file("cache").c_str(), 1);
        reopen();
    }
    void TearDown() override {
        wick::WKUserDefault::purgeSharedUserDefault();
        AEGameManager::sharedManager()->init();
        unsetenv("WICK_DATA_DIR");
        unsetenv("WICK_CACHE_DIR");
    }

    // Forgets the loaded defaults, as a new process would start.
    static void reopen() {
        wick::WKUserDefault::purgeSharedUserDefault();
        AEGameManager::sharedManager()->init();
    }

    std::string storeFile() const { return dataDir.file(wick::WKUserDefault::kStoreFileName); }

    // Runs the body in a child process that starts from the saved files, and
    // returns its exit status (the body's result, or 99 when it threw).
    static int inChildProcess(const std::function<int()>& body) {
        pid_t pid = fork();
        if (pid == 0) {
            reopen();
            int rc = body();
            _exit(rc);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    TempDir dataDir;
};
