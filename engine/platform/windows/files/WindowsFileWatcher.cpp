// Watching files on Windows (the same promises as on Linux, see
// HostFileWatcher.h): each folder is opened for listing and has one
// ReadDirectoryChangesW in flight, overlapped, so taking the changes never
// waits. A read that completes with nothing (Windows' buffer for the folder
// overflowed) makes every file in it count as changed. A folder removed or
// renamed away is found gone when the changes are taken, and watched again
// once a folder of its name is back.
#include "engine/platform/host/files/HostFileWatcher.h"

#include <windows.h>

#include "engine/platform/windows/text/WindowsText.h"

namespace wick {

// Windows has no count of watches to raise: folders are bound by memory.
const char* const HostFileWatcher::kWatchLimitSetting = "no setting: Windows bounds watched folders by memory alone";

namespace {

const DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                       FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_CREATION;
// Windows keeps what happens between two reads in a buffer of this size
// (64 KB is the most a read of a network share takes).
const size_t kBufferWords = 16384;

struct Watch {
    HANDLE folder = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped = {};
    std::vector<DWORD> buffer;  // DWORD-aligned, as the records are.
    bool reading = false;
};

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WindowsText::wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool startRead(Watch* watch) {
    watch->reading = ReadDirectoryChangesW(watch->folder, watch->buffer.data(),
                                           static_cast<DWORD>(watch->buffer.size() * sizeof(DWORD)), FALSE, kChanges,
                                           nullptr, &watch->overlapped, nullptr) != 0;
    return watch->reading;
}

void close(Watch* watch) {
    if (watch->reading) {
        CancelIoEx(watch->folder, &watch->overlapped);
        DWORD bytes = 0;
        GetOverlappedResult(watch->folder, &watch->overlapped, &bytes, TRUE);
    }
    CloseHandle(watch->folder);
    CloseHandle(watch->overlapped.hEvent);
}

}  // namespace

struct HostFileWatcher::Native {
    std::unordered_map<int, Watch> watches;
    int next = 1;
};

HostFileWatcher::HostFileWatcher() : m_fd(-1), m_work(0) {}

HostFileWatcher::~HostFileWatcher() {
    if (m_native) {
        for (auto& watch : m_native->watches) {
            close(&watch.second);
        }
    }
}

bool HostFileWatcher::watchFolder(const std::string& folder, std::string* reason, bool* limitReached) {
    if (limitReached) {
        *limitReached = false;
    }
    if (isWatching(folder)) {
        return true;
    }
    if (!m_native) {
        m_native.reset(new Native());
    }
    Watch watch;
    // Shared for deleting too: watching a folder never stops anyone from
    // removing or renaming it.
    watch.folder = CreateFileW(WindowsText::wide(folder).c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (watch.folder == INVALID_HANDLE_VALUE) {
        *reason = WindowsText::errorMessage(GetLastError());
        return false;
    }
    watch.overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    watch.buffer.resize(kBufferWords);
    const int id = m_native->next++;
    Watch& kept = m_native->watches[id];
    kept = std::move(watch);
    if (!kept.overlapped.hEvent || !startRead(&kept)) {
        *reason = WindowsText::errorMessage(GetLastError());
        close(&kept);
        m_native->watches.erase(id);
        return false;
    }
    m_folders[id] = folder;
    m_watches[folder] = id;
    return true;
}

void HostFileWatcher::forget(int id) {
    auto folder = m_folders.find(id);
    if (folder == m_folders.end()) {
        return;
    }
    auto watch = m_native->watches.find(id);
    if (watch != m_native->watches.end()) {
        close(&watch->second);
        m_native->watches.erase(watch);
    }
    m_lost.push_back(folder->second);
    m_watches.erase(folder->second);
    m_folders.erase(folder);
}

void HostFileWatcher::listFolder(const std::string& folder, uint64_t nowMs) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(WindowsText::wide(folder + "/*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        ++m_work;
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0) {
            settle(folder + "/" + WindowsText::utf8(found.cFileName), nowMs);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void HostFileWatcher::watchLostFolders(uint64_t nowMs) {
    for (size_t i = 0; i < m_lost.size();) {
        const std::string folder = m_lost[i];
        std::string reason;
        if (isFolder(folder) && watchFolder(folder, &reason)) {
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
    if (!m_native) {
        return;
    }
    std::vector<int> lost;
    for (auto& entry : m_native->watches) {
        Watch& watch = entry.second;
        const std::string& folder = m_folders[entry.first];
        for (;;) {
            DWORD bytes = 0;
            if (!GetOverlappedResult(watch.folder, &watch.overlapped, &bytes, FALSE)) {
                const DWORD error = GetLastError();
                if (error == ERROR_IO_INCOMPLETE) {
                    break;  // Nothing more for now.
                }
                watch.reading = false;
                if (error != ERROR_NOTIFY_ENUM_DIR) {
                    // The folder went away under the handle.
                    lost.push_back(entry.first);
                    break;
                }
                bytes = 0;
            }
            watch.reading = false;
            ++m_work;
            if (bytes == 0) {
                // Changes were dropped: any file may have changed.
                listFolder(folder, nowMs);
            }
            for (size_t at = 0; bytes != 0;) {
                const FILE_NOTIFY_INFORMATION* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(
                    reinterpret_cast<const char*>(watch.buffer.data()) + at);
                ++m_work;
                const std::string path =
                    folder + "/" +
                    WindowsText::enginePath(std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t)));
                switch (info->Action) {
                    case FILE_ACTION_REMOVED:
                    case FILE_ACTION_RENAMED_OLD_NAME:
                        noteGone(path, false);
                        break;
                    case FILE_ACTION_ADDED:
                        if (isFolder(path)) {
                            noteGone(path, true);
                        } else {
                            settle(path, nowMs);
                        }
                        break;
                    case FILE_ACTION_RENAMED_NEW_NAME:
                        if (isFolder(path)) {
                            noteGone(path, true);
                        } else {
                            makeWhole(path);
                        }
                        break;
                    default:
                        // A folder inside changes as its files do: not a file.
                        if (!isFolder(path)) {
                            settle(path, nowMs);
                        }
                        break;
                }
                if (info->NextEntryOffset == 0) {
                    break;
                }
                at += info->NextEntryOffset;
            }
            if (!startRead(&watch)) {
                lost.push_back(entry.first);
                break;
            }
        }
    }
    // A folder removed under its handle is only marked for deleting (it
    // goes, and its name is free again, once the handle is closed), and one
    // renamed away keeps its handle: neither need complete the read in
    // flight, so both are asked for.
    for (const auto& folder : m_folders) {
        ++m_work;
        FILE_STANDARD_INFO standard = {};
        if (!isFolder(folder.second) ||
            (GetFileInformationByHandleEx(m_native->watches[folder.first].folder, FileStandardInfo, &standard,
                                          sizeof(standard)) &&
             standard.DeletePending)) {
            lost.push_back(folder.first);
        }
    }
    for (int id : lost) {
        forget(id);
    }
}

}  // namespace wick
