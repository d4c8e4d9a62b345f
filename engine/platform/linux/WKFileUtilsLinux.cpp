/*
 * Answers the engine's file lookups against one root folder, read from the host when the object is
 * built. Names that are not absolute get that root put before them by plain joining, and what
 * results must be a regular file to count as found. Property lists go through a path lookup first,
 * then to the XML reader, and a failed read is reported with the reader's reason.
 */
#include "engine/platform/linux/WKFileUtilsLinux.h"

#include "engine/base/WKArray.h"
#include "engine/files/WKPropertyList.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostOutputCheck.h"
#include "engine/platform/host/files/HostPaths.h"

namespace wick {

WKFileUtilsLinux::WKFileUtilsLinux()
    : m_strResourceRoot(HostPaths::resourceRoot()) {}

WKFileUtils* WKFileUtilsLinux::create() {
    return new WKFileUtilsLinux();
}

void WKFileUtilsLinux::install() {
    WKFileUtils::setPlatformFactory(&WKFileUtilsLinux::create);
}

std::string WKFileUtilsLinux::getWritablePath() {
    // Made when asked for, by a program about to write there: a program
    // that never asks makes no data folder.
    return HostPaths::dataDirectory();
}

bool WKFileUtilsLinux::isAbsolutePath(const std::string& strPath) {
#ifdef _WIN32
    // Windows' paths from a drive's root ("C:/", "C:\") and from the
    // current drive's or a server's ("\\server\share").
    const bool drive = strPath.size() >= 3 && ((strPath[0] >= 'A' && strPath[0] <= 'Z') ||
                                               (strPath[0] >= 'a' && strPath[0] <= 'z')) &&
                       strPath[1] == ':' && (strPath[2] == '/' || strPath[2] == '\\');
    // "C:/a" is absolute, but "C:a" has no slash after the colon and is treated as relative.
    if (drive || (!strPath.empty() && strPath[0] == '\\')) {
        return true;
    }
#endif
    return !strPath.empty() && strPath[0] == '/';
}

bool WKFileUtilsLinux::isFileExist(const std::string& strFilePath) {
    if (strFilePath.empty()) {
        return false;
    }
    if (isAbsolutePath(strFilePath)) {
        return HostFiles::isRegularFile(strFilePath);
    }
    // No separator is added, so this relies on the root ending in "/".
    return HostFiles::isRegularFile(m_strResourceRoot + strFilePath);
}

std::string WKFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename) {
    // The directory must bring its own trailing slash: "/a/" and "b.png" give "/a/b.png", but "/a"
    // gives "/ab.png". Only the directory decides whether the root is added, even if the filename
    // starts with "/".
    std::string path = strDirectory + strFilename;
    if (!isAbsolutePath(strDirectory)) {
        path = m_strResourceRoot + path;
    }
    // An empty string tells the caller that nothing was found here.
    return HostFiles::isRegularFile(path) ? path : "";
}

std::string WKFileUtilsLinux::folderForSearchPath(const std::string& searchPath) {
    return isAbsolutePath(searchPath) ? searchPath : m_strResourceRoot + searchPath;
}

std::string WKFileUtilsLinux::missingFilePath(const std::string& name) {
    // Nothing is checked here, and even an absolute name gets the root before it.
    return m_strResourceRoot + name;
}

std::string WKFileUtilsLinux::pathWithLinksResolved(const std::string& path) {
    return HostOutputCheck::resolveLinks(path);
}

WKDictionary* WKFileUtilsLinux::newDictionaryWithContentsOfFile(const char* pszFileName) {
    if (!pszFileName) {
        return nullptr;
    }
    std::string reason;
    WKDictionary* dict = WKPropertyList::newDictionaryWithContentsOfFile(pathToRead(pszFileName), &reason);
    if (!dict) {
        // The report carries the name as the caller gave it, not the path looked up.
        refusePropertyListFile(pszFileName, reason);
    }
    return dict;
}

bool WKFileUtilsLinux::writeToFile(WKDictionary* dict, const std::string& fullPath) {
    // The path is used as given, with no root added.
    return WKPropertyList::writeDictionaryToFile(dict, fullPath);
}

WKArray* WKFileUtilsLinux::newArrayWithContentsOfFile(const char* pszFileName) {
    if (!pszFileName) {
        return new WKArray();
    }
    std::string reason;
    WKArray* array = WKPropertyList::newArrayWithContentsOfFile(pathToRead(pszFileName), &reason);
    if (!array) {
        refusePropertyListFile(pszFileName, reason);
        // Unlike the dictionary reader, failure gives an empty array and not null, so callers
        // cannot tell it from an empty list.
        return new WKArray();
    }
    return array;
}

}  // namespace wick
