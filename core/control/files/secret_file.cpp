#include "control/files/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>


namespace tandra::control {
namespace {

std::string system_error(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

std::expected<void, std::string> write_all(int fd, std::string_view bytes,
                                           const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return std::unexpected(system_error("can't write", path));
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

std::filesystem::path aside_path(const std::filesystem::path& file, int64_t unix_ms) {
    return file.parent_path() / (file.filename().string() + ".damaged-" + std::to_string(unix_ms));
}

}  // namespace

std::expected<void, std::string> make_private_folder(const std::filesystem::path& folder) {
    const std::filesystem::path absolute = std::filesystem::absolute(folder);
    std::filesystem::path walked;
    for (const std::filesystem::path& part : absolute) {
        walked /= part;
        if (::mkdir(walked.c_str(), 0700) != 0 && errno != EEXIST) {
            return std::unexpected(system_error("can't make the folder", walked));
        }
    }
    if (::chmod(absolute.c_str(), 0700) != 0) {
        return std::unexpected(system_error("can't make private the folder", absolute));
    }
    return {};
}

std::filesystem::path temporary_path_for(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary.replace_extension("tmp" + std::to_string(::getpid()));
    return temporary;
}

std::expected<void, std::string> write_file_atomically(const std::filesystem::path& target,
                                                       std::string_view bytes) {
    // A file named without a folder goes into the working folder, whose mode isn't ours.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    if (target.has_parent_path()) {
        if (auto made = make_private_folder(folder); !made) {
            return made;
        }
    }
    const std::filesystem::path temporary = temporary_path_for(target);
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        return std::unexpected(system_error("can't create", temporary));
    }
    // An existing temporary keeps its old mode through O_CREAT; this one is private whatever it
    // was before.
    if (::fchmod(file.get(), 0600) != 0) {
        return std::unexpected(system_error("can't make private", temporary));
    }
    if (auto written = write_all(file.get(), bytes, temporary); !written) {
        return written;
    }
    if (::fdatasync(file.get()) != 0) {
        return std::unexpected(system_error("can't flush", temporary));
    }
    if (::close(file.release()) != 0) {
        return std::unexpected(system_error("can't close", temporary));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return std::unexpected(system_error("can't replace", target));
    }
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0) {
        return std::unexpected(system_error("can't flush the folder", folder));
    }
    return {};
}

std::expected<std::string, FileReadError> read_whole_file(const std::filesystem::path& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return std::unexpected(FileReadError{errno == ENOENT, system_error("can't open", path)});
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::unexpected(FileReadError{false, system_error("can't read", path)});
        }
        if (got == 0) {
            return text;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

std::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& file,
                                                             int64_t unix_ms) {
    const std::filesystem::path aside = aside_path(file, unix_ms);
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        return std::unexpected(system_error("can't move aside", file));
    }
    return aside;
}

std::expected<std::filesystem::path, std::string> copy_aside(const std::filesystem::path& file,
                                                             int64_t unix_ms) {
    std::expected<std::string, FileReadError> text = read_whole_file(file);
    if (!text) {
        return std::unexpected(text.error().text);
    }
    const std::filesystem::path aside = aside_path(file, unix_ms);
    if (auto written = write_file_atomically(aside, *text); !written) {
        return std::unexpected(written.error());
    }
    return aside;
}

}  // namespace tandra::control
