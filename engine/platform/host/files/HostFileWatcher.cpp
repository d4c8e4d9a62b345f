/*
 * Turns inotify events for the watched folders into calls on the shared change lists. watchFolder
 * opens the one descriptor on first use and records each watch in two maps; readEvents drains the
 * queue and sends file paths on to settle, makeWhole or noteGone. A folder that is removed or
 * moved goes through forget to m_lost, and watchLostFolders tries it again at each takeChanged,
 * before the events are read.
 */
#include "engine/platform/host/files/HostFileWatcher.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wick {

const char* const HostFileWatcher::kWatchLimitSetting = "fs.inotify.max_user_watches";

// The inotify descriptor is all the system's state here.
struct HostFileWatcher::Native {};

HostFileWatcher::HostFileWatcher() : m_fd(-1), m_work(0) {}

HostFileWatcher::~HostFileWatcher() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

namespace {

// A rename into place ends a careful write; any other change may be one
// step of several. A file renamed or deleted away is no longer one to take;
// the folder itself going away ends its watch (IN_IGNORED follows).
const uint32_t kWatchMask = IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_ATTRIB | IN_MOVED_FROM |
                            IN_DELETE | IN_MOVE_SELF;

}  // namespace

bool HostFileWatcher::watchFolder(const std::string& folder, std::string* reason, bool* limitReached) {
    if (limitReached) {
        *limitReached = false;
    }
    if (isWatching(folder)) {
        return true;
    }
    if (m_fd < 0) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) {
            const int error = errno;
            *reason = std::string("the system gives no file watcher: ") + std::strerror(error);
            if (limitReached) {
                *limitReached = error == EMFILE;
            }
            return false;
        }
    }
    const int watch = inotify_add_watch(m_fd, folder.c_str(), kWatchMask);
    if (watch < 0) {
        const int error = errno;
        // Here ENOSPC speaks of inotify watches, not of a full disk.
        if (error == ENOSPC) {
            *reason = std::string("the system's limit on watched folders is reached (raise ") + kWatchLimitSetting + ")";
        } else {
            *reason = std::strerror(error);
        }
        if (limitReached) {
            *limitReached = error == ENOSPC;
        }
        return false;
    }
    m_folders[watch] = folder;
    m_watches[folder] = watch;
    return true;
}

// Drops a watch from both maps and queues its folder for watchLostFolders. An unknown watch is
// ignored, so a second call for the same one adds nothing to m_lost.
void HostFileWatcher::forget(int watch) {
    auto folder = m_folders.find(watch);
    if (folder == m_folders.end()) {
        return;
    }
    m_lost.push_back(folder->second);
    m_watches.erase(folder->second);
    m_folders.erase(folder);
}

void HostFileWatcher::listFolder(const std::string& folder, uint64_t nowMs) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return;
    }
    while (const struct dirent* entry = ::readdir(dir)) {
        ++m_work;
        const std::string path = folder + "/" + entry->d_name;
        struct stat info;
        // stat follows links, so a link to a regular file counts too; subfolders, "." and ".."
        // fall out here.
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            settle(path, nowMs);
        }
    }
    ::closedir(dir);
}

void HostFileWatcher::watchLostFolders(uint64_t nowMs) {
    for (size_t i = 0; i < m_lost.size();) {
        const std::string folder = m_lost[i];
        std::string reason;
        if (watchFolder(folder, &reason)) {
            // The last entry takes the freed place and i stays, so it is tried next: from a, b, c
            // with a back, the list becomes c, b.
            m_lost[i] = m_lost.back();
            m_lost.pop_back();
            // What was written before the watch began was not heard.
            listFolder(folder, nowMs);
        } else {
            ++i;
        }
    }
}

void HostFileWatcher::readEvents(uint64_t nowMs) {
    if (m_fd < 0) {
        return;
    }
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof(buffer));
        if (length <= 0) {
            return;  // EAGAIN: nothing more for now.
        }
        for (ssize_t at = 0; at < length;) {
            const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            ++m_work;
            // An overflow event carries watch -1, so it has to be handled before the lookup below,
            // which would drop it.
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were dropped: any file may have changed.
                for (const auto& folder : m_folders) {
                    listFolder(folder.second, nowMs);
                }
                continue;
            }
            auto folder = m_folders.find(event->wd);
            if (folder == m_folders.end()) {
                continue;
            }
            if (event->mask & IN_MOVE_SELF) {
                // Watched under its new name no more: wait for the old one.
                inotify_rm_watch(m_fd, event->wd);
                // Removing the watch queues an IN_IGNORED as well; with the watch forgotten here,
                // that one finds no folder and is skipped.
                forget(event->wd);
                continue;
            }
            if (event->mask & IN_IGNORED) {
                forget(event->wd);
                continue;
            }
            if (event->len == 0) {
                continue;
            }
            const std::string path = folder->second + "/" + event->name;
            if (event->mask & IN_ISDIR) {
                // A new folder may stand where a file was, so that path is gone as a file; other
                // events on subfolders are passed over.
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    noteGone(path, true);
                }
            } else if (event->mask & (IN_MOVED_FROM | IN_DELETE)) {
                noteGone(path, false);
            } else if (event->mask & IN_MOVED_TO) {
                makeWhole(path);
            } else {
                // Each further event restarts the quiet time: read at 1000 and again at 1040, the
                // file is whole from 1140 on.
                settle(path, nowMs);
            }
        }
    }
}

}  // namespace wick
