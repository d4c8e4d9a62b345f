// Opening a link on Windows: the shell opens the address with the user's
// browser (ShellExecuteW, the "open" verb), no command line ever reading it.
#include "app/host/HostURLOpener.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "engine/base/WKLog.h"

bool HostURLOpener::launch(const std::string& url) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, url.data(), static_cast<int>(url.size()),
                                           nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length <= 0 || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, url.data(), static_cast<int>(url.size()),
                                           &wide[0], length) != length) {
        wick::WKLog("could not open the link: it is not UTF-8 text");
        return false;
    }
    // Above 32: started (the documented test of ShellExecute's answer).
    const INT_PTR started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (started <= 32) {
        wick::WKLog("could not open the link (the shell's error %d)", static_cast<int>(started));
        return false;
    }
    return true;
}
