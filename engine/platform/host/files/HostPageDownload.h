#pragma once

#include <cstddef>
#include <string>

namespace wick {

// Bytes the program made, handed to the user as a file to keep where the
// program runs in a page: the browser's download, which saves it where the
// user says (its downloads folder). A page has no file system of the
// user's own to write to, and the name given is only the name the browser
// suggests: no path reaches the file system. Each backend links its own
// answer (the desktop's here: no page, a program writes its files itself;
// a browser's in platform/web/). Main thread only.
class HostPageDownload {
public:
    // The longest name a download is given, in bytes.
    static const size_t kLongestName = 120;

    // Whether the program runs in a page that can hand a download over.
    static bool available();
    // Hands size bytes to the browser as one download named fileName(name,
    // fallback), of the media type type ("application/json"). The bytes
    // are copied: the caller's may go at once. False where there is no
    // page, or when the browser refused (the page says why in its console).
    static bool offer(const std::string& name, const std::string& fallback, const void* bytes, size_t size,
                      const char* type);
    // The name a download takes: the last part of asked (after its last
    // '/' or '\'), with each byte no file system takes in a name (control
    // bytes, DEL, ':', '*', '?', '"', '<', '>', '|') made '_', cut before
    // a character to kLongestName bytes; fallback when nothing is left or
    // it is "." or "..".
    static std::string fileName(const std::string& asked, const std::string& fallback);
};

}  // namespace wick
