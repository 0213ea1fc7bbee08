#include "render/passes/shader_check/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace tandra::render {
namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

std::string too_large(size_t limit) {
    return fmt::format("it's larger than {} bytes", limit);
}

}  // namespace

Result<std::string> read_small_regular_file(const std::string& path, size_t limit) {
    const Fd file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) {
        return fail(std::strerror(errno));
    }
    struct stat info {};
    if (fstat(file.fd, &info) != 0) {
        return fail(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail("it isn't a regular file");
    }
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        return fail(too_large(limit));
    }
    // One byte more than the limit is asked for: a file that grew meanwhile is refused.
    std::string bytes(limit + 1, '\0');
    size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = read(file.fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return fail(std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        have += static_cast<size_t>(n);
    }
    if (have > limit) {
        return fail(too_large(limit));
    }
    bytes.resize(have);
    return bytes;
}

}  // namespace tandra::render
