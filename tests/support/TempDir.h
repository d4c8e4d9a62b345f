#pragma once

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// A fresh temporary folder removed (with its contents) when the test ends.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/wicktest-XXXXXX";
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
    std::string m_path;
};
