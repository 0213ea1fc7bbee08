#include "chat/web/open_in_browser.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tandra::chat {
namespace {

std::unexpected<Error> failed(int error) {
    return fail(std::string("Couldn't open your browser: ") + std::strerror(error));
}

}  // namespace

Result<void> open_in_browser(std::string_view address) {
    if (!address.starts_with("https://") && !address.starts_with("http://")) {
        return fail("Couldn't open your browser: that isn't a web address");
    }
    const std::string copy(address);
    char program[] = "xdg-open";
    char* const argv[] = {program, const_cast<char*>(copy.c_str()), nullptr};
    // The opener runs in a grandchild that nobody waits for; the child ends at once and is
    // collected here, so no child of the studio is left behind. A failed exec reports its errno
    // through a pipe that a successful one closes.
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
            execvp(program, argv);
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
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

std::expected<void, std::string> open_in_browser_text(const std::string& address) {
    if (Result<void> opened = open_in_browser(address); !opened) {
        return std::unexpected(std::move(opened.error().message));
    }
    return {};
}

}  // namespace tandra::chat
