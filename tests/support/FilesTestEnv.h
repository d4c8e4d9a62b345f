/*
 * Gives a file test its own folders by pointing three environment variables at a temporary
 * directory and then dropping the shared file utilities and user defaults. The variables are set
 * before the purge, so the next use of either object starts from the new folders. Only the
 * resource root is created during set-up.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/WKPoolManager.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKUserDefault.h"
#include "engine/platform/host/files/HostPaths.h"
#include "tests/support/TempDir.h"

// A private resource root, data folder and cache folder for one test, with
// fresh file utilities and user defaults over them.
class FilesTestEnv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.path().empty());
        m_root = m_dir.path() + "res/";
        m_data = m_dir.path() + "data/";
        m_cache = m_dir.path() + "cache/";
        wick::HostPaths::makeDirectories(m_root);
        setenv("WICK_RESOURCE_ROOT", m_root.c_str(), 1);
        setenv("WICK_DATA_DIR", m_data.c_str(), 1);
        setenv("WICK_CACHE_DIR", m_cache.c_str(), 1);
        resetSingletons();
    }
    void TearDown() override {
        // Autoreleased objects go first, while the shared objects and the variables naming the
        // folders are still in place.
        wick::WKPoolManager::sharedPoolManager()->pop();
        resetSingletons();
        unsetenv("WICK_RESOURCE_ROOT");
        unsetenv("WICK_DATA_DIR");
        unsetenv("WICK_CACHE_DIR");
    }
    static void resetSingletons() {
        wick::WKUserDefault::purgeSharedUserDefault();
        wick::WKFileUtils::purgeFileUtils();
    }
    static wick::WKFileUtils* fu() { return wick::WKFileUtils::sharedFileUtils(); }

    // Writes a file, making its folders.
    static void put(const std::string& path, const std::string& contents) {
        // For "a/b/c.txt" the last slash is at 3, so "a/b/" is made; a bare name makes no folder.
        size_t slash = path.rfind('/');
        if (slash != std::string::npos) {
            wick::HostPaths::makeDirectories(path.substr(0, slash + 1));
        }
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }
    static bool exists(const std::string& path) {
        struct stat st;
        // True for a directory as well as a file.
        return stat(path.c_str(), &st) == 0;
    }

    TempDir m_dir;
    std::string m_root;
    std::string m_data;
    std::string m_cache;
};
