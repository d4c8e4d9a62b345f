#pragma once

#include <cstdlib>
#include <string>

// Puts an environment variable back as it was when it goes, for a test that
// changes it.
class KeptVariable {
public:
    explicit KeptVariable(const char* name) : m_name(name), m_had(std::getenv(name) != nullptr) {
        m_value = m_had ? std::getenv(name) : "";
    }
    ~KeptVariable() {
        if (m_had) {
            setenv(m_name, m_value.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    KeptVariable(const KeptVariable&) = delete;
    KeptVariable& operator=(const KeptVariable&) = delete;

private:
    const char* m_name;
    bool m_had;
    std::string m_value;
};

// Puts a program's saved data and cache in the given folders
// (WICK_DATA_DIR, WICK_CACHE_DIR) while it lives.
class KeptDataFolders {
public:
    KeptDataFolders(const std::string& data, const std::string& cache) {
        setenv("WICK_DATA_DIR", data.c_str(), 1);
        setenv("WICK_CACHE_DIR", cache.c_str(), 1);
    }

private:
    KeptVariable m_data{"WICK_DATA_DIR"};
    KeptVariable m_cache{"WICK_CACHE_DIR"};
};
