/*
 * Gives each test an empty resource root in a temporary directory and singletons that hold nothing
 * from the test before. SetUp points the environment variables at the directory before it drops
 * the file utilities and caches; TearDown drops them again and then clears the variables. Tests
 * place files with put and reach the armature data through manager.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTextureCache.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/TempDir.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

// A private resource root with fresh file utilities, a fresh armature data
// manager (which also makes the reader forget every file) and fresh
// sprite-frame and texture caches on the shared headless GL context.
class EditorFilesEnv : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_FALSE(m_dir.path().empty());
        // The trailing slash matters, as put appends names directly to this root.
        m_root = m_dir.path() + "res/";
        wick::HostPaths::makeDirectories(m_root);
        setenv("WICK_RESOURCE_ROOT", m_root.c_str(), 1);
        setenv("WICK_DATA_DIR", (m_dir.path() + "data/").c_str(), 1);
        setenv("WICK_CACHE_DIR", (m_dir.path() + "cache/").c_str(), 1);
        wick::WKFileUtils::purgeFileUtils();
        ASSERT_NE(wkTestGLHost(), nullptr) << "no headless GL context";
        purge();
    }
    void TearDown() override {
        purge();
        // Comes after the purge, so objects the caches left to the autorelease pool go too.
        wick::WKPoolManager::sharedPoolManager()->pop();
        wick::WKFileUtils::purgeFileUtils();
        unsetenv("WICK_RESOURCE_ROOT");
        unsetenv("WICK_DATA_DIR");
        unsetenv("WICK_CACHE_DIR");
    }
    static void purge() {
        wick::extension::WKArmatureDataManager::purgeArmatureDataManager();
        wick::WKSpriteFrameCache::purgeSharedSpriteFrameCache();
        wick::WKTextureCache::purgeSharedTextureCache();
    }
    static wick::extension::WKArmatureDataManager* manager() {
        return wick::extension::WKArmatureDataManager::sharedArmatureDataManager();
    }

    // Writes a file under the resource root, making its folders.
    void put(const std::string& name, const std::string& text) {
        put(name, std::vector<unsigned char>(text.begin(), text.end()));
    }
    void put(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = m_root + name;
        // Cuts after the last slash: "a/b.png" makes the folder "a/" under the root. A bare name
        // falls back to the root's own slash.
        wick::HostPaths::makeDirectories(path.substr(0, path.rfind('/') + 1));
        editorfixtures::writeBytes(path, bytes);
    }

    TempDir m_dir;
    std::string m_root;
};
