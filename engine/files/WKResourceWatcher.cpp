/*
 * Takes changed resource files again while the program runs. Code that reads a file notes its
 * path, the note puts the file's folder under the host watcher, and the frame's start drains that
 * watcher and offers each changed path to the shader programs, the caches and then the registered
 * readers. Notes count only between start and stop, which set the flag they test. A holder reports
 * a failed read through a shared counter rather than its return value, and the sets of gone and
 * unreadable paths keep the log to one line per change of state.
 */
#include "engine/files/WKResourceWatcher.h"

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
unsigned int WKResourceWatcher::s_unreadable = 0;

namespace {

// Made by the first call that asks for it, which may be a reader registering before start; cleared
// by stop.
WKResourceWatcher* s_shared = nullptr;

}  // namespace

WKResourceWatcher* WKResourceWatcher::sharedResourceWatcher() {
    if (!s_shared) {
        s_shared = new WKResourceWatcher();
    }
    return s_shared;
}

WKResourceWatcher::WKResourceWatcher() : m_nextReader(1), m_limitSaid(false) {}

// Defined here because the unique_ptr member needs the whole HostFileWatcher type to delete it,
// and the header only declares that class.
WKResourceWatcher::~WKResourceWatcher() = default;

void WKResourceWatcher::start() {
    WKResourceWatcher* watcher = sharedResourceWatcher();
    s_watching = true;
    // A second start keeps the host watcher, and so the folders it already watches.
    if (!watcher->m_files) {
        watcher->m_files.reset(new HostFileWatcher());
    }
    // Programs built before start passed noteFile while it did nothing, so their paths are noted
    // now.
    for (WKGLProgram* program : WKGLProgram::programsFromFiles()) {
        for (const std::string& path : program->filePaths()) {
            watcher->watchFolderOf(path);
        }
    }
}

void WKResourceWatcher::stop() {
    s_watching = false;
    if (!s_shared) {
        return;
    }
    WKResourceWatcher* watcher = s_shared;
    // Cleared before the release, so sharedResourceWatcher cannot hand out a watcher that was let
    // go.
    s_shared = nullptr;
    watcher->release();
}

// "/res/ui/a.png" watches "/res/ui". A name without a slash, or a file directly under the root, is
// passed over.
void WKResourceWatcher::watchFolderOf(const std::string& fullPath) {
    const size_t slash = fullPath.rfind('/');
    if (!m_files || slash == std::string::npos || slash == 0) {
        return;
    }
    // Noted before the folder checks: a second file in a watched folder returns early below, yet
    // sayGone must know it.
    m_noted.insert(fullPath);
    const std::string folder = fullPath.substr(0, slash);
    // A refused folder is not tried again, which keeps its warning to one.
    if (m_files->isWatching(folder) || m_refused.count(folder)) {
        return;
    }
    std::string reason;
    bool limitReached = false;
    if (!m_files->watchFolder(folder, &reason, &limitReached)) {
        m_refused.insert(folder);
        if (!limitReached) {
            WKLog("WARNING: cannot watch the folder %s: %s", HostQuote::quoted(folder, HostQuote::kPathBytes).c_str(),
                  reason.c_str());
        } else if (!m_limitSaid) {
            m_limitSaid = true;
            WKLog("WARNING: the system's limit on watched folders is reached: files in %s and further folders are "
                  "not watched (raise %s)",
                  HostQuote::quoted(folder, HostQuote::kPathBytes).c_str(), HostFileWatcher::kWatchLimitSetting);
        }
    }
}

void WKResourceWatcher::sayGone() {
    for (const HostFileWatcher::Gone& gone : m_files->takeGone()) {
        // The order matters: a path nobody noted must not enter m_gone, and a failed insert means
        // the loss was already said.
        if (m_noted.count(gone.path) == 0 || !m_gone.insert(gone.path).second) {
            continue;
        }
        WKLog("WARNING: the watched file %s was %s; the last one read stays in use",
              HostQuote::quoted(gone.path, HostQuote::kPathBytes).c_str(),
              gone.folder ? "replaced by a folder" : "deleted");
    }
}

int WKResourceWatcher::addReader(const Reader& reader) {
    m_readers.push_back(Registered{m_nextReader, nullptr, reader});
    return m_nextReader++;
}

int WKResourceWatcher::addReaderOnce(const void* owner, const Reader& reader) {
    for (const Registered& registered : m_readers) {
        // A null owner matches no entry, so each such call adds another reader.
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
    // The running scene is usually on the director's stack too, and scenes in a transition can be
    // reached twice; this set keeps the visits to one per node.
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
        // Pushed last to first because the stack pops from its end: children a, b, c go in as c,
        // b, a and are visited as a, b, c. They are fetched after the visit, so changes it makes
        // to them are seen.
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
    // The call stands left of the || so that it runs even when held is already true; the other way
    // round, the first holder would keep the file from the rest.
    held = WKTextureCache::sharedTextureCache()->reloadTexture(fullPath) || held;
    held = WKSpriteFrameCache::sharedSpriteFrameCache()->reloadFile(fullPath) || held;
    held = WKParticleSystem::reloadFile(fullPath) || held;
    held = WKLabelBMFont::reloadFontFile(fullPath) || held;
    // Copied so a reader may add or remove readers during its call. One removed midway still gets
    // this file; one added starts with the next.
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
    const std::vector<std::string> changed = m_files->takeChanged();
    // Before the loop, so that a path both gone and rewritten since the last frame is first logged
    // as gone, then as reading again.
    sayGone();
    for (const std::string& path : changed) {
        const bool wasGone = m_gone.erase(path) != 0;
        const unsigned int unreadableBefore = s_unreadable;
        const bool held = takeFile(path);
        // A moved counter means some holder failed, even if another took the file. The path passes
        // from m_gone to m_unreadable here, so a file deleted, rewritten broken and then rewritten
        // well still gets its closing line.
        if (s_unreadable != unreadableBefore) {
            m_unreadable.insert(path);
            continue;
        }
        const bool wasUnreadable = m_unreadable.erase(path) != 0;
        if (held && (wasGone || wasUnreadable)) {
            WKLog("%s reads again", HostQuote::quoted(path, HostQuote::kPathBytes).c_str());
        }
    }
}

void WKResourceWatcher::takeChangesIfWatching() {
    // Tests s_shared directly, since asking sharedResourceWatcher would create a watcher.
    if (s_watching && s_shared) {
        s_shared->takeChanges();
    }
}

}  // namespace wick
