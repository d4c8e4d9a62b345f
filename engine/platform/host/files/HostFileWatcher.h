#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace wick {

// Hears the system say that files in some folders changed, and hands each
// changed file on once it is whole: at once when it was renamed into place
// (the way a careful writer replaces a file), otherwise once nothing has
// touched it for kQuietMilliseconds (a writer that writes in several steps
// is then done). Folders are watched one by one, not their subfolders.
//
// Nothing is opened until the first folder is watched, so a program that
// never watches holds no descriptor for it. Main thread only.
class HostFileWatcher {
public:
    static const unsigned int kQuietMilliseconds = 100;

    HostFileWatcher();
    ~HostFileWatcher();
    HostFileWatcher(const HostFileWatcher&) = delete;
    HostFileWatcher& operator=(const HostFileWatcher&) = delete;

    // Watches the folder (a full path); true when it is watched already.
    // False, with *reason set, when the system refuses.
    bool watchFolder(const std::string& folder, std::string* reason);
    bool isWatching(const std::string& folder) const;

    // The files (full paths) that changed and are whole by `nowMs` (a
    // steady clock in milliseconds), each once, in the order they became
    // whole. Never waits.
    std::vector<std::string> takeChanged(uint64_t nowMs);
    // The same by the system's steady clock.
    std::vector<std::string> takeChanged();
    static uint64_t steadyMilliseconds();

private:
    void readEvents(uint64_t nowMs);

    int m_fd;
    // Watch descriptor -> folder, and folder -> watch descriptor.
    std::unordered_map<int, std::string> m_folders;
    std::unordered_map<std::string, int> m_watches;
    // Files written to but not yet whole: the time of their last change.
    std::vector<std::pair<std::string, uint64_t>> m_settling;
    std::vector<std::string> m_whole;
};

}  // namespace wick
