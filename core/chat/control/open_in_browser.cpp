#include "chat/control/open_in_browser.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tandra::chat {

Result<void> open_in_browser(std::string_view address) {
    if (!address.starts_with("https://") && !address.starts_with("http://")) {
        return fail("Couldn't open your browser: that isn't a web address");
    }
    const std::string copy(address);
    char program[] = "xdg-open";
    char* const argv[] = {program, const_cast<char*>(copy.c_str()), nullptr};
    // The opener runs in a grandchild that nobody waits for; the child ends at once and is
    // collected here, so no child of the studio is left behind.
    const pid_t child = fork();
    if (child < 0) {
        return fail(std::string("Couldn't open your browser: ") + std::strerror(errno));
    }
    if (child == 0) {
        if (fork() == 0) {
            execvp(program, argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return {};
}

}  // namespace tandra::chat
