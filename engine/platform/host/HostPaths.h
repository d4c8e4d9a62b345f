#pragma once

#include <string>

namespace wick {

// The folders the host gives the engine in place of the application bundle,
// Documents and Caches:
//   resource root  WICK_RESOURCE_ROOT, else "Resources" beside the executable
//   data folder    WICK_DATA_DIR, else $XDG_DATA_HOME/tumblewick (~/.local/share/tumblewick)
//   cache folder   WICK_CACHE_DIR, else $XDG_CACHE_HOME/tumblewick (~/.cache/tumblewick)
// Every folder is returned with a trailing '/'. The writable folders are
// created on first use, unless the caller only asks where they are (create
// false). Without HOME (a service, "env -i") a writable folder that neither
// its variable nor XDG names is empty: there is no folder of this user's to
// fall back on, and the launcher refuses to start, naming the variable.
class HostPaths {
public:
    static std::string resourceRoot();
    static std::string dataDirectory(bool create = true);
    static std::string cacheDirectory(bool create = true);
    static std::string executableDirectory();

    // Creates a folder and its parents; true when it exists afterwards.
    static bool makeDirectories(const std::string& path);
};

}  // namespace wick
