#include "render/plugin_frames/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

namespace tandra::render::plugin_frames {
namespace {

std::unexpected<Error> system_error(const char* call) {
    return fail(fmt::format("{}: {}", call, std::strerror(errno)));
}

}  // namespace

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : fd_(std::move(other.fd_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
    if (this != &other) {
        unmap();
        fd_ = std::move(other.fd_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

SharedMemory::~SharedMemory() {
    unmap();
}

void SharedMemory::unmap() {
    if (data_) {
        ::munmap(std::exchange(data_, nullptr), std::exchange(size_, 0));
    }
}

Result<SharedMemory> make_shared_memory(size_t size) {
    if (size == 0) {
        return fail("empty shared memory");
    }
    UniqueFd fd(::memfd_create("tandra-plugin-frames", MFD_CLOEXEC));
    if (!fd) {
        return system_error("memfd_create");
    }
    if (size > static_cast<size_t>(INT64_MAX) || ::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) {
        if (size > static_cast<size_t>(INT64_MAX)) {
            errno = EFBIG;
        }
        return system_error("ftruncate");
    }
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
    if (data == MAP_FAILED) {
        return system_error("mmap");
    }
    SharedMemory memory;
    memory.fd_ = std::move(fd);
    memory.data_ = static_cast<uint8_t*>(data);
    memory.size_ = size;
    return memory;
}

Result<UniqueFd> duplicate_descriptor(int fd) {
    UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy) {
        return system_error("fcntl(F_DUPFD_CLOEXEC)");
    }
    return copy;
}

}  // namespace tandra::render::plugin_frames
