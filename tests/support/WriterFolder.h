#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/host/files/HostFileWriter.h"

// What a writer left in a folder, as the writer tests look at it.

// The kind of thing at a path (S_IFREG, S_IFIFO, ...), not following a
// link; 0 where there is nothing.
inline mode_t kindAt(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The names in a folder that are writers' temporaries of any file.
inline std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (std::strstr(entry->d_name, wick::HostFileWriter::kTemporaryMark)) {
                names.push_back(entry->d_name);
            }
        }
        closedir(dir);
    }
    return names;
}
