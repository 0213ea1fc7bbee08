#pragma once
// Shared memory for plug-in frames and sound rings on Linux: an anonymous memory file (memfd) mapped whole,
// whose descriptor travels to the plug-in host over a Unix socket.

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/error.h"
#include "plugin/shared/unique_fd.h"

namespace tandra::plugin {

class SharedMemory {
  public:
    SharedMemory() = default;
    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    // Unmaps and closes.
    ~SharedMemory();

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    std::span<uint8_t> bytes() const { return {data_, size_}; }
    // The descriptor to pass on; it stays owned here.
    int fd() const { return fd_; }

  private:
    friend Result<SharedMemory> make_shared_memory(size_t size);
    friend Result<SharedMemory> map_shared_memory(int fd, size_t size);
    void reset();

    int fd_ = -1;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// A new read-write mapping of `size` bytes, its file sealed at that size (no process it is
// passed to can shrink or grow it, or seal it further): "empty shared memory" for 0, else the
// system's error text when the file can't be made, sealed or mapped.
Result<SharedMemory> make_shared_memory(size_t size);

// Maps `size` bytes of a memory file received from elsewhere; takes the descriptor over (it is
// closed with the mapping, and at once on a failure). A file shorter than `size` is refused
// before it is mapped ("the shared memory holds N bytes, fewer than the M it should"), and so is
// one that is not sealed against shrinking ("the shared memory isn't sealed at its size"): its
// maker could cut it short under the mapping, and the next read of it would fault.
Result<SharedMemory> map_shared_memory(int fd, size_t size);

// A second descriptor of the same file, closed on exec (not inherited by child programs).
Result<UniqueFd> duplicate_descriptor(int fd);

}  // namespace tandra::plugin
