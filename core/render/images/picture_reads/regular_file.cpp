#include "render/images/picture_reads/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace tandra::render {

std::optional<RegularFile> RegularFile::open(const std::string& path) {
    Result<RegularFile> file = open_or_why(path);
    if (!file) {
        return std::nullopt;
    }
    return std::move(*file);
}

Result<RegularFile> RegularFile::open_or_why(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return fail(std::generic_category().message(errno));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return fail(std::generic_category().message(error));
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return fail("it is a pipe or a device, not a file");
    }
    return RegularFile(fd);
}

RegularFile::RegularFile(int fd) : fd_(fd), path_("/proc/self/fd/" + std::to_string(fd)) {}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

RegularFile::~RegularFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

}  // namespace tandra::render
