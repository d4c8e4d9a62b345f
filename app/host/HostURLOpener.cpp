/*
 * Decides whether a requested link may be opened, then hands it to the platform's launcher. open()
 * logs and records the request first, then checks the address and after that the run's permission,
 * so refused links show up in the request list too. The permission and the list are shared by the
 * whole process.
 */
#include "app/host/HostURLOpener.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/WKLog.h"

namespace {

const size_t kMaxURLLength = 2048;

// -1: follow the setting; 0 or 1: set by the application.
int s_allowed = -1;

// Built on first use, so a request made during static initialisation also finds a list.
std::vector<std::string>& requestList() {
    static std::vector<std::string> s_requests;
    return s_requests;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

}  // namespace

bool HostURLOpener::isAcceptable(const std::string& url) {
    if (url.empty() || url.size() > kMaxURLLength) {
        return false;
    }
    // As unsigned char, bytes from 0x80 up pass; as signed values they would be negative and fail
    // the first test.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    size_t hostStart;
    if (startsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else if (startsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // The host is what follows any user part and precedes any port.
    size_t at = authority.rfind('@');
    // For "user@host:80" this leaves "host:80", and the colon cut below gives "host". "user@:80"
    // ends up empty and is refused.
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    size_t colon = host.find(':');
    if (colon != std::string::npos) {
        host.resize(colon);
    }
    return !host.empty();
}

bool HostURLOpener::isOpeningAllowed() {
    // A value set by the application wins over the environment, and no call here returns it to -1.
    if (s_allowed >= 0) {
        return s_allowed == 1;
    }
    const char* setting = std::getenv("WICK_OPEN_URLS");
    return setting && std::strcmp(setting, "on") == 0;
}

void HostURLOpener::setOpeningAllowed(bool allowed) {
    s_allowed = allowed ? 1 : 0;
}

const std::vector<std::string>& HostURLOpener::requests() {
    return requestList();
}

void HostURLOpener::clearRequests() {
    requestList().clear();
}

bool HostURLOpener::open(const std::string& url) {
    wick::WKLog("open URL %s", url.c_str());
    requestList().push_back(url);
    if (!isAcceptable(url)) {
        wick::WKLog("not a web address this game opens; nothing opened");
        return false;
    }
    if (!isOpeningAllowed()) {
        wick::WKLog("opening links is off in this run (WICK_OPEN_URLS); nothing opened");
        return false;
    }
    return launch(url);
}
