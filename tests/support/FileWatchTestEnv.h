#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/nodes/WKScene.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/TempDir.h"

// A running scene whose resources are read from a temporary folder, which
// writeFile fills the way an editor saves; whatever the test started
// watching is stopped at the end.
class FileWatchTestEnv : public DirectorTestEnv {
protected:
    void SetUp() override {
        DirectorTestEnv::SetUp();
        wick::WKFileUtils::sharedFileUtils()->setSearchPaths(std::vector<std::string>{m_dir.path()});
        scene = wick::WKScene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        wick::WKResourceWatcher::stop();
        wick::WKFileUtils::sharedFileUtils()->setSearchPaths(std::vector<std::string>{});
        DirectorTestEnv::TearDown();
    }

public:
    // Beside it, then renamed into place, as an editor saves.
    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(m_dir.file(name + ".part"), std::ios::binary) << bytes;
        ASSERT_EQ(std::rename(m_dir.file(name + ".part").c_str(), m_dir.file(name).c_str()), 0);
    }

    TempDir m_dir;
    wick::WKScene* scene = nullptr;
};
