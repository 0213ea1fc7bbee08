#pragma once
// Anonymous shared memory for plug-in frames: a memory file (memfd) of a fixed size, mapped
// whole and read-write. The host maps the same file from a descriptor passed over its socket.

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/error.h"
#include "render/plugin_frames/unique_fd.h"

namespace tandra::render::plugin_frames {

class SharedMemory {
  public:
    SharedMemory() = default;
    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    ~SharedMemory();

    int fd() const { return fd_.get(); }
    size_t size() const { return size_; }
    std::span<uint8_t> bytes() const { return {data_, size_}; }

  private:
    friend Result<SharedMemory> make_shared_memory(size_t size);
    void unmap();

    UniqueFd fd_;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Fails with "empty shared memory" for size 0, else with the system call and the system's text
// ("memfd_create: ...", "ftruncate: ...", "mmap: ...").
Result<SharedMemory> make_shared_memory(size_t size);

// A second descriptor of the same file, closed on exec (not inherited by child programs).
Result<UniqueFd> duplicate_descriptor(int fd);

}  // namespace tandra::render::plugin_frames
