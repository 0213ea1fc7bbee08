#pragma once
// A live source's picture on the card at the size and format it now needs, and the copy of a
// finished shared slot into it.

#include <cstdint>

#include "gpu/device.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/texture_maker.h"
#include "render/sources/live/live_record.h"

namespace tandra::render {

struct LivePictureContext {
    gpu::Device& device;
    GpuHealth& health;
    const TextureLimits& limits;
    WGPUBindGroupLayout picture_layout = nullptr;
    WGPUSampler picture_sampler = nullptr;
};

// A picture fed by video frames before, or of another size or format, is made anew. False when
// the card has no picture for it (the maker said why); the record keeps what it had.
bool ensure_live_picture(const LivePictureContext& context, LiveRecord& record, uint32_t width,
                         uint32_t height, uint32_t format);

// Copies the due slot once its producer has written it; the slot texture is kept until the card
// has done the copy.
void copy_slot_to_live(const LivePictureContext& context, LiveRecord& record);

}  // namespace tandra::render
