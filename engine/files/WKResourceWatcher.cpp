#include "engine/files/WKResourceWatcher.h"

#include <unordered_set>

#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKScene.h"
#include "engine/nodes/WKTransitionScene.h"
#include "engine/particles/WKParticleSystem.h"
#include "engine/platform/host/files/HostFileWatcher.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/render/WKGLProgram.h"
#include "engine/sprites/WKSpriteFrameCache.h"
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
    m_readers.push_back(Registered{m_nextReader, nullptr, reader});
    return m_nextReader++;
}

int WKResourceWatcher::addReaderOnce(const void* owner, const Reader& reader) {
    for (const Registered& registered : m_readers) {
        if (owner && registered.owner == owner) {
            return registered.id;
        }
    }
    m_readers.push_back(Registered{m_nextReader, owner, reader});
    return m_nextReader++;
}

void WKResourceWatcher::removeReader(int id) {
    for (auto it = m_readers.begin(); it != m_readers.end(); ++it) {
        if (it->id == id) {
            m_readers.erase(it);
            return;
        }
    }
}

void WKResourceWatcher::forEachNodeInScenes(const std::function<void(WKNode*)>& visit) {
    WKDirector* director = WKDirector::sharedDirector();
    std::vector<WKNode*> roots;
    for (unsigned int i = 0; i < director->getSceneCount(); ++i) {
        roots.push_back(director->getSceneAt(i));
    }
    roots.push_back(director->getRunningScene());
    std::unordered_set<WKNode*> seen;
    // Depth first; a transition's scenes are not its children, so they are
    // walked as roots of their own.
    while (!roots.empty()) {
        WKNode* node = roots.back();
        roots.pop_back();
        if (!node || !seen.insert(node).second) {
            continue;
        }
        visit(node);
        if (WKTransitionScene* transition = dynamic_cast<WKTransitionScene*>(node)) {
            roots.push_back(transition->getInScene());
            roots.push_back(transition->getOutScene());
        }
        WKArray* children = node->getChildren();
        for (unsigned int i = children ? children->count() : 0; i > 0; --i) {
            roots.push_back(static_cast<WKNode*>(children->objectAtIndex(i - 1)));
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
    held = WKSpriteFrameCache::sharedSpriteFrameCache()->reloadFile(fullPath) || held;
    held = WKParticleSystem::reloadFile(fullPath) || held;
    held = WKLabelBMFont::reloadFontFile(fullPath) || held;
    const std::vector<Registered> readers = m_readers;
    for (const Registered& reader : readers) {
        held = reader.reader(fullPath) || held;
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
