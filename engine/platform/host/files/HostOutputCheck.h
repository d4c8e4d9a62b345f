#pragma once

#include <string>

namespace wick {

// Judges a path a program is about to write before any work is done, so it
// can refuse it at once with the reason: whether the writers
// (HostFileWriter) can write it at all, and whether it would write over one
// of the files a program keeps (its saved data, a temporary or a kept copy
// of it). Nothing here writes or makes anything.
class HostOutputCheck {
public:
    // Why the atomic writers could not write the path, asked before any work
    // is done so a program can refuse it at once: empty when they can (its
    // folder exists and can be written, the path and its temporary's name
    // fit the file system's limits, the path names a regular file or
    // nothing, and the folder lets this user replace it); else one short
    // clause that follows the path in a message, naming what is wrong, with
    // the system's reason where it gave one ("its folder \"/missing\": No
    // such file or directory", "it is a character device, not a regular
    // file"). Paths in it are quoted (HostQuote::quoted).
    static std::string outputPathProblem(const std::string& path);
    // The same question for a folder files are to be written into: empty
    // when it exists, is a folder (or a link to one) and can be written,
    // else the system's reason.
    static std::string outputFolderProblem(const std::string& folder);

    // What of a file the program keeps writing to path would write over,
    // by what the names lead to rather than their text (so "..", "//", a
    // link to the folder or a hard link to the file, a temporary or a copy
    // are seen through): the file itself (the same file, or its name in the
    // same folder), one of the writers' temporaries of it, or one of the
    // copies moveAside keeps of it ("<file><asideSuffix>",
    // "<file><asideSuffix>-N"). A folder named through one that does not
    // exist yet ("missing/../data") is taken where it will be once made; a
    // folder that cannot be looked up at all (no search permission, a loop
    // of links) may be the kept file's, and counts as it.
    enum KeptPart {
        kNotKept,
        kKeptFile,
        kKeptTemporary,
        kKeptCopy,
    };
    static KeptPart keptPartAt(const std::string& path, const std::string& keptFile, const std::string& asideSuffix);

    // The files of the data folder (HostPaths::dataDirectory) that are the
    // engine's own: its lock file (HostFolderLock::kFileName) and the names
    // given here (the saved data, with the suffix of its kept copies). No
    // writer (HostFileWriter) writes over one of them, a temporary or a
    // kept copy of it, but the engine's own writes
    // (HostFileWriter::EngineWrite).
    static void keepForEngine(const std::string& name, const std::string& asideSuffix);
    // Why a program may not write path: "" when it is none of the engine's
    // files, else a clause that follows the path in a message ("it is the
    // engine's saved data ..., which only the engine writes").
    static std::string enginePartProblem(const std::string& path);

    // The path with its symbolic links followed as far as it exists: the
    // canonical form of the longest leading part that exists, the rest
    // appended unchanged. The path is expected folded already (no "." or
    // ".." segments), so the part that does not exist holds no link to
    // follow and appending it is exact. The path itself when nothing of it
    // can be resolved.
    static std::string resolveLinks(const std::string& path);
};

}  // namespace wick
