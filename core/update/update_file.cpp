#include "update/update_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/unicode.h"

namespace tandra::update {
namespace {

class UpdateFileCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "update file"; }
    std::string message(int) const override { return "no folder"; }
};

const UpdateFileCategory& update_file_category() {
    static const UpdateFileCategory category;
    return category;
}

std::error_code last_error() {
    return std::error_code(errno, std::generic_category());
}

// Closes the descriptor once, whatever way the save leaves.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // The close's own error: a write the system only reports here is a failed save too.
    std::expected<void, std::error_code> close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            return std::unexpected(last_error());
        }
        return {};
    }

  private:
    int fd_ = -1;
};

std::expected<void, std::error_code> write_all(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(last_error());
        }
        done += static_cast<size_t>(wrote);
    }
    return {};
}

}  // namespace

std::error_code no_folder_error() {
    return std::error_code(1, update_file_category());
}

std::filesystem::path update_temporary_path(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        return {};
    }
    std::string name = target.filename().string();
    if (name.empty() || !is_valid_utf8(name)) {
        name = "app";
    }
    return folder / ("." + name + ".tandra-update");
}

std::expected<void, std::error_code> save_update_file(std::span<const uint8_t> bytes,
                                                      const std::filesystem::path& target) {
    const std::filesystem::path temporary = update_temporary_path(target);
    if (temporary.empty()) {
        return std::unexpected(no_folder_error());
    }
    {
        Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (file.get() < 0) {
            return std::unexpected(last_error());
        }
        if (auto wrote = write_all(file.get(), bytes); !wrote) {
            return wrote;
        }
        if (::fsync(file.get()) != 0) {
            return std::unexpected(last_error());
        }
        if (auto closed = file.close(); !closed) {
            return closed;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, target, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return std::unexpected(renamed);
    }
    return {};
}

std::expected<void, std::error_code> replace_file_via_copy(const std::filesystem::path& source,
                                                           const std::filesystem::path& target) {
    const std::filesystem::path temporary = update_temporary_path(target);
    if (temporary.empty()) {
        return std::unexpected(no_folder_error());
    }
    mode_t mode = 0755;
    if (struct stat facts {}; ::stat(target.c_str(), &facts) == 0) {
        mode = facts.st_mode & 07777;
    }
    {
        Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
        if (in.get() < 0) {
            return std::unexpected(last_error());
        }
        Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
        if (out.get() < 0) {
            return std::unexpected(last_error());
        }
        if (::fchmod(out.get(), mode) != 0) {
            return std::unexpected(last_error());
        }
        std::vector<uint8_t> chunk(65536);
        while (true) {
            const ssize_t n = ::read(in.get(), chunk.data(), chunk.size());
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return std::unexpected(last_error());
            }
            if (n == 0) {
                break;
            }
            if (auto wrote = write_all(out.get(), std::span(chunk.data(), static_cast<size_t>(n)));
                !wrote) {
                return wrote;
            }
        }
        if (::fsync(out.get()) != 0) {
            return std::unexpected(last_error());
        }
        if (auto closed = out.close(); !closed) {
            return closed;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, target, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return std::unexpected(renamed);
    }
    return {};
}

}  // namespace tandra::update
