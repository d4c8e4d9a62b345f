// The engine's own files in its data folder, which an output path may not
// name, kept alike on every system: what a path is to one of them
// (keptPartAt) is the system's own judgement.
#include "engine/platform/host/files/HostOutputCheck.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/host/files/HostFolderLock.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

namespace {

// The engine's files of the data folder, by name and kept copies' suffix.
// Never destroyed: a writer may run while the process exits.
std::mutex& engineFilesLock() {
    static std::mutex* s_lock = new std::mutex();
    return *s_lock;
}

std::vector<std::pair<std::string, std::string>>& engineFiles() {
    static auto* s_files = new std::vector<std::pair<std::string, std::string>>();
    return *s_files;
}

}  // namespace

void HostOutputCheck::keepForEngine(const std::string& name, const std::string& asideSuffix) {
    std::lock_guard<std::mutex> lock(engineFilesLock());
    for (const auto& file : engineFiles()) {
        if (file.first == name) {
            return;
        }
    }
    engineFiles().emplace_back(name, asideSuffix);
}

std::string HostOutputCheck::enginePartProblem(const std::string& path) {
    const std::string folder = HostPaths::dataDirectory(false);
    if (folder.empty() || path.empty()) {
        return std::string();
    }
    std::vector<std::pair<std::string, std::string>> files;
    {
        std::lock_guard<std::mutex> lock(engineFilesLock());
        files = engineFiles();
    }
    files.emplace_back(HostFolderLock::kFileName, std::string());
    for (const auto& file : files) {
        const std::string kept = folder + file.first;
        const bool lock = file.first == HostFolderLock::kFileName;
        const std::string what = lock ? "the lock file of the engine's data folder, " + HostQuote::quoted(kept)
                                      : "the engine's saved data, " + HostQuote::quoted(kept);
        switch (keptPartAt(path, kept, file.second)) {
            case kKeptFile:
                return "it is " + what + ", which only the engine writes";
            case kKeptTemporary:
                return "it is a temporary of " + what + ", which only the engine writes";
            case kKeptCopy:
                return "it is a kept copy of " + what + ", which only the engine writes";
            case kNotKept:
                break;
        }
    }
    return std::string();
}

}  // namespace wick
