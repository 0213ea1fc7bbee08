#include "import-touchportal/page_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tandra::touchportal {

std::expected<std::string, std::string> read_page_file(const std::filesystem::path& path) {
    const auto failed = [&](std::string_view why) {
        return std::unexpected("can't read " + path.string() + ": " + std::string(why));
    };
    // Opened without waiting, so a pipe named by the path is refused instead of blocking.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return failed(std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return failed(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return failed("it isn't a regular file");
    }
    if (uintmax_t(info.st_size) > largest_page_file) {
        return failed("it's larger than 64 MiB");
    }
    std::string text(size_t(info.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failed(std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        done += size_t(got);
    }
    text.resize(done);
    return text;
}

}  // namespace tandra::touchportal
