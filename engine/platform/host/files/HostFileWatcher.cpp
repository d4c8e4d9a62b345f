#include "engine/platform/host/files/HostFileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace wick {

namespace {

void addOnce(std::vector<std::string>& list, const std::string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) {
        list.push_back(path);
    }
}

}  // namespace

HostFileWatcher::HostFileWatcher() : m_fd(-1) {}

HostFileWatcher::~HostFileWatcher() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

uint64_t HostFileWatcher::steadyMilliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool HostFileWatcher::isWatching(const std::string& folder) const {
    return m_watches.count(folder) != 0;
}

bool HostFileWatcher::watchFolder(const std::string& folder, std::string* reason) {
    if (isWatching(folder)) {
        return true;
    }
    if (m_fd < 0) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) {
            *reason = std::string("the system gives no file watcher: ") + std::strerror(errno);
            return false;
        }
    }
    // A rename into place ends a careful write; any other change may be one
    // step of several.
    // A file renamed or deleted away is no longer one to take.
    const uint32_t mask = IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_ATTRIB | IN_MOVED_FROM | IN_DELETE;
    const int watch = inotify_add_watch(m_fd, folder.c_str(), mask);
    if (watch < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    m_folders[watch] = folder;
    m_watches[folder] = watch;
    return true;
}

void HostFileWatcher::readEvents(uint64_t nowMs) {
    if (m_fd < 0) {
        return;
    }
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof(buffer));
        if (length <= 0) {
            // EAGAIN: nothing more for now. An overflowed queue loses events
            // but not the descriptor; what was lost is written again anyway.
            return;
        }
        for (ssize_t at = 0; at < length;) {
            const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            auto folder = m_folders.find(event->wd);
            if (folder == m_folders.end() || event->len == 0 || (event->mask & IN_ISDIR)) {
                continue;
            }
            const std::string path = folder->second + "/" + event->name;
            auto settling = std::find_if(m_settling.begin(), m_settling.end(),
                                         [&](const std::pair<std::string, uint64_t>& entry) { return entry.first == path; });
            if (event->mask & (IN_MOVED_FROM | IN_DELETE)) {
                if (settling != m_settling.end()) {
                    m_settling.erase(settling);
                }
            } else if (event->mask & IN_MOVED_TO) {
                if (settling != m_settling.end()) {
                    m_settling.erase(settling);
                }
                addOnce(m_whole, path);
            } else if (settling != m_settling.end()) {
                settling->second = nowMs;
            } else {
                m_settling.emplace_back(path, nowMs);
            }
        }
    }
}

std::vector<std::string> HostFileWatcher::takeChanged(uint64_t nowMs) {
    readEvents(nowMs);
    for (auto it = m_settling.begin(); it != m_settling.end();) {
        if (nowMs - it->second >= kQuietMilliseconds) {
            addOnce(m_whole, it->first);
            it = m_settling.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<std::string> whole;
    whole.swap(m_whole);
    return whole;
}

std::vector<std::string> HostFileWatcher::takeChanged() {
    return takeChanged(steadyMilliseconds());
}

}  // namespace wick
