#include "base/file_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tandra {

std::optional<std::string> read_file_text(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    char block[16384];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got > 0) {
            text.append(block, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        ::close(fd);
        if (got < 0) {
            return std::nullopt;
        }
        return text;
    }
}

}  // namespace tandra
