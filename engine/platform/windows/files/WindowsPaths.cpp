// The host's folders on Windows (the same promises as on Linux, see
// HostPaths.h): saved data in the roaming application data folder
// (%APPDATA%\<program>), the cache in the local one (%LOCALAPPDATA%\<program>),
// both from Windows' known folders; every path in UTF-8 with '/' for the
// engine and through the wide calls for Windows.
#include "engine/platform/host/files/HostPaths.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cctype>
#include <mutex>
#include <set>

#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/windows/text/WindowsText.h"

namespace wick {

// Empty until setProgramName gives a name; programName then falls back to the executable's.
static std::string s_programName;

// Looks for '/' only, so backslashes must be turned before the call. An empty path would become
// "/", the root, so callers rule that out first.
static std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

// "C:/...", "//server/share/..." (and their backslash forms) name a folder
// whatever the working folder is; "C:name" and "/name" do not.
static bool isAbsolute(const std::string& path) {
    const auto slash = [](char c) { return c == '/' || c == '\\'; };
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && slash(path[2])) {
        return true;
    }
    return path.size() >= 2 && slash(path[0]) && slash(path[1]);
}

// Empty when Windows gives no folder or one that is not absolute, so that saved data never lands
// relative to the working folder.
static std::string knownFolder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path) {
        folder = WindowsText::enginePath(path);
    }
    // The buffer is the caller's to free even when the call fails; a null pointer is allowed here.
    CoTaskMemFree(path);
    return isAbsolute(folder) ? folder : std::string();
}

std::string HostPaths::homeProblem() {
    return "Windows names no application data folder for this user";
}

static std::string executablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return std::string();
        }
        // A path that does not fit is cut and the buffer's whole size returned, so only a smaller
        // n proves the path complete. Otherwise the buffer doubles, 260 to 520 units and on, and
        // the call is made again.
        if (n < buffer.size()) {
            buffer.resize(n);
            return WindowsText::enginePath(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string HostPaths::executableDirectory() {
    const std::string exe = executablePath();
    const size_t slash = exe.rfind('/');
    // Keeps the slash: "C:/games/wick.exe" gives "C:/games/". When the executable's path is
    // unknown, the working folder stands in.
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void HostPaths::setProgramName(const std::string& name) {
    s_programName = name;
}

std::string HostPaths::programName() {
    if (!s_programName.empty()) {
        return s_programName;
    }
    // The executable's name without ".exe", taken once.
    static const std::string s_started = [] {
        std::string name = executablePath();
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
        name = name.substr(name.rfind('/') + 1);
        // The size must exceed 4 so that a file named just ".exe" does not end up with an empty
        // name; "Game.EXE" becomes "Game".
        if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) {
            name.resize(name.size() - 4);
        }
        return name;
    }();
    return s_started;
}

// Asked of Windows once and then remembered, so a later change of the working folder does not move
// the paths built on it. Empty when Windows could not tell.
std::string HostPaths::startFolder() {
    static const std::string s_folder = [] {
        const DWORD n = GetCurrentDirectoryW(0, nullptr);
        std::wstring here(n, L'\0');
        const DWORD got = n ? GetCurrentDirectoryW(n, &here[0]) : 0;
        // The first call counts the closing null and the second does not, so success is a got
        // below n. A got of n or more means the folder changed to a longer one in between.
        if (got == 0 || got >= n) {
            return std::string();
        }
        here.resize(got);
        std::string folder = WindowsText::enginePath(here);
        // Trailing slashes go, but "C:/" keeps its own at three characters: "C:" alone would mean
        // the drive's current folder.
        while (folder.size() > 3 && folder.back() == '/') {
            folder.pop_back();
        }
        return folder;
    }();
    return s_folder;
}

// Runs startFolder while the program's statics are set up, so the folder is fixed before later
// code can change it.
static const std::string s_startFolderAtLoad = HostPaths::startFolder();

// With the start folder "C:/games", "data" becomes "C:/games/data". Empty for an empty folder, and
// also when the start folder is unknown; callers have their own fallback for that.
static std::string absoluteFromStart(const std::string& folder) {
    if (folder.empty() || isAbsolute(folder)) {
        return folder;
    }
    const std::string start = HostPaths::startFolder();
    return start.empty() ? std::string() : withSlash(start) + folder;
}

// Names Windows keeps for devices, in any case and with any extension.
static bool isDeviceName(const std::string& name) {
    // Only what stands before the first dot counts, less its trailing spaces: "nul.txt" gives
    // "NUL" and "com1 .log" gives "COM1", both refused.
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') {
        stem.pop_back();
    }
    for (char& c : stem) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$") {
        return true;
    }
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
           stem[3] <= '9';
}

// Besides what any folder name must be: no character Windows refuses in a
// name (control characters, < > : " / \ | ? *), no trailing dot or space
// (Windows drops them, so the folder would be another's), no device name,
// UTF-8, at most 255 UTF-16 units.
bool HostPaths::isFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') {
        return false;
    }
    // The bytes are read as unsigned, so those of UTF-8 letters (128 and up) are not taken for
    // control characters as negative values would be.
    for (unsigned char c : name) {
        if (c < 32 || std::string("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string::npos) {
            return false;
        }
    }
    if (!WindowsText::wasUtf8(name) || isDeviceName(name)) {
        return false;
    }
    return WindowsText::wide(name).size() <= 255;
}

// The error tells two kinds of false apart: 0 means something is there that is not a folder,
// otherwise it is why Windows could not look.
static bool isFolder(const std::string& path, DWORD* error) {
    const DWORD attributes = GetFileAttributesW(WindowsText::wide(path).c_str());
    *error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Tells of each bad root once in the life of the process: the first call returns the message,
// later ones an empty string, as when the root is fine.
std::string HostPaths::takeResourceRootProblem() {
    const std::string root = resourceRoot();
    DWORD error = 0;
    if (isFolder(root, &error)) {
        return std::string();
    }
    // Made with new and not deleted, so both can still be used while other statics are being
    // destroyed at exit.
    static std::mutex* s_lock = new std::mutex();
    static std::set<std::string>* s_said = new std::set<std::string>();
    {
        std::lock_guard<std::mutex> lock(*s_lock);
        if (!s_said->insert(root).second) {
            return std::string();
        }
    }
    const std::string problem = error == 0 ? std::string("is not a folder")
                                : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                                    ? std::string("does not exist")
                                    : "cannot be looked at (" + WindowsText::errorMessage(error) + ")";
    return "the resource folder " + HostQuote::quoted(root, HostQuote::kPathBytes) + " " + problem +
           ", so no resource can be found (set WICK_RESOURCE_ROOT to the folder that holds them, or put them in "
           "\"Resources\" beside the executable)";
}

std::string HostPaths::resourceRoot() {
    std::string root = WindowsText::environment("WICK_RESOURCE_ROOT");
    if (root.empty()) {
        root = executableDirectory() + "Resources";
    } else if (!isAbsolute(root)) {
        const std::string absolute = absoluteFromStart(root);
        // With no start folder known, the relative path is kept as it is and Windows resolves it
        // against the working folder.
        root = absolute.empty() ? root : absolute;
    }
    for (char& c : root) {
        if (c == '\\') {
            c = '/';
        }
    }
    return withSlash(root);
}

// The variable wins over the known folder, and a relative one counts from the start folder. If it
// is unset or cannot be made absolute, the known folder plus the program's name is used; empty
// when that fails too.
static std::string writableFolder(const char* overrideVar, REFKNOWNFOLDERID known, bool create) {
    std::string dir = absoluteFromStart(WindowsText::environment(overrideVar));
    if (dir.empty()) {
        const std::string base = knownFolder(known);
        const std::string program = HostPaths::programName();
        // The program's name becomes one folder below base, so a name such as ".." or "a/b" must
        // not pass, as it would lead elsewhere.
        if (base.empty() || !HostPaths::isFolderName(program)) {
            return std::string();
        }
        dir = withSlash(base) + program;
    }
    for (char& c : dir) {
        if (c == '\\') {
            c = '/';
        }
    }
    dir = withSlash(dir);
    // The path is returned whether or not the folders could be made, so a caller learns of a
    // failure when it uses the folder.
    if (create) {
        HostPaths::makeDirectories(dir);
    }
    return dir;
}

std::string HostPaths::dataDirectory(bool create) {
    return writableFolder("WICK_DATA_DIR", FOLDERID_RoamingAppData, create);
}

std::string HostPaths::cacheDirectory(bool create) {
    return writableFolder("WICK_CACHE_DIR", FOLDERID_LocalAppData, create);
}

bool HostPaths::remakeFolderOf(const std::string& filePath) {
    const size_t slash = filePath.find_last_of("/\\");
    if (slash == std::string::npos) {
        return false;
    }
    const std::string folder = filePath.substr(0, slash);
    DWORD error = 0;
    // True only when the folder could not be found or looked at and has now been made. An error of
    // 0 means a file holds the name, and nothing is tried then.
    return !isFolder(folder, &error) && error != 0 && makeDirectories(folder + "/");
}

// Each folder of the path in turn; a drive ("C:") or a server's share
// ("//server/share") is where it starts, never made.
bool HostPaths::makeDirectories(const std::string& path) {
    std::string normal = path;
    for (char& c : normal) {
        if (c == '\\') {
            c = '/';
        }
    }
    size_t pos = 0;
    if (normal.size() >= 2 && normal[1] == ':') {
        pos = 2;
    } else if (normal.compare(0, 2, "//") == 0) {
        const size_t server = normal.find('/', 2);
        pos = server == std::string::npos ? std::string::npos : normal.find('/', server + 1);
    }
    // For "C:/a/b/" pos starts at 2, and the turns make "C:/a", "C:/a/b" and then the whole
    // string, which is there by then. "//server/share/x" starts at the slash after the share. A
    // share with nothing after it skips the loop, and the check at the end decides.
    while (pos != std::string::npos) {
        pos = normal.find('/', pos + 1);
        const std::string partial = normal.substr(0, pos);
        if (partial.empty() || partial.back() == ':') {
            continue;
        }
        // A level that is already there is no failure. Windows gives the same error when a file
        // holds the name, so the last line checks that the end result is a folder.
        if (!CreateDirectoryW(WindowsText::wide(partial).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    DWORD error = 0;
    return isFolder(normal, &error);
}

}  // namespace wick
