#pragma once

#include <string>

#include "engine/files/WKFileUtils.h"

namespace wick {

// The file utilities on a Linux host. The host's resource root stands for
// the application bundle: a relative directory is looked up inside it. The
// writable path (Documents) is the host's data folder, the program's own
// ("" when it has none: no HOME, see HostPaths). Only regular files
// count as existing. Property lists are XML property lists (binary ones are
// not read).
class WKFileUtilsLinux : public WKFileUtils {
public:
    // Makes these the file utilities of the process: registers them as the
    // platform's, so that WKFileUtils::sharedFileUtils makes one (again
    // after each purge). Every program calls it before the first file is
    // looked up (the launcher and the application object do); calling it
    // again changes nothing.
    static void install();

    // The data folder (HostPaths::dataDirectory), made when asked for.
    std::string getWritablePath() override;
    bool isFileExist(const std::string& strFilePath) override;
    bool isAbsolutePath(const std::string& strPath) override;

    WKDictionary* newDictionaryWithContentsOfFile(const char* pszFileName) override;
    bool writeToFile(WKDictionary* dict, const std::string& fullPath) override;
    WKArray* newArrayWithContentsOfFile(const char* pszFileName) override;

    // The folder relative names are looked up in, ending in "/"; taken from
    // the host when the instance is made.
    const std::string& getResourceRoot() const { return m_strResourceRoot; }

protected:
    std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                   const std::string& strFilename) override;
    // A relative entry lies inside the resource root.
    std::string folderForSearchPath(const std::string& searchPath) override;
    // The name inside the resource root.
    std::string missingFilePath(const std::string& name) override;
    // The host's resolution: the longest part that exists, canonical, the
    // rest appended.
    std::string pathWithLinksResolved(const std::string& path) override;

private:
    WKFileUtilsLinux();
    static WKFileUtils* create();

    std::string m_strResourceRoot;
};

}  // namespace wick
