// What the watcher hands on, the same on every system: a path changed in
// place settles until it has been quiet for kQuietMilliseconds, one renamed
// into place is whole at once, and a path gone is said once with whether a
// folder went. The system's own part (inotify, ReadDirectoryChangesW) feeds
// these from readEvents and listFolder.
#include "engine/platform/host/files/HostFileWatcher.h"

#include <chrono>

namespace wick {

uint64_t HostFileWatcher::steadyMilliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool HostFileWatcher::isWatching(const std::string& folder) const {
    return m_watches.count(folder) != 0;
}

void HostFileWatcher::settle(const std::string& path, uint64_t nowMs) {
    ++m_work;
    m_goneState.erase(path);
    auto at = m_settlingAt.find(path);
    if (at != m_settlingAt.end()) {
        m_settling.erase(at->second);
    }
    m_settlingAt[path] = m_settling.insert(m_settling.end(), std::make_pair(path, nowMs));
}

void HostFileWatcher::unsettle(const std::string& path) {
    auto at = m_settlingAt.find(path);
    if (at != m_settlingAt.end()) {
        m_settling.erase(at->second);
        m_settlingAt.erase(at);
    }
}

void HostFileWatcher::makeWhole(const std::string& path) {
    ++m_work;
    m_goneState.erase(path);
    unsettle(path);
    if (m_wholeSet.insert(path).second) {
        m_whole.push_back(path);
    }
}

void HostFileWatcher::noteGone(const std::string& path, bool folder) {
    ++m_work;
    unsettle(path);
    // Left in m_whole: skipped when handed on, as it is not in the set.
    m_wholeSet.erase(path);
    auto state = m_goneState.find(path);
    if (state == m_goneState.end()) {
        m_goneState.emplace(path, folder);
        m_gone.push_back(Gone{path, folder});
    } else {
        state->second = state->second || folder;
    }
}

std::vector<std::string> HostFileWatcher::takeChanged(uint64_t nowMs) {
    watchLostFolders(nowMs);
    readEvents(nowMs);
    // Least lately changed first: stop at the first still settling.
    while (!m_settling.empty() && nowMs - m_settling.front().second >= kQuietMilliseconds) {
        const std::string path = m_settling.front().first;
        makeWhole(path);
    }
    std::vector<std::string> whole;
    whole.reserve(m_wholeSet.size());
    for (const std::string& path : m_whole) {
        ++m_work;
        if (m_wholeSet.erase(path) != 0) {
            whole.push_back(path);
        }
    }
    m_whole.clear();
    return whole;
}

std::vector<std::string> HostFileWatcher::takeChanged() {
    return takeChanged(steadyMilliseconds());
}

std::vector<HostFileWatcher::Gone> HostFileWatcher::takeGone() {
    std::vector<Gone> gone;
    for (const Gone& entry : m_gone) {
        auto state = m_goneState.find(entry.path);
        if (state != m_goneState.end()) {
            gone.push_back(Gone{entry.path, state->second});
            m_goneState.erase(state);
        }
    }
    m_gone.clear();
    return gone;
}

}  // namespace wick
