// The download's name, alike on every system: the browser suggests it
// where the user saves the file, so it is a file's name and nothing more.
#include "engine/platform/host/files/HostPageDownload.h"

#include <cstring>

namespace wick {

std::string HostPageDownload::fileName(const std::string& asked, const std::string& fallback) {
    const size_t slash = asked.find_last_of("/\\");
    std::string name = slash == std::string::npos ? asked : asked.substr(slash + 1);
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || std::strchr(":*?\"<>|", c) != nullptr) {
            c = '_';
        }
    }
    if (name.size() > kLongestName) {
        size_t cut = kLongestName;
        // Not inside a character: back to the start of the one the cut falls in.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    if (name.empty() || name == "." || name == "..") {
        return fallback;
    }
    return name;
}

}  // namespace wick
