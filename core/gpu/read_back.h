#pragma once
// Read-back of textures of one size and format through one buffer: the copies are recorded into
// an encoder the caller submits with its own work, and one mapping gives every picture.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "gpu/transfer.h"

namespace tandra::gpu {

// The bytes a read-back of `count` pictures of width x height takes, each row padded to the
// copy's alignment; none when that passes 64 bits or a padded row passes 32 bits.
std::optional<uint64_t> read_back_bytes(uint32_t width, uint32_t height, uint32_t bytes_per_pixel,
                                        size_t count);

class TextureReadBack {
  public:
    // Room for `count` textures of width x height in `format`; fails with "<label>: ..." when
    // there is nothing to read, the format is not one the core reads or the buffer would be too
    // large.
    static Result<TextureReadBack> make(Device& device, std::string_view label, uint32_t width,
                                        uint32_t height, uint32_t format, size_t count);

    // Records the copy of `texture` (of this size and format) into place `index`.
    void record_copy(Device& device, WGPUCommandEncoder encoder, WGPUTexture texture,
                     size_t index) const;

    // Once the copies were submitted: waits for the mapping and gives the pictures in place
    // order, the copy's row padding taken out.
    Result<std::vector<Picture>> read(Device& device) const;

  private:
    TextureReadBack() = default;

    std::string label_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t bytes_per_pixel_ = 0;
    size_t count_ = 0;
    uint64_t padded_row_ = 0;
    uint64_t span_ = 0;  // bytes between two places
    Owned<WGPUBuffer> buffer_;
};

}  // namespace tandra::gpu
