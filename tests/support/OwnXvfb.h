#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/ChildSignals.h"

namespace wktest {

// An X server of the test's own (Xvfb), so a test may stop it (SIGSTOP)
// without holding up the other tests' windows. Xvfb picks a free display
// and names it on a pipe (-displayfd); display() is ":N", or "" when no
// server came up (whyNot says why). Ended with the object.
class OwnXvfb {
public:
    OwnXvfb() {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
            m_whyNot = "no Xvfb";
            return;
        }
        int named[2];
        if (pipe(named) != 0) {
            m_whyNot = "no pipe";
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(named[0]);
            defaultQuitSignals();
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            const std::string fd = std::to_string(named[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x400x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(named[1]);
        // The bound only keeps a server that never starts from hanging the
        // test: it names its display within a second or two.
        std::string number;
        struct pollfd wait = {named[0], POLLIN, 0};
        while (poll(&wait, 1, 60 * 1000) > 0) {
            char c = 0;
            if (read(named[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        close(named[0]);
        if (number.empty()) {
            m_whyNot = "Xvfb named no display";
            return;
        }
        m_display = ":" + number;
    }
    ~OwnXvfb() {
        if (m_pid > 0) {
            kill(m_pid, SIGCONT);
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    const std::string& display() const { return m_display; }
    const std::string& whyNot() const { return m_whyNot; }
    // The server stops answering (SIGSTOP), and answers again (SIGCONT).
    bool stop() { return m_pid > 0 && kill(m_pid, SIGSTOP) == 0; }
    bool resume() { return m_pid > 0 && kill(m_pid, SIGCONT) == 0; }

private:
    OwnXvfb(const OwnXvfb&) = delete;
    OwnXvfb& operator=(const OwnXvfb&) = delete;

    pid_t m_pid = -1;
    std::string m_display;
    std::string m_whyNot;
};

}  // namespace wktest
