#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/WKPoolManager.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKUserDefault.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "engine/sprites/WKAnimationCache.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTextureCache.h"

// What every fuzz target shares. Readers that take a name are fed the way a
// game feeds them: the input is written as a file under a private resource
// root (made once per process, removed at exit) and the name is handed over.
// Targets whose readers make textures make the headless GL context once, in
// their set-up; making one per input would be far slower than the readers
// themselves.
// After each input the autorelease pool is drained and the caches purged, so
// that a leak shows as a leak and not as a cache that grows.
namespace wkfuzz {

class Env {
public:
    static Env& get() {
        static Env s_env;
        return s_env;
    }

    const std::string& root() const { return m_root; }
    const std::string& dataDir() const { return m_data; }
    const std::string& cacheDir() const { return m_cache; }

    // Writes the bytes as name under the resource root and returns the name.
    std::string put(const std::string& name, const uint8_t* data, size_t size) const {
        return write(m_root + name, data, size) ? name : std::string();
    }

    static bool write(const std::string& path, const uint8_t* data, size_t size) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            return false;
        }
        const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
        return std::fclose(f) == 0 && ok;
    }

    // Makes the shared headless context, once, in a target's set-up (its
    // start costs far more than most inputs; on a busy machine, many
    // seconds on the wall). Null when none can be made.
    wick::HeadlessGLHost* startGL() {
        if (!m_glStarted) {
            // With the stencil the game's view has, so GUI files that clip
            // reach the stencil clipping as they do in the game.
            m_host = wick::HeadlessGLHost::create(64, 64, 24, 8);
            m_glStarted = true;
        }
        return gl();
    }

    // The shared headless context, current; null when none could be made.
    // Made by startGL only: asking for it first is a target's mistake.
    wick::HeadlessGLHost* gl() {
        if (!m_glStarted) {
            std::fprintf(stderr, "wickfuzz: the GL context is made in the target's set-up, not by an input\n");
            std::abort();
        }
        if (m_host) {
            m_host->makeCurrent();
        }
        return m_host.get();
    }

    // Ends one input: autoreleased objects go, caches forget their entries.
    void drain() const {
        wick::WKPoolManager::sharedPoolManager()->pop();
        wick::WKAnimationCache::purgeSharedAnimationCache();
        wick::WKSpriteFrameCache::purgeSharedSpriteFrameCache();
        wick::WKTextureCache::purgeSharedTextureCache();
    }

private:
    Env() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/wickfuzz-XXXXXX";
        const char* made = mkdtemp(&tmpl[0]);
        if (!made) {
            std::fprintf(stderr, "wickfuzz: no temporary folder\n");
            std::abort();
        }
        m_dir = std::string(made) + "/";
        m_root = m_dir + "res/";
        m_data = m_dir + "data/";
        m_cache = m_dir + "cache/";
        wick::HostPaths::makeDirectories(m_root);
        wick::HostPaths::makeDirectories(m_data);
        wick::HostPaths::makeDirectories(m_cache);
        setenv("WICK_RESOURCE_ROOT", m_root.c_str(), 1);
        setenv("WICK_DATA_DIR", m_data.c_str(), 1);
        setenv("WICK_CACHE_DIR", m_cache.c_str(), 1);
        wick::WKUserDefault::purgeSharedUserDefault();
        // The file utilities come from the platform; made afresh over the
        // private root on their next use.
        wick::WKFileUtilsLinux::install();
        wick::WKFileUtils::purgeFileUtils();
        std::atexit(&Env::removeFolder);
        s_dirToRemove = m_dir;
    }

    static void removeFolder() {
        if (!s_dirToRemove.empty()) {
            const std::string cmd = "rm -rf '" + s_dirToRemove + "'";
            const int rc = std::system(cmd.c_str());
            (void)rc;
        }
    }

    std::string m_dir, m_root, m_data, m_cache;
    std::unique_ptr<wick::HeadlessGLHost> m_host;
    bool m_glStarted = false;
    static inline std::string s_dirToRemove;
};

// Consumes the input from the front: the first bytes choose among a
// target's variants, the rest is the file.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte() {
        if (m_size == 0) {
            return 0;
        }
        --m_size;
        return *m_data++;
    }
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

}  // namespace wkfuzz
