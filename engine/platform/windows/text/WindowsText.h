#pragma once

#include <string>

namespace wick {

// The engine's strings are UTF-8 and its paths use '/'; Windows' own calls
// (the wide ones) take UTF-16. Every Windows service crosses here, so that a
// name in any script reaches the file system as it is, whatever the
// process's code page.
class WindowsText {
public:
    // UTF-16 from UTF-8; "" for "" or bytes that are not UTF-8 (a caller
    // that must tell the two apart checks wasUtf8).
    static std::wstring wide(const std::string& utf8);
    static bool wasUtf8(const std::string& utf8);
    // UTF-8 from UTF-16 (unpaired surrogates become U+FFFD).
    static std::string utf8(const std::wstring& wide);
    // A path as Windows gives it (backslashes) as the engine keeps it ('/').
    static std::string enginePath(const std::wstring& windowsPath);
    // The environment variable's value in UTF-8; "" when unset or empty.
    static std::string environment(const char* name);
    // Windows' message for an error code (GetLastError), one line, UTF-8.
    static std::string errorMessage(unsigned long error);
};

}  // namespace wick
