#pragma once
// Idle staging buffers kept for the next read-back of the same size, so a steady stream of
// frames makes no new buffers after the first few. At most 16 are kept; a buffer is reused only
// for exactly its size, the most recently returned first.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "gpu/binding_abi.h"
#include "gpu/owned.h"

namespace tandra::render {

inline constexpr size_t spare_staging_limit = 16;
inline constexpr std::string_view staging_label = "readback";

struct SpareStaging {
    std::shared_ptr<gpu::Owned<WGPUBuffer>> buffer;
    uint64_t size = 0;
    uint32_t usage = 0;
    uint32_t extra = 0;  // what the submitter keeps with the buffer and gets back with it
};

// Oldest first.
struct StagingSpares {
    std::deque<SpareStaging> entries;
};

// A 17th spare releases the oldest.
void give_back_spare(StagingSpares& spares, SpareStaging entry);
std::optional<SpareStaging> take_spare(StagingSpares& spares, uint64_t size);

// Rows of width x bytes per pixel padded to the card's 256-byte copy alignment; none when the
// sizes do not fit 32-bit rows or a 64-bit total.
struct StagingSize {
    uint32_t packed_row = 0;
    uint32_t padded_row = 0;
    uint64_t bytes = 0;  // height x padded row

    friend bool operator==(const StagingSize&, const StagingSize&) = default;
};
std::optional<StagingSize> staging_size(uint32_t width, uint32_t height, uint32_t bytes_per_pixel);

}  // namespace tandra::render
