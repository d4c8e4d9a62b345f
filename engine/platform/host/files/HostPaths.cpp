#include "engine/platform/host/files/HostPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

// The launcher's program name; empty until one is set.
static std::string s_programName;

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

std::string HostPaths::homeProblem() {
    const std::string home = fromEnv("HOME");
    if (home.empty()) {
        return "HOME is not set";
    }
    return "HOME is " + HostQuote::quoted(home) + ", a relative path, not a folder's full path";
}

// The running executable's path; "" when the system does not say.
static std::string executablePath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string HostPaths::executableDirectory() {
    const std::string exe = executablePath();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void HostPaths::setProgramName(const std::string& name) {
    s_programName = name;
}

std::string HostPaths::programName() {
    if (!s_programName.empty()) {
        return s_programName;
    }
    // The name the program was started by: a link's own name, never the
    // file it leads to (a versioned binary behind it, or one replaced while
    // it runs, which the system names "... (deleted)"). Taken once, so a
    // program that changes its argv[0] keeps its folder.
    static const std::string s_started = program_invocation_short_name;
    return s_started;
}

std::string HostPaths::startFolder() {
    static const std::string s_folder = [] {
        char here[PATH_MAX];
        return getcwd(here, sizeof(here)) ? std::string(here) : std::string();
    }();
    return s_folder;
}

// Taken when the program is loaded, before its main can move elsewhere.
static const std::string s_startFolderAtLoad = HostPaths::startFolder();

// A folder from the environment as the program uses it: a relative one
// below the folder the program started in, so that it never follows the
// working folder. "" stays "".
static std::string absoluteFromStart(const std::string& folder) {
    if (folder.empty() || folder[0] == '/') {
        return folder;
    }
    const std::string start = HostPaths::startFolder();
    return start.empty() ? std::string() : start + "/" + folder;
}

bool HostPaths::isFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= NAME_MAX &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string HostPaths::takeResourceRootProblem() {
    const std::string root = resourceRoot();
    struct stat st;
    if (stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return std::string();
    }
    const int error = errno;
    // The audio's loader thread looks up files too. Never destroyed: it
    // may still look one up while the process exits.
    static std::mutex* s_lock = new std::mutex();
    static std::set<std::string>* s_said = new std::set<std::string>();
    {
        std::lock_guard<std::mutex> lock(*s_lock);
        if (!s_said->insert(root).second) {
            return std::string();
        }
    }
    const std::string problem = error == 0 || error == ENOTDIR ? std::string("is not a folder")
                                : error == ENOENT ? std::string("does not exist")
                                                  : std::string("cannot be looked at (") + std::strerror(error) + ")";
    return "the resource folder " + HostQuote::quoted(root, HostQuote::kPathBytes) + " " + problem +
           ", so no resource can be found (set WICK_RESOURCE_ROOT to the folder that holds them, or put them in "
           "\"Resources\" beside the executable)";
}

std::string HostPaths::resourceRoot() {
    std::string root = fromEnv("WICK_RESOURCE_ROOT");
    if (root.empty()) {
        root = executableDirectory() + "Resources";
    } else if (root[0] != '/') {
        // A relative root names a folder below where the program was
        // started. Made absolute here, so that a path found in it is never
        // taken for a name and looked up in the root a second time.
        const std::string absolute = absoluteFromStart(root);
        root = absolute.empty() ? root : absolute;
    }
    return withSlash(root);
}

static std::string writableFolder(const char* overrideVar, const char* xdgVar, const char* fallback, bool create) {
    // Relative, it would follow the working folder: the saved data would
    // move with every "cd".
    std::string dir = absoluteFromStart(fromEnv(overrideVar));
    if (dir.empty()) {
        std::string base = fromEnv(xdgVar);
        if (base.empty() || base[0] != '/') {
            const std::string home = homeDirectory();
            if (home.empty()) {
                return std::string();
            }
            base = home + fallback;
        }
        // A name that is not one folder's would put the data beside
        // another program's, or above its own folder.
        const std::string program = HostPaths::programName();
        if (!HostPaths::isFolderName(program)) {
            return std::string();
        }
        dir = withSlash(base) + program;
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

bool HostPaths::remakeFolderOf(const std::string& filePath) {
    std::string folder;
    std::string name;
    HostFiles::splitPath(filePath, &folder, &name);
    return !HostFiles::exists(folder) && makeDirectories(folder + "/");
}

bool HostPaths::makeDirectories(const std::string& path) {
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) {
            continue;
        }
        // Only this user's: the saved data is nobody else's to read.
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace wick
