// The kept copies' names, the same on every system (the files that move
// and list them are the system's own).
#include "engine/platform/host/files/HostKeptCopies.h"

#include <cerrno>
#include <cstdlib>

namespace wick {

bool HostKeptCopies::copyNumber(const std::string& name, const std::string& stem, unsigned long long* number) {
    if (name.compare(0, stem.size(), stem) != 0) {
        return false;
    }
    if (name.size() == stem.size()) {
        *number = 0;
        return true;
    }
    const size_t first = stem.size() + 1;
    const size_t digits = name.size() - first;
    if (name[stem.size()] != '-' || digits == 0 || name[first] == '0' ||
        name.find_first_not_of("0123456789", first) != std::string::npos) {
        return false;
    }
    *number = digits > 18 ? 0 : std::strtoull(name.c_str() + first, nullptr, 10);
    return true;
}

int HostKeptCopies::placeUnderNextNumber(const std::string& folder, const std::string& stem, Copies* copies,
                                         const std::function<int(const std::string&)>& place, std::string* kept) {
    // The bound on names tried past the first: a folder that cannot be
    // listed would need this many copies kept already before a file stays
    // in place.
    const unsigned long long kTries = 1000;
    const unsigned long long first = copies->empty() ? 1 : copies->back().first + 1;
    int error = EEXIST;
    for (unsigned long long next = first; error == EEXIST && next - first <= kTries; ++next) {
        const std::string name = folder + stem + "-" + std::to_string(next);
        error = place(name);
        if (error == 0) {
            *kept = name;
            copies->emplace_back(next, name);
        }
    }
    return error;
}

bool HostKeptCopies::isKeptCopyName(const std::string& name, const std::string& file, const std::string& suffix) {
    unsigned long long number = 0;
    return !suffix.empty() && copyNumber(name, file + suffix, &number);
}

}  // namespace wick
