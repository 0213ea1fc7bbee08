#pragma once
// A helper program started with its three standard streams on pipes. Every descriptor the core
// makes is close-on-exec and the child closes everything above standard error before it starts,
// so a second child never holds the first one's pipes open. Signals go through a pidfd, which
// can never reach another process that was later given the same process id.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tandra {

// A move-only owner of one file descriptor.
class OwnedFd {
  public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~OwnedFd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset();

  private:
    int fd_ = -1;
};

struct ChildProcess {
    pid_t pid = -1;
    OwnedFd pidfd;
    OwnedFd stdin_write;
    OwnedFd stdout_read;
    OwnedFd stderr_read;
    std::optional<int> exit_code;  // once reaped: the exit code, or minus the signal number
};

// Starts `path` with `args` (without the program name). The error text is the system's.
Result<ChildProcess> spawn_with_pipes(const std::string& path,
                                      const std::vector<std::string>& args);

// SIGKILL through the pidfd; nothing reaches another process once the child was reaped.
void terminate_child(const ChildProcess& child);

// A second pidfd of the child (close-on-exec), for a thread that may end the child on its own
// while the owner waits for it or reaps it.
Result<OwnedFd> duplicate_pidfd(const ChildProcess& child);

// SIGKILL through `pidfd`; harmless (and reaching no other process) once the child was reaped.
void kill_through_pidfd(const OwnedFd& pidfd);

// True once the child has ended (it may not be reaped yet).
bool child_has_exited(const ChildProcess& child);

// Waits for the child to end and reaps it; gives its exit code or minus its signal number.
std::optional<int> wait_child(ChildProcess& child);

}  // namespace tandra
