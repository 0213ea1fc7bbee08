#include "base/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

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

namespace {

namespace fs = std::filesystem;

std::string failed_step(std::string_view step, const fs::path& path, int error) {
    return std::string(step) + " \"" + path.string() + "\" failed: " + std::strerror(error);
}

// All of `bytes` in a new file at `path`, flushed to the disk before it is closed.
std::expected<void, std::string> write_whole_file(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(failed_step("Creating", path, errno));
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return std::unexpected(failed_step("Writing", path, error));
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(failed_step("Flushing", path, error));
    }
    if (::close(fd) != 0) {
        return std::unexpected(failed_step("Closing", path, errno));
    }
    return {};
}

}  // namespace

std::expected<void, std::string> save_file_atomically(const std::filesystem::path& path,
                                                      std::string_view bytes) {
    if (path.has_parent_path()) {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (error) {
            return std::unexpected(
                failed_step("Making the folder", path.parent_path(), error.value()));
        }
    }
    fs::path temporary = path;
    temporary += ".tmp";
    if (auto written = write_whole_file(temporary, bytes); !written) {
        return written;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return std::unexpected(failed_step("Renaming", temporary, errno));
    }
    return {};
}

std::expected<std::string, RegularFileError> read_regular_file(const std::filesystem::path& path,
                                                                uintmax_t most_bytes) {
    const auto failed = [](RegularFileError::Kind kind, int error = 0) {
        return std::unexpected(RegularFileError{
            kind, error != 0 ? std::generic_category().message(error) : std::string()});
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return failed(RegularFileError::Kind::system, errno);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return failed(RegularFileError::Kind::system, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return failed(RegularFileError::Kind::not_regular);
    }
    if (static_cast<uintmax_t>(info.st_size) > most_bytes) {
        return failed(RegularFileError::Kind::too_large);
    }
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failed(RegularFileError::Kind::system, errno);
        }
        if (got == 0) {
            break;
        }
        if (text.size() + static_cast<size_t>(got) > most_bytes) {
            return failed(RegularFileError::Kind::too_large);
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

}  // namespace tandra
