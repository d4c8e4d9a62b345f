/*
 * Converts text with a pair of Windows calls each way: the first measures the result, the second
 * fills a string of that size. The path, environment and error helpers fetch or adjust text around
 * those conversions. No state is kept between calls, and a failed conversion comes back as an
 * empty string.
 */
#include "engine/platform/windows/text/WindowsText.h"

#include <windows.h>

#include <cstdlib>

namespace wick {

std::wstring WindowsText::wide(const std::string& utf8) {
    if (utf8.empty()) {
        return std::wstring();
    }
    // The explicit byte count keeps a terminator out of the length: the two bytes C3 A9 measure as
    // 1 unit. The flag makes malformed bytes fail with 0 instead of being replaced.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                           nullptr, 0);
    if (length <= 0) {
        return std::wstring();
    }
    std::wstring out(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), &out[0], length);
    return out;
}

bool WindowsText::wasUtf8(const std::string& utf8) {
    // Empty text is tested first because the call reports a zero-length input as a failure.
    return utf8.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                               static_cast<int>(utf8.size()), nullptr, 0) > 0;
}

std::string WindowsText::utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return std::string();
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    if (length <= 0) {
        return std::string();
    }
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], length, nullptr, nullptr);
    return out;
}

std::string WindowsText::enginePath(const std::wstring& windowsPath) {
    std::string path = utf8(windowsPath);
    // Bytewise replacement cannot split a character: every byte of a multi-byte UTF-8 sequence is
    // 0x80 or above.
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

std::string WindowsText::environment(const char* name) {
    const wchar_t* value = _wgetenv(wide(name).c_str());
    return value && *value ? utf8(value) : std::string();
}

std::string WindowsText::errorMessage(unsigned long error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores its own buffer's address in text, hence the cast;
    // LocalFree must release it.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length && text ? utf8(std::wstring(text, length)) : std::string();
    if (text) {
        LocalFree(text);
    }
    // System messages usually end in a full stop and line break: "Access is denied.\r\n" becomes
    // "Access is denied".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : message;
}

}  // namespace wick
