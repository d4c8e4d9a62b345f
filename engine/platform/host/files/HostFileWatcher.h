#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace wick {

// Hears the system say that files in some folders changed, and hands each
// changed file on once it is whole: at once when it was renamed into place
// (the way a careful writer replaces a file), otherwise once nothing has
// touched it for kQuietMilliseconds (a writer that writes in several steps
// is then done). Folders are watched one by one, not their subfolders.
//
// Nothing the system says is lost for good: when its queue overflowed, every
// file in the watched folders counts as changed; a watched folder removed is
// watched again as soon as it is made again, and every file in it counts as
// changed. A file deleted, renamed away or replaced by a folder is handed on
// as gone (takeGone). Each change costs the same whatever else is pending:
// the work grows with the number of changes, never with its square.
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
    // False, with *reason set, when the system refuses; *limitReached is set
    // when the refusal is the system's limit on watches (raised by the
    // administrator through kWatchLimitSetting).
    bool watchFolder(const std::string& folder, std::string* reason, bool* limitReached = nullptr);
    bool isWatching(const std::string& folder) const;
    static const char* const kWatchLimitSetting;

    // The files (full paths) that changed and are whole by `nowMs` (a
    // steady clock in milliseconds), each once, in the order they became
    // whole. Never waits.
    std::vector<std::string> takeChanged(uint64_t nowMs);
    // The same by the system's steady clock.
    std::vector<std::string> takeChanged();
    static uint64_t steadyMilliseconds();

    // A file that went away since the last call: its full path, and whether
    // a folder now stands in its place. A file gone and then written again
    // is not gone (takeChanged hands it on).
    struct Gone {
        std::string path;
        bool folder;
        bool operator==(const Gone& other) const { return path == other.path && folder == other.folder; }
    };
    std::vector<Gone> takeGone();

    // Steps of work done so far (one for each event read, each file looked
    // at when a folder is listed, each pending file handled): what a change
    // costs, counted rather than timed.
    uint64_t workDone() const { return m_work; }

private:
    void readEvents(uint64_t nowMs);
    void settle(const std::string& path, uint64_t nowMs);
    void makeWhole(const std::string& path);
    void unsettle(const std::string& path);
    void noteGone(const std::string& path, bool folder);
    void forget(int watch);
    // Every regular file in the folder counts as changed.
    void listFolder(const std::string& folder, uint64_t nowMs);
    // Folders removed are watched again once they are back.
    void watchLostFolders(uint64_t nowMs);

    int m_fd;
    // Where a descriptor is not enough (Windows: a handle, a buffer and a
    // read in flight for each folder), the system's own state.
    struct Native;
    std::unique_ptr<Native> m_native;
    // Watch descriptor -> folder, and folder -> watch descriptor.
    std::unordered_map<int, std::string> m_folders;
    std::unordered_map<std::string, int> m_watches;
    // Watched folders the system stopped watching (removed): tried again.
    std::vector<std::string> m_lost;
    // Files written to but not yet whole, the least lately changed first,
    // with the time of their last change; and where each stands.
    typedef std::list<std::pair<std::string, uint64_t>> Settling;
    Settling m_settling;
    std::unordered_map<std::string, Settling::iterator> m_settlingAt;
    std::vector<std::string> m_whole;
    std::unordered_set<std::string> m_wholeSet;
    // Gone files in the order they went, and whether each is still gone
    // (and a folder now): a file written again leaves the map.
    std::vector<Gone> m_gone;
    std::unordered_map<std::string, bool> m_goneState;
    uint64_t m_work;
};

}  // namespace wick
