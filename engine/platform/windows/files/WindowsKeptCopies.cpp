// Kept copies of damaged files on Windows are not built yet: a file read as
// damaged cannot be set aside (ENOSYS, which its callers name in their one
// line), so the engine keeps it in place and holds its writes, as it does
// on Linux when no copy can be kept. Names are told as on Linux.
#include "engine/platform/host/files/HostKeptCopies.h"

#include <cerrno>
#include <cstdlib>

namespace wick {

namespace {

// The number of a kept copy's name, as on Linux: "<stem>-N", or the bare stem.
bool asideNumber(const std::string& name, const std::string& stem) {
    if (name.compare(0, stem.size(), stem) != 0) {
        return false;
    }
    if (name.size() == stem.size()) {
        return true;
    }
    const size_t first = stem.size() + 1;
    return name[stem.size()] == '-' && name.size() > first && name[first] != '0' &&
           name.find_first_not_of("0123456789", first) == std::string::npos;
}

}  // namespace

HostKeptCopies::AsideResult HostKeptCopies::moveAside(const std::string&, const std::string&, size_t) {
    AsideResult result;
    result.error = ENOSYS;
    return result;
}

HostKeptCopies::AsideResult HostKeptCopies::keepCopy(const std::string&, const std::string&) {
    AsideResult result;
    result.error = ENOSYS;
    return result;
}

std::vector<std::string> HostKeptCopies::prune(const std::string&, const std::string&, size_t) {
    return {};
}

std::string HostKeptCopies::newest(const std::string&, const std::string&) {
    return std::string();
}

bool HostKeptCopies::isKeptCopyName(const std::string& name, const std::string& file, const std::string& suffix) {
    return !suffix.empty() && asideNumber(name, file + suffix);
}

}  // namespace wick
