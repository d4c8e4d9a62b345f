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

    // Logs that a sound file could not be loaded, or was loaded only in
    // part, and why ("cannot load the sound "<path>": <reason>"): once per
    // file for the life of the process, however often it is asked for
    // again. Safe from any thread (the asynchronous loader's).
    static void logLoadProblem(const std::string& path, const std::string& reason);
};

}  // namespace wick
