#include "engine/platform/host/files/HostPageDownload.h"

namespace wick {

// On the desktop there is no page: a program writes its files where its
// user's command line says (--trace FILE).
bool HostPageDownload::available() { return false; }

bool HostPageDownload::offer(const std::string&, const std::string&, const void*, size_t, const char*) {
    return false;
}

}  // namespace wick
