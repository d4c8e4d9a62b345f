#include "app/host/HostURLOpener.h"

bool HostURLOpener::isAcceptable(const std::string& url) {
    return false;
}

bool HostURLOpener::open(const std::string& url) {
    return false;
}

bool HostURLOpener::isOpeningAllowed() {
    return false;
}

void HostURLOpener::setOpeningAllowed(bool allowed) {}
