/*
 * Turns the names a game uses into paths on disk, and reads files and zip entries. Most lookups go
 * through resolvePath, which takes absolute paths as they are, then asks the cache, then applies
 * the rename table and tries the search paths with the resolution folders. Its callers differ in
 * what they return for a miss. Names that come from data files take a stricter route, where the
 * resulting path must lie inside a search path's folder. A platform factory has to be set before
 * the shared instance is first asked for.
 */
#include "engine/files/WKFileUtils.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/platform/WKLaunchCheck.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/support/ZipUtils.h"

namespace wick {

WKFileUtils* WKFileUtils::s_sharedFileUtils = nullptr;
WKFileUtils::PlatformFactory WKFileUtils::s_platformFactory = nullptr;
bool WKFileUtils::s_popupNotify = true;

WKFileUtils* WKFileUtils::sharedFileUtils() {
    if (!s_sharedFileUtils) {
        if (!s_platformFactory) {
            // Every caller would fail on a null instance: stop here, where the
            // cause can still be named.
            WKLaunchCheck::logBeforeLauncher("a file is used");
            std::abort();
        }
        // The object is set up by a separate init call because a constructor cannot reach the
        // overrides of a derived class.
        s_sharedFileUtils = s_platformFactory();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

// An instance that already exists is kept; the new factory is used only once purgeFileUtils has
// removed it.
void WKFileUtils::setPlatformFactory(PlatformFactory factory) {
    s_platformFactory = factory;
}

// The next sharedFileUtils call builds a fresh instance with the default lists, so search paths,
// renames and cached paths set before are gone, and pointers to the old instance must not be used.
void WKFileUtils::purgeFileUtils() {
    WK_SAFE_DELETE(s_sharedFileUtils);
}

WKFileUtils::WKFileUtils() : m_pFilenameLookupDict(nullptr) {}

WKFileUtils::~WKFileUtils() {
    WK_SAFE_RELEASE(m_pFilenameLookupDict);
}

// These two entries let a plain name be found directly in the resource root. The root is copied
// here, so a later change of m_strDefaultResRootPath does not alter this entry.
bool WKFileUtils::init() {
    m_searchPathArray.push_back(m_strDefaultResRootPath);
    m_searchResolutionsOrderArray.push_back("");
    return true;
}

long WKFileUtils::getClassTypeInfo() {
    // The text is the mangled name of this class, written out so that the id depends on it alone.
    // It is hashed once and then kept.
    static const long s_id = static_cast<long>(wkTypeNameHash("N4wick11WKFileUtilsE"));
    return s_id;
}

void WKFileUtils::purgeCachedEntries() {
    m_fullPathCache.clear();
}

// Accepts modes such as "r" and "rb". Refuses null, "w", and also "r+", which could write.
static bool isReadMode(const char* mode) {
    if (!mode || mode[0] != 'r') {
        return false;
    }
    for (const char* p = mode; *p; ++p) {
        if (*p == '+' || *p == 'w' || *p == 'a') {
            return false;
        }
    }
    return true;
}

unsigned char* WKFileUtils::getFileData(const char* pszFileName, const char* pszMode,
                                        unsigned long* pSize) {
    if (pSize) {
        *pSize = 0;
    }
    if (!pszFileName || !isReadMode(pszMode)) {
        return nullptr;
    }
    // pathToRead is used rather than fullPathForFilename, so that a miss goes through
    // missingFilePath instead of giving back the name as passed. The size is already 0, so a
    // failed read does not leave an old value with the caller.
    return HostFiles::readRegularFile(pathToRead(pszFileName).c_str(), pSize);
}

// Opens the archive at exactly the path given, without the search paths, and matches the entry's
// name with its case. On success the caller owns the buffer and frees it with delete[]; on failure
// the result is null and the size 0.
unsigned char* WKFileUtils::getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize) {
    if (pSize) {
        *pSize = 0;
    }
    if (!pszZipFilePath || !pszFileName || !*pszZipFilePath ||
        !HostFiles::isRegularFile(pszZipFilePath)) {
        return nullptr;
    }
    unzFile zip = unzOpen(pszZipFilePath);
    if (!zip) {
        return nullptr;
    }
    unsigned char* buffer = nullptr;
    unz_file_info info;
    // The order matters: the size the archive declares is held against the ceiling before anything
    // is allocated or unpacked.
    if (unzLocateFile(zip, pszFileName, 1) == UNZ_OK &&
        unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size <= ZipUtils::getInflateCeiling() &&
        unzOpenCurrentFile(zip) == UNZ_OK) {
        unsigned long size = info.uncompressed_size;
        // At least one byte, so that an empty entry gives a buffer with size 0 and can be told
        // from a failure. A failed allocation gives null here instead of throwing.
        buffer = new (std::nothrow) unsigned char[size > 0 ? size : 1];
        unsigned long got = 0;
        while (buffer && got < size) {
            // The reader returns its count as an int, so one call may not ask for more than an int
            // can hold.
            unsigned long chunk = std::min<unsigned long>(size - got, INT_MAX);
            int n = unzReadCurrentFile(zip, buffer + got, static_cast<unsigned>(chunk));
            // Zero is an early end and a negative number an error. Both leave got short of size,
            // and the check after closing then throws the buffer away.
            if (n <= 0) {
                break;
            }
            got += static_cast<unsigned long>(n);
        }
        // Closing checks the entry's checksum once all of it has been read.
        int closed = unzCloseCurrentFile(zip);
        if (!buffer || got != size || closed != UNZ_OK) {
            delete[] buffer;
            buffer = nullptr;
        } else if (pSize) {
            *pSize = size;
        }
    }
    unzClose(zip);
    return buffer;
}

// A name that is not found comes back unchanged, so the result alone does not prove that the file
// exists. Null gives an empty string.
std::string WKFileUtils::fullPathForFilename(const char* pszFileName) {
    bool found = false;
    const std::string fullPath = resolvePath(pszFileName, &found);
    return found || !pszFileName ? fullPath : std::string(pszFileName);
}

std::string WKFileUtils::pathToRead(const char* pszFileName) {
    bool found = false;
    return resolvePath(pszFileName, &found);
}

// Sets found only for an absolute path, a cached name or a file that is there. Absolute paths are
// returned without looking at the disk, so found does not promise that they exist.
std::string WKFileUtils::resolvePath(const char* pszFileName, bool* found) {
    *found = false;
    if (!pszFileName) {
        return "";
    }
    std::string name(pszFileName);
    if (isAbsolutePath(name)) {
        *found = true;
        return name;
    }
    auto cached = m_fullPathCache.find(name);
    if (cached != m_fullPathCache.end()) {
        *found = true;
        return cached->second;
    }
    std::string newName = getNewFilename(pszFileName);
    // The search path counts before the resolution. With paths a/ and b/ and folders hd/ and "",
    // the name x.png is tried as a/hd/x.png, a/x.png, b/hd/x.png and b/x.png.
    for (const std::string& searchPath : m_searchPathArray) {
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            std::string fullPath = getPathForFilename(newName, resolution, searchPath);
            if (!fullPath.empty()) {
                // Stored under the name asked for, not the renamed one, so the next lookup also
                // skips the rename table. Misses are not stored, so a file that appears later is
                // still found.
                m_fullPathCache[name] = fullPath;
                *found = true;
                return fullPath;
            }
        }
    }
    // Never the bare name: a reader would open it in the working folder.
    return missingFilePath(newName);
}

std::string WKFileUtils::missingFilePath(const std::string& name) {
    return name;
}

// Looks the name up once; a renamed name is not looked up again. An entry that is missing, empty
// or not a string leaves the name as it was.
std::string WKFileUtils::getNewFilename(const char* pszFileName) {
    if (!pszFileName) {
        return "";
    }
    if (m_pFilenameLookupDict) {
        WKString* renamed = dynamic_cast<WKString*>(m_pFilenameLookupDict->objectForKey(std::string(pszFileName)));
        if (renamed && renamed->length() > 0) {
            return renamed->getCString();
        }
    }
    return pszFileName;
}

// The resolution folder goes between the file's own folder and its name: ui/button.png with hd/
// and /res/ becomes /res/ui/hd/button.png. The parts are simply joined, so each folder must
// already end in a slash.
std::string WKFileUtils::getPathForFilename(const std::string& filename,
                                            const std::string& resolutionDirectory,
                                            const std::string& searchPath) {
    std::string file = filename;
    std::string filePath;
    size_t slash = filename.rfind('/');
    if (slash != std::string::npos) {
        filePath = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    return getFullPathForDirectoryAndFilename(searchPath + filePath + resolutionDirectory, file);
}

std::string WKFileUtils::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                            const std::string& strFilename) {
    // An empty result means there is no such file, and resolvePath goes on to its next candidate.
    std::string path = strDirectory + strFilename;
    return isFileExist(path) ? path : "";
}

void WKFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename) {
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) {
        return;
    }
    WKDictionary* dict = newDictionaryWithContentsOfFile(fullPath.c_str());
    if (!dict) {
        return;
    }
    WKDictionary* metadata = dynamic_cast<WKDictionary*>(dict->objectForKey(std::string("metadata")));
    WKString* version = metadata ? dynamic_cast<WKString*>(metadata->objectForKey(std::string("version")))
                                 : nullptr;
    // Any version other than 1 leaves the present table in place. A version 1 file without a
    // filenames dictionary sets the table to null, which ends all renaming.
    if (version && version->intValue() == 1) {
        setFilenameLookupDictionary(dynamic_cast<WKDictionary*>(dict->objectForKey(std::string("filenames"))));
    }
    // The file's dictionary is owned here and has to be released. The filenames part lives on
    // through the retain in setFilenameLookupDictionary.
    dict->release();
}

void WKFileUtils::setFilenameLookupDictionary(WKDictionary* pFilenameLookupDict) {
    // Cached paths were found under the old renames. The new table is retained before the old one
    // is released, so passing the table already in use does not destroy it.
    m_fullPathCache.clear();
    WK_SAFE_RETAIN(pFilenameLookupDict);
    WK_SAFE_RELEASE(m_pFilenameLookupDict);
    m_pFilenameLookupDict = pFilenameLookupDict;
}

const char* WKFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile) {
    std::string relative = pszRelativeFile ? pszRelativeFile : "";
    // Without a slash, rfind gives npos, and adding 1 makes it 0, so the folder is empty. The name
    // tiles.png beside maps/level.tmx gives maps/tiles.png; the disk is not asked.
    std::string path = relative.substr(0, relative.rfind('/') + 1) + getNewFilename(pszFilename);
    // The characters belong to the string object made here, so a caller that needs them longer
    // than that object lives must copy them.
    return WKString::create(path)->getCString();
}

// With the root /res/, mods becomes /res/mods/, and an empty path becomes the root itself. The
// closing slash is needed because getPathForFilename joins its parts without one.
std::string WKFileUtils::normalizedSearchPath(const std::string& path) {
    std::string entry = path;
    if (!isAbsolutePath(entry)) {
        entry = m_strDefaultResRootPath + entry;
    }
    if (!entry.empty() && entry.back() != '/') {
        entry += '/';
    }
    return entry;
}

void WKFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    m_fullPathCache.clear();
    m_searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (std::string entry : searchResolutionsOrder) {
        if (entry.empty()) {
            hasEmpty = true;
        } else if (entry.back() != '/') {
            entry += '/';
        }
        m_searchResolutionsOrderArray.push_back(entry);
    }
    // The empty entry stands for no resolution folder. If the caller gave one it keeps its place;
    // otherwise it goes last, so files without variants are still found after the folders were
    // tried.
    if (!hasEmpty) {
        m_searchResolutionsOrderArray.push_back("");
    }
}

void WKFileUtils::addSearchResolutionsOrder(const char* order) {
    m_searchResolutionsOrderArray.push_back(order ? order : "");
}

const std::vector<std::string>& WKFileUtils::getSearchResolutionsOrder() {
    return m_searchResolutionsOrderArray;
}

void WKFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    m_fullPathCache.clear();
    m_searchPathArray.clear();
    bool hasRoot = false;
    for (const std::string& path : searchPaths) {
        std::string entry = normalizedSearchPath(path);
        // The finished entry is compared, so a root given as an empty path counts too. If the root
        // is not in the list it is added last, and the game's own files stay reachable behind the
        // other paths.
        if (entry == m_strDefaultResRootPath) {
            hasRoot = true;
        }
        m_searchPathArray.push_back(entry);
    }
    if (!hasRoot) {
        m_searchPathArray.push_back(m_strDefaultResRootPath);
    }
}

void WKFileUtils::addSearchPath(const char* path) {
    m_searchPathArray.push_back(normalizedSearchPath(path ? path : ""));
}

void WKFileUtils::removeSearchPath(const char* path) {
    // Brought into the same form as the stored entries, so mods and mods/ both match. Only the
    // first match is removed: a path added twice is still there once.
    std::string entry = normalizedSearchPath(path ? path : "");
    auto it = std::find(m_searchPathArray.begin(), m_searchPathArray.end(), entry);
    if (it != m_searchPathArray.end()) {
        m_searchPathArray.erase(it);
    }
}

const std::vector<std::string>& WKFileUtils::getSearchPaths() {
    return m_searchPathArray;
}

bool WKFileUtils::isAbsolutePath(const std::string& strPath) {
    return !strPath.empty() && strPath[0] == '/';
}

void WKFileUtils::setPopupNotify(bool bNotify) {
    s_popupNotify = bNotify;
}

bool WKFileUtils::isPopupNotify() {
    return s_popupNotify;
}

// Remembers the setting instead of assuming it was on, so a scope inside another one gives back
// "off" at its end. The scopes must end in the reverse order of their start.
WKFileUtils::QuietNotices::QuietNotices() : m_bWasOn(s_popupNotify) {
    s_popupNotify = false;
}

WKFileUtils::QuietNotices::~QuietNotices() {
    s_popupNotify = m_bWasOn;
}

// There is no property list reader at this level: null tells callers such as
// loadFilenameLookupDictionaryFromFile that nothing was read.
WKDictionary* WKFileUtils::newDictionaryWithContentsOfFile(const char* pszFileName) {
    return nullptr;
}

void WKFileUtils::refusePropertyListFile(const char* name, const std::string& reason) {
    // The reason is kept even while notices are off; only the log line depends on the switch.
    m_strLastRefusal = reason;
    if (s_popupNotify) {
        WKLog("WKFileUtils: cannot read the property list %s: %s", HostQuote::quoted(name ? name : "").c_str(),
              reason.c_str());
    }
}

bool WKFileUtils::writeToFile(WKDictionary* dict, const std::string& fullPath) {
    return false;
}

WKArray* WKFileUtils::newArrayWithContentsOfFile(const char* pszFileName) {
    return nullptr;
}

// Ignores case: Map.PLIST ends with .plist. A null or empty ending matches nothing.
bool WKFileUtils::nameEndsWith(const std::string& name, const char* ending) {
    const size_t length = ending ? std::strlen(ending) : 0;
    if (length == 0 || length > name.size()) {
        return false;
    }
    const size_t start = name.size() - length;
    for (size_t i = 0; i < length; ++i) {
        // tolower is undefined for negative values other than EOF, which bytes above 127 would be
        // where char is signed.
        if (std::tolower(static_cast<unsigned char>(name[start + i])) !=
            std::tolower(static_cast<unsigned char>(ending[i]))) {
            return false;
        }
    }
    return true;
}

// Refuses an empty name, an absolute one, one holding a zero byte, at which a C string would end
// early, and one with ".." as a whole segment. So a/../b is refused, while a..b/c passes.
bool WKFileUtils::isSafeDataFileName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string WKFileUtils::unreadReason(const char* name, const std::string& fullPath, const char* whenOpenable) {
    // A relative path equal to the name is what fullPathForFilename returns for a miss, so there
    // is no place on disk to describe.
    if (fullPath.empty() || !name || (fullPath == name && fullPath[0] != '/')) {
        return "no such file";
    }
    int error = 0;
    // If the file opens, the trouble lies in its content, and the caller's own words are returned.
    // whenOpenable must not be null, since it is turned into a string.
    if (HostFiles::opensAsRegularFile(fullPath.c_str(), &error)) {
        return whenOpenable;
    }
    return whatIsAt(fullPath, error);
}

std::string WKFileUtils::whatIsAt(const std::string& path, int error) {
    const std::string where = HostQuote::quotedPath(path);
    struct stat st;
    // An error of 0 means the cause is not known yet, so stat is asked. Past this block with error
    // still 0, stat has succeeded and st is filled, which the file type below relies on.
    if (error == ENOENT || (error == 0 && stat(path.c_str(), &st) != 0)) {
        // A resource root set wrongly is named once, rather than only in
        // the line of every file that is not in it.
        const std::string root = HostPaths::resourceRoot();
        const std::string rootProblem =
            path.compare(0, root.size(), root) == 0 ? HostPaths::takeResourceRootProblem() : std::string();
        if (!rootProblem.empty()) {
            WKLog("%s", rootProblem.c_str());
        }
        return "nothing is at " + where;
    }
    if (error == 0) {
        return where + ": " + HostFileWriter::notRegularFileReason(st.st_mode);
    }
    return where + ": " + std::strerror(error);
}

// Works on the text alone, without the disk: a/./b/../c becomes a/c, and a/.. becomes empty.
// Doubled and closing slashes disappear.
std::string WKFileUtils::foldedPath(const std::string& path) {
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." takes back the segment before it, unless that is a ".." which had to stay. At
            // the start, a relative path keeps it, so ../x is unchanged, while /../x becomes /x
            // because nothing lies above the root.
            if (!segments.empty() && segments.back() != "..") {
                segments.pop_back();
            } else if (!absolute) {
                segments.push_back(segment);
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string folded = absolute ? "/" : "";
    for (size_t i = 0; i < segments.size(); ++i) {
        folded += (i > 0 ? "/" : "") + segments[i];
    }
    return folded;
}

std::string WKFileUtils::folderForSearchPath(const std::string& searchPath) {
    return searchPath;
}

std::string WKFileUtils::pathWithLinksResolved(const std::string& path) {
    return path;
}

static bool pathIsInside(const std::string& path, std::string folder) {
    if (folder.empty()) {
        return false;
    }
    // The slash keeps the comparison to whole segments: /res2/a is not inside /res. The folder
    // itself counts as inside.
    if (folder.back() != '/') {
        folder += '/';
    }
    return path.compare(0, folder.size(), folder) == 0 || path + "/" == folder;
}

// The path has to be folded by the caller, since a ".." left in it would still match the folder's
// text. The folders are folded here, and both sides go through pathWithLinksResolved so that they
// are compared in the same form.
bool WKFileUtils::isInsideResourceFolders(const std::string& path, const std::string& extraFolder) {
    const std::string real = pathWithLinksResolved(path);
    if (!extraFolder.empty() && pathIsInside(real, pathWithLinksResolved(foldedPath(extraFolder)))) {
        return true;
    }
    for (const std::string& searchPath : m_searchPathArray) {
        const std::string folder = foldedPath(folderForSearchPath(searchPath));
        // A relative search path can fold to nothing, which means the working folder, while
        // pathIsInside treats an empty folder as holding nothing.
        if (pathIsInside(real, pathWithLinksResolved(folder.empty() ? "." : folder))) {
            return true;
        }
    }
    return false;
}

std::string WKFileUtils::fullPathForDataFile(const char* name, const char* dataFile) {
    if (!name || !*name) {
        return "";
    }
    const std::string source = dataFile ? HostQuote::quoted(dataFile) : std::string("a data file");
    // The renamed name is tested too, because the rename table could turn a relative name into an
    // absolute one.
    if (isAbsolutePath(name) || isAbsolutePath(getNewFilename(name))) {
        WKLog("%s names the absolute path %s; refused", source.c_str(), HostQuote::quoted(name).c_str());
        return "";
    }
    // Folded before the lookup, so different spellings of one path share a cache entry. A name
    // such as a/.. folds to nothing and names no file.
    const std::string folded = foldedPath(name);
    if (folded.empty()) {
        return "";
    }
    bool found = false;
    const std::string fullPath = resolvePath(folded.c_str(), &found);
    if (!found) {
        return "";
    }
    // The result is checked as well as the name, because a leading ".." survives folding and can
    // step out of a search path. It is folded again, since joining it to the search path may give
    // new segments to take back.
    if (!isInsideResourceFolders(foldedPath(fullPath), "")) {
        WKLog("%s names %s, which leads outside the resource folders; refused", source.c_str(),
              HostQuote::quoted(name).c_str());
        return "";
    }
    return fullPath;
}

// Gives back the joined path, not the place where the file was found, so the caller still has to
// resolve a relative result. A file that does not exist is no reason for refusal here.
std::string WKFileUtils::dataFilePathRelativeToFile(const char* name, const char* relativeFile) {
    if (!name || !*name) {
        return "";
    }
    const std::string referrer = relativeFile ? relativeFile : "";
    const std::string source = referrer.empty() ? std::string("a data file") : HostQuote::quoted(referrer);
    const std::string newName = getNewFilename(name);
    if (isAbsolutePath(name) || isAbsolutePath(newName)) {
        WKLog("%s names the absolute path %s; refused", source.c_str(), HostQuote::quoted(name).c_str());
        return "";
    }
    const std::string folder = referrer.substr(0, referrer.rfind('/') + 1);
    // From maps/a.tmx, ../img/t.png becomes img/t.png. ../../t.png becomes ../t.png, and the
    // leading dots get it refused below.
    const std::string path = foldedPath(folder + newName);
    bool inside = false;
    if (isAbsolutePath(path)) {
        // The folder of a file opened by full path is the game's own choice.
        inside = isInsideResourceFolders(path, isAbsolutePath(folder) ? folder : "");
    } else if (!path.empty() && path.compare(0, 2, "..") != 0) {
        // A relative result is looked up inside the resource folders; only
        // a link on the way can still lead out.
        bool found = false;
        const std::string fullPath = resolvePath(path.c_str(), &found);
        // Without a file found there is no real path to check, and the relative path goes back for
        // the caller to report the miss.
        inside = !found || isInsideResourceFolders(foldedPath(fullPath), "");
    }
    if (!inside) {
        WKLog("%s names %s, which leads outside the resource folders; refused", source.c_str(),
              HostQuote::quoted(name).c_str());
        return "";
    }
    return path;
}

}  // namespace wick
