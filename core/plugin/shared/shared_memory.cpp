#include "plugin/shared/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

namespace tandra::plugin {

namespace {

std::unexpected<Error> system_error(std::string_view what) {
    return fail(fmt::format("{}: {}", what, std::strerror(errno)));
}

}  // namespace

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

SharedMemory::~SharedMemory() {
    reset();
}

void SharedMemory::reset() {
    if (data_) {
        munmap(data_, size_);
        data_ = nullptr;
    }
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    size_ = 0;
}

Result<SharedMemory> map_shared_memory(int fd, size_t size) {
    SharedMemory memory;
    memory.fd_ = fd;
    if (size == 0) {
        return fail("empty shared memory");
    }
    // A mapping past the file's end faults (SIGBUS) on its first read: the file must hold it all.
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return system_error("can't look at shared memory");
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) < size) {
        return fail(fmt::format("the shared memory holds {} bytes, fewer than the {} it should",
                                static_cast<long long>(info.st_size), size));
    }
    // The size checked above holds only while nobody can shrink the file: a block its maker could
    // still cut short is refused, however large it is now.
    const int seals = fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & F_SEAL_SHRINK) == 0) {
        return fail("the shared memory isn't sealed at its size");
    }
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        return system_error("can't map shared memory");
    }
    memory.data_ = static_cast<uint8_t*>(data);
    memory.size_ = size;
    return memory;
}

Result<SharedMemory> make_shared_memory(size_t size) {
    if (size == 0) {
        return fail("empty shared memory");
    }
    int fd = memfd_create("tandra-frames", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        return system_error("can't make shared memory");
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        auto error = system_error("can't size shared memory");
        close(fd);
        return error;
    }
    // Its size is fixed: no process it is passed to can shrink it under this mapping (which
    // would fault here), grow it, or seal it further.
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        auto error = system_error("can't seal shared memory");
        close(fd);
        return error;
    }
    return map_shared_memory(fd, size);
}

Result<UniqueFd> duplicate_descriptor(int fd) {
    UniqueFd copy(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy) {
        return system_error("can't duplicate the shared memory's descriptor");
    }
    return copy;
}

}  // namespace tandra::plugin
