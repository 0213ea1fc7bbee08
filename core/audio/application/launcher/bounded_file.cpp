#include "audio/application/launcher/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tandra::audio {

std::optional<std::string> read_bounded_file(const std::string& path, std::size_t limit) {
    // Non-blocking, so that opening a FIFO never waits for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<unsigned long long>(info.st_size) <= limit) {
        std::string bytes;
        bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t have = 0;
        bool failed = false;
        // One byte more than fstat told is asked for: a file that grew meanwhile is refused (and
        // read again at the next change).
        while (have < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + have, bytes.size() - have);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0) {
                break;
            }
            have += static_cast<std::size_t>(n);
        }
        if (!failed && have < bytes.size()) {
            bytes.resize(have);
            text = std::move(bytes);
        }
    }
    close(fd);
    return text;
}

}  // namespace tandra::audio
