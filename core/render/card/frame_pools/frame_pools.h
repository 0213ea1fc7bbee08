#pragma once
// The ring of three textures a finished frame is copied into before a window samples it, made
// again when the frame's size changes, and the read-back buffers a frame is copied into for its
// readers: the newest free buffer of exactly the size, else a new one.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"
#include "gpu/device.h"
#include "render/card/readback/staging_spares.h"
#include "render/common/conversions/presented_frames.h"

namespace tandra::render {

inline constexpr size_t presented_ring_length = 3;

struct PresentedFrameRing {
    std::vector<std::shared_ptr<const PresentedFrame>> textures;
    uint32_t index = 0;
};

// The next texture of the ring; the ring is made again (three new textures) when it is empty or
// its textures are not of the asked size. A side of 0 is asked as 1, so a 0 x 0 frame keeps
// its 1 x 1 ring.
Result<std::shared_ptr<const PresentedFrame>> presented_frame_ring_next(gpu::Device& device,
                                                                        PresentedFrameRing& ring,
                                                                        uint32_t width,
                                                                        uint32_t height);

struct ReadbackBufferAsk {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes_per_pixel = 4;
};

// One buffer per request, in order, of height x the row padded to 256 bytes: taken from the pool
// (newest first, exactly that size) or made ("readback", mapped for reading, copied into).
// The caller gives them back to the pool once read. Sizes past 32-bit rows or a 64-bit total
// are refused.
Result<std::vector<SpareStaging>> readback_buffers_for(gpu::Device& device, StagingSpares& pool,
                                                       std::span<const ReadbackBufferAsk> requests);

}  // namespace tandra::render
