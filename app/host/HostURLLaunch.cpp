// Opening a link on Linux: xdg-open, the desktop's opener.
#include "app/host/HostURLOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/base/WKLog.h"

extern char** environ;

bool HostURLOpener::launch(const std::string& url) {
    // The URL is the one argument of xdg-open, found on PATH and started
    // directly: no shell ever reads the URL's text.
    std::string program = "xdg-open";
    char* argv[] = {&program[0], const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        wick::WKLog("could not start xdg-open: %s", std::strerror(rc));
        return false;
    }
    // Reaped off the main thread: xdg-open may wait for the browser.
    std::thread([pid]() {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            wick::WKLog("xdg-open did not open the link (status %d)", status);
        }
    }).detach();
    return true;
}
