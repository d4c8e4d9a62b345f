/*
 * Ties name resolution to the Linux file system. The resource root and the writable folder are
 * taken from HostPaths once, at construction; relative paths are then looked up under that root,
 * and only regular files count as found. Property lists are read by resolving the name first and
 * handing the path to WKPropertyList, while writing uses the path as given.
 */
#include "engine/files/WKFileUtilsLinux.h"

#include <climits>
#include <cstdlib>

#include "engine/base/WKArray.h"
#include "engine/files/WKPropertyList.h"
#include "engine/platform/host/HostFiles.h"
#include "engine/platform/host/HostPaths.h"

namespace wick {

WKFileUtilsLinux::WKFileUtilsLinux()
    : m_strResourceRoot(HostPaths::resourceRoot()), m_strWritablePath(HostPaths::dataDirectory()) {}

std::string WKFileUtilsLinux::getWritablePath() {
    return m_strWritablePath;
}

bool WKFileUtilsLinux::isAbsolutePath(const std::string& strPath) {
    return !strPath.empty() && strPath[0] == '/';
}

bool WKFileUtilsLinux::isFileExist(const std::string& strFilePath) {
    if (strFilePath.empty()) {
        return false;
    }
    if (isAbsolutePath(strFilePath)) {
        return HostFiles::isRegularFile(strFilePath);
    }
    // No separator is inserted, so the resource root has to bring its own trailing "/".
    return HostFiles::isRegularFile(m_strResourceRoot + strFilePath);
}

std::string WKFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename) {
    std::string path = strDirectory + strFilename;
    // Only the directory decides: "img/" and "a.png" under root "/res/" give "/res/img/a.png",
    // while "/mnt/" stays as it is. An empty result means not found here.
    if (!isAbsolutePath(strDirectory)) {
        path = m_strResourceRoot + path;
    }
    return HostFiles::isRegularFile(path) ? path : "";
}

std::string WKFileUtilsLinux::folderForSearchPath(const std::string& searchPath) {
    return isAbsolutePath(searchPath) ? searchPath : m_strResourceRoot + searchPath;
}

// Shortens the path from its end until realpath accepts it, then puts the cut part back. If
// "/res/link" leads to "/data" and "new" does not exist, "/res/link/new/a.png" becomes
// "/data/new/a.png".
std::string WKFileUtilsLinux::pathWithLinksResolved(const std::string& path) {
    // The path is folded already, so the part that does not exist holds no
    // ".." and no link: appending it is exact.
    std::string existing = path.empty() ? "." : path;
    std::string rest;
    while (true) {
        char resolved[PATH_MAX];
        if (realpath(existing.c_str(), resolved)) {
            std::string result = resolved;
            if (!rest.empty()) {
                result += (result.back() == '/' ? "" : "/") + rest;
            }
            return result;
        }
        // Nothing is left to cut, so this stops the loop.
        if (existing == "." || existing == "/") {
            return path;
        }
        const size_t slash = existing.rfind('/');
        std::string last;
        if (slash == std::string::npos) {
            last = existing;
            existing = ".";
        } else {
            last = existing.substr(slash + 1);
            existing = slash == 0 ? "/" : existing.substr(0, slash);
        }
        rest = rest.empty() ? last : last + "/" + rest;
    }
}

WKDictionary* WKFileUtilsLinux::newDictionaryWithContentsOfFile(const char* pszFileName) {
    if (!pszFileName) {
        return nullptr;
    }
    return WKPropertyList::newDictionaryWithContentsOfFile(fullPathForFilename(pszFileName));
}

bool WKFileUtilsLinux::writeToFile(WKDictionary* dict, const std::string& fullPath) {
    return WKPropertyList::writeDictionaryToFile(dict, fullPath);
}

WKArray* WKFileUtilsLinux::newArrayWithContentsOfFile(const char* pszFileName) {
    WKArray* array = pszFileName ? WKPropertyList::newArrayWithContentsOfFile(
                                       fullPathForFilename(pszFileName))
                                 : nullptr;
    // The caller gets an array to release in every case, even for a null name.
    return array ? array : new WKArray();
}

}  // namespace wick
