#include "audio/WAUtilities.h"

#include <mutex>
#include <set>
#include <vector>

#include "engine/base/WKLog.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/host/files/HostPaths.h"

namespace wick {

namespace {

// The path of a relative name inside the resource folder, whatever is there;
// an absolute (as the system's file utilities tell: "C:/" on Windows) or
// empty name unchanged.
std::string resourcePathOf(const std::string& relPath) {
    if (!relPath.empty() && WKFileUtils::sharedFileUtils()->isAbsolutePath(relPath)) {
        return relPath;
    }
    // Split into components; the last is the resource's name, the others its
    // folder inside the resource root.
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= relPath.size()) {
        size_t slash = relPath.find('/', start);
        if (slash == std::string::npos) {
            slash = relPath.size();
        }
        if (slash > start) {
            components.push_back(relPath.substr(start, slash - start));
        }
        start = slash + 1;
    }
    if (components.empty()) {
        return relPath;
    }
    std::string candidate = HostPaths::resourceRoot();
    for (size_t i = 0; i + 1 < components.size(); ++i) {
        candidate += components[i] + "/";
    }
    return candidate + components.back();
}

}  // namespace

std::string WAUtilities::fullPathFromRelativePath(const std::string& relPath) {
    const std::string candidate = resourcePathOf(relPath);
    // Whatever is there is the resource, a folder or a FIFO too: the reader
    // then says what it is, under this path.
    return HostFiles::exists(candidate) ? candidate : relPath;
}

std::string WAUtilities::pathToRead(const std::string& relPath) {
    const std::string candidate = resourcePathOf(relPath);
    // Nothing there: the reader finds nothing at this path and says so. A
    // file of the bare name in the working folder is never read in its place.
    const std::string rootProblem =
        HostFiles::exists(candidate) ? std::string() : HostPaths::takeResourceRootProblem();
    if (!rootProblem.empty()) {
        WKLog("%s", rootProblem.c_str());
    }
    return candidate;
}

void WAUtilities::logLoadProblem(const std::string& name, const std::string& path, const std::string& reason) {
    // Never destroyed: the effects loader's thread may say a problem while
    // the process exits, until the audio engine's exit hook stops it.
    static std::mutex* s_lock = new std::mutex();
    static std::set<std::string>* s_said = new std::set<std::string>();
    {
        std::lock_guard<std::mutex> lock(*s_lock);
        if (!s_said->insert(path).second) {
            return;
        }
    }
    const std::string where = HostQuote::quoted(path, HostQuote::kPathBytes);
    if (name.empty() || name == path) {
        WKLog("cannot load the sound %s: %s", where.c_str(), reason.c_str());
    } else {
        WKLog("cannot load the sound %s, looked for at %s: %s", HostQuote::quoted(name, HostQuote::kPathBytes).c_str(),
              where.c_str(), reason.c_str());
    }
}

}  // namespace wick
