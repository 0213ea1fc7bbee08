#include "chat/youtube/live/open_in_browser.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tandra::chat {
namespace {

std::unexpected<std::string> failed(int error) {
    return std::unexpected("Couldn't open your browser: " + std::string(std::strerror(error)));
}

}  // namespace

std::expected<void, std::string> open_in_browser(const std::string& address) {
    // The opener runs as a grandchild, so nothing is left for this process to reap; a failed
    // exec reports its errno through a pipe that a successful one closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return failed(errno);
    }
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return failed(error);
    }
    if (child == 0) {
        close(report[0]);
        if (fork() == 0) {
            setsid();
            const char* arguments[] = {"xdg-open", address.c_str(), nullptr};
            execvp("xdg-open", const_cast<char* const*>(arguments));
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        return failed(error);
    }
    return {};
}

}  // namespace tandra::chat
