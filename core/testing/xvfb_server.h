#pragma once
// An X server for tests that need a real display: Xvfb on a display number it picks itself
// (-displayfd), so no other server is taken for ours, taken as started once it says it accepts
// connections (within the hang limit), and ended with the object. A test that needs it fails,
// never skips, when it did not start.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "testing/poll_until.h"

namespace tandra::testing {

class XvfbServer {
  public:
    // `screen` is Xvfb's "-screen 0" value: width x height x depth.
    explicit XvfbServer(const char* screen = "1600x1000x24") {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen,
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        const std::string number = display_number(ready[0]);
        close(ready[0]);
        if (!number.empty()) {
            name_ = ":" + number;
        }
    }
    // A server that does not end on SIGTERM within a while (seen under load) is killed: a test
    // program must never hang at its end waiting for its display.
    ~XvfbServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            if (!poll_until([&] { return waitpid(pid_, nullptr, WNOHANG) != 0; },
                            std::chrono::seconds(10))) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return name_; }

    // What a test that needs the server says when it did not start.
    static std::string missing() { return "Xvfb did not start (is the xvfb package installed?)"; }

  private:
    // What Xvfb writes on `fd`: its display number and a line feed once it takes clients. Empty
    // when it ended first (EOF) or said nothing within the hang limit; the destructor then ends
    // a server that hangs.
    static std::string display_number(int fd) {
        const auto deadline = std::chrono::steady_clock::now() + hang_limit;
        std::string number;
        while (true) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return {};
            }
            pollfd readable{fd, POLLIN, 0};
            const int ready = poll(&readable, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            char c = 0;
            if (ready <= 0 || read(fd, &c, 1) != 1) {
                return {};
            }
            if (c == '\n') {
                return number;
            }
            number += c;
        }
    }

    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace tandra::testing
