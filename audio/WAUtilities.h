#pragma once

#include <string>

namespace wick {

// Path helpers of the audio classes.
class WAUtilities {
public:
    // An absolute path ("/...") unchanged; otherwise the path of the resource
    // of that relative name inside the application's resource folder when
    // anything is there (a folder or a FIFO too, which the readers then
    // refuse, saying what it is), else the input unchanged.
    static std::string fullPathFromRelativePath(const std::string& relPath);
    // The path a loader opens for the name: fullPathFromRelativePath, except
    // that a relative name with nothing in the resource folder gives that
    // path all the same, never the relative name, which would be opened in
    // the working folder. A resource folder that does not exist is named
    // once (HostPaths::takeResourceRootProblem).
    static std::string pathToRead(const std::string& relPath);

    // Logs that the sound asked for by name, read at path, could not be
    // loaded, or was loaded only in part, and why: "cannot load the sound
    // "<path>": <reason>", or "cannot load the sound "<name>", looked for at
    // "<path>": <reason>" when the name was not found as it stands. Once per
    // file for the life of the process, however often it is asked for
    // again. Safe from any thread (the asynchronous loader's).
    static void logLoadProblem(const std::string& name, const std::string& path, const std::string& reason);
};

}  // namespace wick
