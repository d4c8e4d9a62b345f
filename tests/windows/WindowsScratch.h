#pragma once
// Scratch folders and files for the Windows tests, run under wine: made
// through the wide calls the engine's Windows files use.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/windows/text/WindowsText.h"

namespace wick {
namespace windowstest {

// A new, empty folder below the system's temporary folder, '/'-separated,
// with no '/' at its end (wine hands out the same process ids again: the
// time makes it new).
inline std::string scratchFolder(const char* name) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    const std::string folder = WindowsText::enginePath(std::wstring(temp, n)) + name +
                               std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
    EXPECT_TRUE(CreateDirectoryW(WindowsText::wide(folder).c_str(), nullptr));
    return folder;
}

// The first 256 bytes of a file, "<none>" when it cannot be opened.
inline std::string readFile(const std::string& path) {
    const HANDLE h = CreateFileW(WindowsText::wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return "<none>";
    }
    char bytes[256];
    DWORD got = 0;
    ReadFile(h, bytes, sizeof(bytes), &got, nullptr);
    CloseHandle(h);
    return std::string(bytes, got);
}

// The names in a folder (given with its '/' at the end), sorted.
inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(WindowsText::wide(folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::string name = WindowsText::utf8(found.cFileName);
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace windowstest
}  // namespace wick
