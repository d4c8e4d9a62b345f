#pragma once

#include "engine/base/TypeInfo.h"
#include <map>
#include <string>
#include <vector>

namespace wick {

class WKArray;
class WKDictionary;

// Finds and reads resources. A relative name resolves to the full path of an
// existing file through an ordered list of search paths (roots), an ordered
// list of resolution directories tried inside each root, and an optional
// lookup dictionary that renames files; successful resolutions are cached,
// failures are probed again on the next request. fullPathForFilename of a
// name that cannot be found is the name as passed; the readers here never
// open that against the working folder: they read through pathToRead, which
// gives such a name the path it would have in the resource root
// (missingFilePath), where they find nothing and say so. Readers fail
// quietly: null, 0 or false, no message; a refused data-file name (below) is
// the one thing logged.
//
// Names that come out of data files (sprite sheets, fonts, maps, tilesets,
// particle and editor files) go through fullPathForDataFile or
// dataFilePathRelativeToFile, which hold them to one containment rule: the
// name is joined to the referring file's folder, its "." and ".." segments
// and repeated separators are folded, symbolic links are followed, and the
// result must lie inside a resource folder (a search path, the resource
// root) or inside the folder of a referring file the game opened by full
// path. A shared tileset next to the maps folder ("../shared/tiles.png" from
// "maps/level1.tmx") is therefore fine, while a name that leaves the
// resources, a link that points out of them, or an absolute name is refused
// with a log line naming the file and the name. Paths the program builds
// itself (for example under getWritablePath) go through fullPathForFilename
// and keep working.
//
// One process-wide instance, made on the first sharedFileUtils by the
// factory the platform registered (the Linux shell's
// WKFileUtilsLinux::install); the core knows no file system of its own.
// Main thread only.
class WKFileUtils : public TypeInfo {
public:
    // Makes the platform's file utilities, not yet initialised.
    typedef WKFileUtils* (*PlatformFactory)();

    // The shared instance, made by the platform's factory when there is none.
    // With no factory registered the program has skipped its platform set-up:
    // that is logged, naming the call that was missing, and the process
    // aborts.
    static WKFileUtils* sharedFileUtils();
    // Whether sharedFileUtils can answer: the platform's utilities are
    // installed (the launcher does it). A caller that can refuse, rather
    // than stop the program, asks first.
    static bool isAvailable() { return s_sharedFileUtils != nullptr || s_platformFactory != nullptr; }
    // Destroys the shared instance; the next sharedFileUtils makes a fresh one
    // with the default lists.
    static void purgeFileUtils();
    // Registers how the platform makes its file utilities. An instance that
    // exists already stays; a new factory makes the one after the next purge.
    static void setPlatformFactory(PlatformFactory factory);

    virtual ~WKFileUtils();

    // Hash of the class's type-name text, the same for the platform class.
    long getClassTypeInfo() override;

    virtual void purgeCachedEntries();

    // The whole file as a new[] buffer owned by the caller, its length in
    // *pSize. The name is resolved first. Only read modes ("r", "rb", "rt")
    // are accepted. A missing file, a directory or any other non-regular file
    // gives null and size 0; an empty file gives a zero-length buffer.
    virtual unsigned char* getFileData(const char* pszFileName, const char* pszMode,
                                       unsigned long* pSize);
    // One entry of a zip archive (path used unchanged, entry name matched
    // case-sensitively) as a new[] buffer. An entry that yields fewer bytes
    // than its directory size, fails its checksum or is larger than the
    // inflate ceiling gives null and size 0.
    virtual unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                              unsigned long* pSize);

    // The full path of an existing file found for the name: an absolute name
    // unchanged, found or not; a relative name found nowhere comes back as
    // passed (so a caller that opens it would open it against the working
    // folder: open pathToRead instead).
    virtual std::string fullPathForFilename(const char* pszFileName);
    // The path a reader opens for the name: fullPathForFilename, except that
    // a relative name found nowhere gives where it was looked for in the
    // resource folder, never a relative path. Nothing is there, and the
    // reader's refusal (whatIsAt) names that path.
    std::string pathToRead(const char* pszFileName);

    // Loads a property list {"metadata": {"version": 1}, "filenames": {old: new}}
    // and makes its "filenames" the lookup dictionary.
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    // Retained while set; null removes it. Empties the cache.
    virtual void setFilenameLookupDictionary(WKDictionary* pFilenameLookupDict);

    // The relative file's folder followed by the (renamed) name, not resolved.
    // The text lives until the current autorelease pool drains.
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const char* path);
    virtual void removeSearchPath(const char* path);
    virtual const std::vector<std::string>& getSearchPaths();

    // The folder the game may write to, ending in "/".
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& strFilePath) = 0;
    virtual bool isAbsolutePath(const std::string& strPath);

    virtual void setPopupNotify(bool bNotify);
    virtual bool isPopupNotify();
    // Why the last property list that could not be read was refused.
    const std::string& lastRefusal() const { return m_strLastRefusal; }

    // Holds the notices off while it lives and then puts them back as they
    // were: for a caller that names a file it cannot read in a line of its
    // own, with lastRefusal as the reason, so the failure is said once.
    class QuietNotices {
    public:
        QuietNotices();
        ~QuietNotices();
        QuietNotices(const QuietNotices&) = delete;
        QuietNotices& operator=(const QuietNotices&) = delete;

    private:
        bool m_bWasOn;
    };

    // Property lists. The readers return containers owned by the caller (not
    // autoreleased) in which every number is a WKString of its text; the
    // dictionary reader gives null for anything that is not a dictionary,
    // the array reader an empty array. The base class reads nothing. A
    // property list that cannot be read is logged in one line with the
    // reason, unless the notices are off (setPopupNotify): a caller that
    // names the file in its own line turns them off and asks lastRefusal.
    virtual WKDictionary* newDictionaryWithContentsOfFile(const char* pszFileName);
    // Writes the dictionary (null: an empty one) atomically to the path used
    // unchanged; false when the file could not be written.
    virtual bool writeToFile(WKDictionary* dict, const std::string& fullPath);
    virtual WKArray* newArrayWithContentsOfFile(const char* pszFileName);

    // Whether the name, joined to any folder, stays inside that folder
    // without looking at the disk: non-empty, relative, no ".." segment.
    static bool isSafeDataFileName(const std::string& name);

    // Whether the name ends in the ending (".pvr.gz"), letters compared
    // without case. A format chosen by a file's extension is chosen this way,
    // so that a folder called "x.pvr" decides nothing about what it holds.
    static bool nameEndsWith(const std::string& name, const char* ending);

    // The path with "." segments, empty segments and each ".." with the
    // segment before it folded away; ".." segments a relative path cannot
    // fold stay at its front, those above "/" are dropped. "" for a path
    // that folds to nothing.
    static std::string foldedPath(const std::string& path);

    // Why the bytes of name, which fullPathForFilename resolved to
    // fullPath, could not be had, as one clause for a line that names the
    // file: what is at the path that was read (whatIsAt), or whenOpenable
    // when it opens after all (the caller knows what it refused: an empty
    // file, say). A relative fullPath equal to the name (file utilities
    // that know no folder) is "no such file", whatever the working folder
    // holds under that name.
    static std::string unreadReason(const char* name, const std::string& fullPath, const char* whenOpenable);
    // What is at a path that did not open as a regular file, naming it, for
    // the system's error of the open (0 when it opened but is not a regular
    // file): "nothing is at \"/res/a.png\"", "\"/res/a.png\": it is a
    // FIFO, not a regular file", "\"/res/a.png\": Permission denied".
    // Nothing at a path in a resource root that does not exist names the
    // root in a log line, once (HostPaths::takeResourceRootProblem).
    static std::string whatIsAt(const std::string& path, int error);

    // A name from a data file, resolved like fullPathForFilename (the lookup
    // dictionary included) after folding, when the file it finds lies inside
    // a resource folder. "" when the name is empty, absolute, leads outside
    // (logged, naming dataFile when given) or no file is found.
    std::string fullPathForDataFile(const char* name, const char* dataFile = nullptr);
    // A name from the data file relativeFile: the (renamed) name joined to
    // that file's folder and folded; not resolved. Accepted when it stays
    // inside a resource folder, or inside relativeFile's folder when that
    // file was opened by full path; "" (and a log line naming both) when it
    // leaves them or is absolute, "" without a word for an empty name.
    std::string dataFilePathRelativeToFile(const char* name, const char* relativeFile);

protected:
    WKFileUtils();
    virtual bool init();

    virtual std::string getNewFilename(const char* pszFileName);
    // pathToRead, saying whether a file was found.
    std::string resolvePath(const char* pszFileName, bool* found);
    // What a (renamed) name no search path holds resolves to: the path it
    // was looked for at, where a reader finds nothing and says so. The
    // base class, which knows no folder, gives the name.
    virtual std::string missingFilePath(const std::string& name);
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);

    // Puts the default root before a relative entry and ends it with "/".
    std::string normalizedSearchPath(const std::string& path);

    // The folder a search path entry stands for on disk.
    virtual std::string folderForSearchPath(const std::string& searchPath);
    // The path with its symbolic links followed as far as it exists; the
    // base class follows none.
    virtual std::string pathWithLinksResolved(const std::string& path);
    // Keeps the reason and logs the one line for a property list that
    // cannot be read.
    void refusePropertyListFile(const char* name, const std::string& reason);

    // Whether the path (already folded), links followed, lies inside one of
    // the resource folders or inside extraFolder (when not empty).
    bool isInsideResourceFolders(const std::string& path, const std::string& extraFolder);

    WKDictionary* m_pFilenameLookupDict;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    std::map<std::string, std::string> m_fullPathCache;
    std::string m_strLastRefusal;

    static WKFileUtils* s_sharedFileUtils;
    static PlatformFactory s_platformFactory;
    static bool s_popupNotify;
};

}  // namespace wick
