#pragma once

#include <string>
#include <vector>

// Opens web links for the platform side. Every request is logged
// ("open URL %s"). Only plain web addresses are opened: http or https (the
// scheme in any case), a host, no spaces or control characters, at most 2048
// bytes; anything else opens nothing. A link is opened only when the run
// allows it (setting WICK_OPEN_URLS: "on" or "off"; off unless the
// application turns it on for a window run), by spawning `xdg-open` with the
// URL as its one argument, never through a shell; the child is reaped.
class HostURLOpener {
public:
    // The URL is a web address this opener accepts.
    static bool isAcceptable(const std::string& url);
    // True when the URL was accepted and handed to `xdg-open`.
    static bool open(const std::string& url);
    // Whether links are opened at all; from WICK_OPEN_URLS unless set here.
    static bool isOpeningAllowed();
    static void setOpeningAllowed(bool allowed);

    // Every URL asked for since the last clear, accepted or not, in order:
    // what the player's taps asked the platform to open (tests read it).
    static const std::vector<std::string>& requests();
    static void clearRequests();

private:
    // Hands an accepted address to the system's opener, started without a
    // shell; false (the reason logged) when it cannot be started. On Linux
    // xdg-open (HostURLLaunch.cpp), on Windows the shell's own
    // (app/host/windows).
    static bool launch(const std::string& url);
};
