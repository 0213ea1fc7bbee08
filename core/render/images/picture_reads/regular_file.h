#pragma once
// A picture file a collection names, opened once without blocking and kept only when it is a
// regular file: a FIFO or a device named as a picture must not stall a reader for ever. The
// decoders then read the very file opened, through /proc/self/fd, so a name swapped for a FIFO
// after the check cannot make them wait either.

#include <optional>
#include <string>

#include "base/error.h"

namespace tandra::render {

class RegularFile {
  public:
    // None when the path cannot be opened or names anything but a regular file.
    static std::optional<RegularFile> open(const std::string& path);
    // The same, saying why not: the system's text when it can't be opened, "it is a pipe or a
    // device, not a file" for anything but a regular file.
    static Result<RegularFile> open_or_why(const std::string& path);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;
    ~RegularFile();

    // The name the decoders open: this process's own descriptor of the checked file.
    const std::string& path() const { return path_; }
    int descriptor() const { return fd_; }

  private:
    explicit RegularFile(int fd);
    int fd_ = -1;
    std::string path_;
};

}  // namespace tandra::render
