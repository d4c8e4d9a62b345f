#include "engine/platform/host/HostKeptCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/platform/host/HostFolderFlush.h"

namespace wick {

namespace {

// The number of a kept copy's name: "<stem>-N" with N decimal digits and no
// leading zero; the bare stem (a copy kept by older builds) is 0. False for
// any other name.
bool asideNumber(const std::string& name, const std::string& stem, unsigned long long* number) {
    if (name.compare(0, stem.size(), stem) != 0) {
        return false;
    }
    if (name.size() == stem.size()) {
        *number = 0;
        return true;
    }
    const size_t first = stem.size() + 1;
    const size_t digits = name.size() - first;
    if (name[stem.size()] != '-' || digits == 0 || digits > 18 || name[first] == '0' ||
        name.find_first_not_of("0123456789", first) != std::string::npos) {
        return false;
    }
    *number = std::strtoull(name.c_str() + first, nullptr, 10);
    return true;
}

// The bound on names tried past the first: a folder that cannot be listed
// would need this many copies kept already before a file stays in place.
const unsigned long long kAsideTries = 1000;

// Renames from to "to" only when nothing has that name (EEXIST otherwise).
// A file system without the exclusive rename gets an exclusive hard link
// and the old name dropped; one without hard links too fails, and the
// file stays where it is.
int renameExclusively(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    unlink(from.c_str());
    return 0;
}

// A kept copy: its number and its path.
typedef std::vector<std::pair<unsigned long long, std::string>> Copies;

// The copies of stem the folder lists, lowest number first.
Copies listCopies(const std::string& folder, const std::string& stem) {
    Copies copies;
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            unsigned long long number = 0;
            if (asideNumber(entry->d_name, stem, &number)) {
                copies.emplace_back(number, folder + entry->d_name);
            }
        }
        closedir(dir);
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// Renames path to the first free "<folder><stem>-N" from first on: 0 and
// the copy added to copies, else the error.
int keepUnderNextNumber(const std::string& path, const std::string& folder, const std::string& stem,
                        unsigned long long first, Copies* copies, std::string* kept) {
    // A name the listing did not show may still be taken (the folder could
    // not be listed, or a copy was made since): the rename never replaces
    // it, the next number is tried instead.
    int error = EEXIST;
    for (unsigned long long next = first; error == EEXIST && next - first <= kAsideTries; ++next) {
        *kept = folder + stem + "-" + std::to_string(next);
        error = renameExclusively(path, *kept);
        if (error == 0) {
            copies->emplace_back(next, *kept);
        }
    }
    return error;
}

}  // namespace

HostKeptCopies::AsideResult HostKeptCopies::moveAside(const std::string& path, const std::string& suffix,
                                                      size_t keep) {
    AsideResult result;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string stem = path.substr(folder.size()) + suffix;

    Copies copies = listCopies(folder, stem);
    const unsigned long long first = copies.empty() ? 1 : copies.back().first + 1;
    std::string kept;
    const int error = keepUnderNextNumber(path, folder, stem, first, &copies, &kept);
    if (error != 0) {
        result.error = error;
        return result;
    }
    result.kept = kept;
    // The rename counts only once it is on the disk: while it may not be,
    // no older copy goes either.
    result.error = HostFolderFlush::flushFolderOf(kept);
    if (result.error != 0) {
        return result;
    }
    const size_t bound = std::max<size_t>(keep, 1);
    for (size_t i = 0; copies.size() - i > bound; ++i) {
        // A folder kept aside goes too when it is empty.
        if (std::remove(copies[i].second.c_str()) == 0) {
            result.removed.push_back(copies[i].second);
        }
    }
    return result;
}

bool HostKeptCopies::isKeptCopyName(const std::string& name, const std::string& file, const std::string& suffix) {
    unsigned long long number = 0;
    return !suffix.empty() && asideNumber(name, file + suffix, &number);
}

}  // namespace wick
