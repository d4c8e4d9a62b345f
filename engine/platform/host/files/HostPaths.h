#pragma once

#include <functional>
#include <string>

namespace wick {

// The folders the host gives the engine in place of the application bundle,
// Documents and Caches:
//   resource root  WICK_RESOURCE_ROOT (a relative one below the folder the
//                  program started in, returned absolute), else "Resources"
//                  beside the executable
//   data folder    WICK_DATA_DIR, else $XDG_DATA_HOME/<program>
//                  (~/.local/share/<program>)
//   cache folder   WICK_CACHE_DIR, else $XDG_CACHE_HOME/<program>
//                  (~/.cache/<program>)
// A relative WICK_RESOURCE_ROOT, WICK_DATA_DIR or WICK_CACHE_DIR is below the
// folder the program started in (startFolder), whatever the working folder
// is later. <program> is the program's own name, so that no two programs
// share their saved data: the launcher's program name ("tumblewick" for
// the game, whose folders keep their names), else the name the executable
// was started by (a link's name, not the file it leads to), taken once.
//
// Every folder is returned with a trailing '/'. The writable folders are
// created (0700, as the XDG folders are) when asked for with create true;
// the saved data asks only where they are until it saves something, so a
// program that saves nothing makes no folder. A writable folder is ""
// (never a relative path, which would put the files in the working folder)
// when it has no place: without HOME (a service, "env -i"; a relative HOME
// counts as none, said as such by homeProblem) and with neither
// its variable nor its XDG variable set, or when the program's name cannot
// be a folder's name (see isFolderName).
// The launcher then refuses to start, naming the variable; a program
// without the launcher must check for "" itself (WKUserDefault saves
// nothing then, saying why in one log line).
class HostPaths {
public:
    static std::string resourceRoot();
    static std::string dataDirectory(bool create = true);
    static std::string cacheDirectory(bool create = true);
    static std::string executableDirectory();

    // The name the writable folders are made under: the one set here (the
    // launcher sets its program name), else the name the executable was
    // started by (program_invocation_short_name, taken once per process).
    // An empty name goes back to the executable's.
    static void setProgramName(const std::string& name);
    static std::string programName();
    // Whether a name can be one folder's name: not empty, not "." or "..",
    // no '/' or NUL, at most NAME_MAX bytes.
    static bool isFolderName(const std::string& name);
    // Why HOME gives no folder, as a sentence's subject and verb: "HOME is
    // not set", or that it is a relative path (named, quoted).
    static std::string homeProblem();

    // When the resource root does not exist (or is not a folder), the line
    // that says so, the first time it is asked for that root in the life
    // of the process; "" otherwise. For the lookups that find nothing, which
    // log it: a root set wrongly is named once, not in every file's line.
    static std::string takeResourceRootProblem();

    // The working folder when the program was loaded ("" when it could not
    // be had): relative folders of the environment are below it.
    static std::string startFolder();

    // Creates a folder and its parents, each made 0700; true when it exists
    // afterwards.
    static bool makeDirectories(const std::string& path);

    // Saves a file by write (true when saved, errno set when not). When it
    // fails because the file's folder is gone (ENOENT: a data folder taken
    // away while the program runs), the folder is made again, with its
    // parents, and write runs once more, so that the progress made since is
    // not lost at exit. errno is as the last step left it.
    static bool saveRemakingFolder(const std::string& filePath, const std::function<bool()>& write);

private:
    // Makes the folder of a file path again when it is gone. True only when
    // the folder was missing and has been made.
    static bool remakeFolderOf(const std::string& filePath);
};

}  // namespace wick
