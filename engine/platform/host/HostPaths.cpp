/*
 * Answers where the program finds its resources and keeps its writable files, from environment
 * variables first and from the executable's place or the user's home otherwise. Nothing is cached,
 * so each call reads the environment again. The data and cache folders share one routine, which
 * returns an empty string when no base is found; a caller must test for that before appending a
 * file name.
 */
#include "engine/platform/host/HostPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace wick {

static const char* kAppFolder = "tumblewick";

static std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

static std::string fromEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string();
}

// Empty without HOME: a shared folder such as /tmp would let any local
// user read the saved data, or make its folder first.
static std::string homeDirectory() {
    const std::string home = fromEnv("HOME");
    return !home.empty() && home[0] == '/' ? home : std::string();
}

std::string HostPaths::executableDirectory() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) {
        return "./";
    }
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string HostPaths::resourceRoot() {
    std::string root = fromEnv("WICK_RESOURCE_ROOT");
    if (root.empty()) {
        root = executableDirectory() + "Resources";
    }
    return withSlash(root);
}

static std::string writableFolder(const char* overrideVar, const char* xdgVar, const char* fallback, bool create) {
    // The override is taken whole, relative or not, and gets no application subfolder.
    std::string dir = fromEnv(overrideVar);
    if (dir.empty()) {
        std::string base = fromEnv(xdgVar);
        // A relative XDG path is ignored like a missing one; with HOME=/home/u the data folder is
        // then /home/u/.local/share/tumblewick/.
        if (base.empty() || base[0] != '/') {
            const std::string home = homeDirectory();
            if (home.empty()) {
                return std::string();
            }
            base = home + fallback;
        }
        dir = withSlash(base) + kAppFolder;
    }
    dir = withSlash(dir);
    if (create) {
        HostPaths::makeDirectories(dir);
    }
    return dir;
}

std::string HostPaths::dataDirectory(bool create) {
    return writableFolder("WICK_DATA_DIR", "XDG_DATA_HOME", "/.local/share", create);
}

std::string HostPaths::cacheDirectory(bool create) {
    return writableFolder("WICK_CACHE_DIR", "XDG_CACHE_HOME", "/.cache", create);
}

bool HostPaths::makeDirectories(const std::string& path) {
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash: /a/b/ makes /a, then /a/b, then tries
        // the whole path, which exists by then.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) {
            continue;
        }
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // mkdir gives EEXIST for a plain file too, so only this check proves there is a folder.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace wick
