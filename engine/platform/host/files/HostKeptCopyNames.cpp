// The kept copies' names, the same on every system (the files that move
// and list them are the system's own).
#include "engine/platform/host/files/HostKeptCopies.h"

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

bool HostKeptCopies::isKeptCopyName(const std::string& name, const std::string& file, const std::string& suffix) {
    unsigned long long number = 0;
    return !suffix.empty() && copyNumber(name, file + suffix, &number);
}

}  // namespace wick
