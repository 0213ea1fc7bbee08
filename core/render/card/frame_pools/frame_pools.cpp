#include "render/card/frame_pools/frame_pools.h"

#include <algorithm>

#include <fmt/format.h>

#include "gpu/transfer.h"

namespace tandra::render {

Result<std::shared_ptr<const PresentedFrame>> presented_frame_ring_next(gpu::Device& device,
                                                                        PresentedFrameRing& ring,
                                                                        uint32_t width,
                                                                        uint32_t height) {
    const uint32_t w = std::max(width, 1u), h = std::max(height, 1u);
    const bool fits = !ring.textures.empty() && ring.textures.front()->description.width == w &&
                      ring.textures.front()->description.height == h;
    if (!fits) {
        ring.textures.clear();
        for (PresentedFrame& made :
             TRY(presented_frame_textures(device, w, h, presented_ring_length))) {
            ring.textures.push_back(std::make_shared<const PresentedFrame>(std::move(made)));
        }
        ring.index = 0;
    }
    ring.index = static_cast<uint32_t>((ring.index + 1) % ring.textures.size());
    return ring.textures[ring.index];
}

Result<std::vector<SpareStaging>> readback_buffers_for(
    gpu::Device& device, StagingSpares& pool, std::span<const ReadbackBufferAsk> requests) {
    std::vector<SpareStaging> buffers;
    buffers.reserve(requests.size());
    for (const ReadbackBufferAsk& request : requests) {
        const auto size = staging_size(request.width, request.height, request.bytes_per_pixel);
        if (!size) {
            return fail(fmt::format("a read-back of {} x {} at {} bytes a pixel is too large",
                                    request.width, request.height, request.bytes_per_pixel));
        }
        if (auto spare = take_spare(pool, size->bytes)) {
            buffers.push_back(std::move(*spare));
            continue;
        }
        constexpr WGPUFlags usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
        auto buffer = TRY(gpu::create_buffer(device, staging_label, size->bytes, usage));
        buffers.push_back(SpareStaging{std::make_shared<gpu::Owned<WGPUBuffer>>(std::move(buffer)),
                                       size->bytes, static_cast<uint32_t>(usage), 0});
    }
    return buffers;
}

}  // namespace tandra::render
