#include "engine/files/WKResourceWatcher.h"

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/platform/host/HostFileWatcher.h"
#include "engine/platform/host/HostQuote.h"
#include "engine/render/WKGLProgram.h"
#include "engine/textures/WKTextureCache.h"

namespace wick {

bool WKResourceWatcher::s_watching = false;

namespace {

WKResourceWatcher* s_shared = nullptr;

}  // namespace

WKResourceWatcher* WKResourceWatcher::sharedResourceWatcher() {
    if (!s_shared) {
        s_shared = new WKResourceWatcher();
    }
    return s_shared;
}

WKResourceWatcher::WKResourceWatcher() : m_nextReader(1), m_scheduled(false) {}

WKResourceWatcher::~WKResourceWatcher() = default;

void WKResourceWatcher::start() {
    WKResourceWatcher* watcher = sharedResourceWatcher();
    s_watching = true;
    if (!watcher->m_files) {
        watcher->m_files.reset(new HostFileWatcher());
    }
    for (WKGLProgram* program : WKGLProgram::programsFromFiles()) {
        for (const std::string& path : program->filePaths()) {
            watcher->watchFolderOf(path);
        }
    }
    watcher->schedule();
}

void WKResourceWatcher::stop() {
    s_watching = false;
    if (!s_shared) {
        return;
    }
    if (s_shared->m_scheduled) {
        if (WKScheduler* scheduler = WKDirector::sharedDirector()->getScheduler()) {
            scheduler->unscheduleUpdateForTarget(s_shared);
        }
    }
    WKResourceWatcher* watcher = s_shared;
    s_shared = nullptr;
    watcher->release();
}

void WKResourceWatcher::schedule() {
    if (m_scheduled) {
        return;
    }
    if (WKScheduler* scheduler = WKDirector::sharedDirector()->getScheduler()) {
        // First of the frame's updates: nodes updated after it see the new
        // data, and the frame draws it.
        scheduler->scheduleUpdateForTarget(this, kWKPrioritySystem, false);
        m_scheduled = true;
    }
}

void WKResourceWatcher::watchFolderOf(const std::string& fullPath) {
    const size_t slash = fullPath.rfind('/');
    if (!m_files || slash == std::string::npos || slash == 0) {
        return;
    }
    const std::string folder = fullPath.substr(0, slash);
    if (m_files->isWatching(folder)) {
        return;
    }
    std::string reason;
    if (!m_files->watchFolder(folder, &reason)) {
        WKLog("WARNING: cannot watch the folder %s: %s", HostQuote::quoted(folder, HostQuote::kPathBytes).c_str(),
              reason.c_str());
    }
    schedule();
}

int WKResourceWatcher::addReader(const Reader& reader) {
    m_readers.emplace_back(m_nextReader, reader);
    return m_nextReader++;
}

void WKResourceWatcher::removeReader(int id) {
    for (auto it = m_readers.begin(); it != m_readers.end(); ++it) {
        if (it->first == id) {
            m_readers.erase(it);
            return;
        }
    }
}

bool WKResourceWatcher::takeFile(const std::string& fullPath) {
    bool held = false;
    // Copied: a program rebuilt may not leave the list, but a reader's
    // call might make or drop programs.
    const std::vector<WKGLProgram*> programs = WKGLProgram::programsFromFiles();
    for (WKGLProgram* program : programs) {
        if (program->usesFile(fullPath)) {
            program->reloadFiles();
            held = true;
        }
    }
    held = WKTextureCache::sharedTextureCache()->reloadTexture(fullPath) || held;
    const std::vector<std::pair<int, Reader>> readers = m_readers;
    for (const auto& reader : readers) {
        held = reader.second(fullPath) || held;
    }
    return held;
}

void WKResourceWatcher::takeChanges() {
    if (!m_files) {
        return;
    }
    for (const std::string& path : m_files->takeChanged()) {
        takeFile(path);
    }
}

void WKResourceWatcher::update(float) {
    takeChanges();
}

}  // namespace wick
