#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// A fresh temporary folder removed (with its contents) when the test ends.
class TempDir {
public:
    TempDir() : TempDir(defaultBase()) {}
    // Under another folder than TMPDIR's (path() is empty when it cannot be
    // made there).
    explicit TempDir(const std::string& base) {
        std::string tmpl = base + "/wicktest-XXXXXX";
        char* made = mkdtemp(&tmpl[0]);
        m_path = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        if (!m_path.empty()) {
            std::string cmd = "rm -rf '" + m_path + "'";
            int rc = std::system(cmd.c_str());
            (void)rc;
        }
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }

private:
    static std::string defaultBase() {
        const char* base = std::getenv("TMPDIR");
        return base && *base ? base : "/tmp";
    }

    std::string m_path;
};

// The whole of a file's bytes; empty when it cannot be read.
inline std::string slurp(const std::string& path) {
    std::string text;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        return text;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(in);
    return text;
}

// Whether anything is at path, a link followed (a dangling link is nothing).
inline bool pathExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Whether anything is at path itself, a link counted as it stands.
inline bool entryExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}
