#pragma once

#include <string>

namespace wick {

// Path helpers of the audio classes.
class WAUtilities {
public:
    // An absolute path ("/...") unchanged; otherwise the path of the resource
    // of that relative name inside the application's resource folder,
    // whatever is there: nothing, a folder or a FIFO, which the readers then
    // refuse under that path, saying what it is. Never the relative name,
    // which would be opened in the working folder. A resource folder that
    // does not exist is named once (HostPaths::takeResourceRootProblem).
    static std::string fullPathFromRelativePath(const std::string& relPath);

    // Logs that a sound file could not be loaded, or was loaded only in
    // part, and why ("cannot load the sound "<path>": <reason>"): once per
    // file for the life of the process, however often it is asked for
    // again. Safe from any thread (the asynchronous loader's).
    static void logLoadProblem(const std::string& path, const std::string& reason);
};

}  // namespace wick
