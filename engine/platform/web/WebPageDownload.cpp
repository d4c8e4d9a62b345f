#include <emscripten.h>

#include "engine/platform/host/files/HostPageDownload.h"

// The bytes become a Blob (copied out of the module's memory, which may
// grow or be shared between threads), and a link to it with the download
// attribute is clicked: the browser saves it under the suggested name as
// it saves any download. The Blob's address is let go a minute later; the
// browser has read the bytes by then.
// clang-format off
EM_JS(int, wick_web_offer_download, (const char* name, const unsigned char* bytes, int size, const char* type), {
    try {
        var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], { type: UTF8ToString(type) });
        var url = URL.createObjectURL(blob);
        var link = document.createElement("a");
        link.href = url;
        link.download = UTF8ToString(name);
        link.style.display = "none";
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
        return 1;
    } catch (error) {
        console.log("download: the browser refused " + JSON.stringify(UTF8ToString(name)) + " (" + error + ")");
        return 0;
    }
});
// clang-format on

namespace wick {

bool HostPageDownload::available() { return true; }

bool HostPageDownload::offer(const std::string& name, const std::string& fallback, const void* bytes, size_t size,
                             const char* type) {
    // The module's memory is at most 4 GB: a size past an int is none of its own.
    if (size > 0x7fffffffu) {
        return false;
    }
    return wick_web_offer_download(fileName(name, fallback).c_str(), static_cast<const unsigned char*>(bytes),
                                   static_cast<int>(size), type) != 0;
}

}  // namespace wick
