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
// failures are probed again on the next request. A name that cannot be found
// resolves to itself. Readers fail quietly: null, 0 or false, no message.
//
// Names that come out of data files (sprite sheets, fonts, maps, particle and
// editor files) must go through fullPathForDataFile or
// dataFilePathRelativeToFile, which refuse absolute names and ".." segments so
// that such a file cannot reach outside the resource root and the writable
// folders. Paths the program builds itself (for example under
// getWritablePath) go through fullPathForFilename and keep working.
//
// One process-wide instance, made on the first sharedFileUtils; main thread
// only.
class WKFileUtils : public TypeInfo {
public:
    static WKFileUtils* sharedFileUtils();
    // Destroys the shared instance; the next sharedFileUtils makes a fresh one
    // with the default lists.
    static void purgeFileUtils();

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

    virtual std::string fullPathForFilename(const char* pszFileName);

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

    // Property lists. The readers return containers owned by the caller (not
    // autoreleased) in which every number is a WKString of its text; the
    // dictionary reader gives null for anything that is not a dictionary,
    // the array reader an empty array. The base class reads nothing.
    virtual WKDictionary* newDictionaryWithContentsOfFile(const char* pszFileName);
    // Writes the dictionary (null: an empty one) atomically to the path used
    // unchanged; false when the file could not be written.
    virtual bool writeToFile(WKDictionary* dict, const std::string& fullPath);
    virtual WKArray* newArrayWithContentsOfFile(const char* pszFileName);

    // Data-file names. A safe name is non-empty, relative, and has no ".."
    // segment. fullPathForDataFile resolves a safe name like
    // fullPathForFilename but answers "" when the name (or the name the lookup
    // dictionary gives it) is unsafe or no file is found.
    // dataFilePathRelativeToFile is fullPathFromRelativeFile for such names:
    // "" when unsafe.
    static bool isSafeDataFileName(const std::string& name);

    // Whether the name ends in the ending (".pvr.gz"), letters compared
    // without case. A format chosen by a file's extension is chosen this way,
    // so that a folder called "x.pvr" decides nothing about what it holds.
    static bool nameEndsWith(const std::string& name, const char* ending);
    std::string fullPathForDataFile(const char* name);
    std::string dataFilePathRelativeToFile(const char* name, const char* relativeFile);

protected:
    WKFileUtils();
    virtual bool init();

    virtual std::string getNewFilename(const char* pszFileName);
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);

    // Puts the default root before a relative entry and ends it with "/".
    std::string normalizedSearchPath(const std::string& path);

    WKDictionary* m_pFilenameLookupDict;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    std::map<std::string, std::string> m_fullPathCache;

    static WKFileUtils* s_sharedFileUtils;
    static bool s_popupNotify;
};

}  // namespace wick
