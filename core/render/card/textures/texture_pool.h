#pragma once
// Scratch textures that conversion passes draw into every frame, kept and handed out again
// instead of made per frame. A texture handed out since the last submission is never handed out
// twice, so two passes of one frame never share a target.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gpu/device.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/gpu_picture.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {

class TexturePool {
  public:
    static constexpr size_t capacity = 24;
    static constexpr uint64_t max_age = 600;  // submissions

    // A texture of the asked size, format and usage (layers, mips and samples are always one).
    // `submissions` is the renderer's count of submissions. When the checked maker gives none,
    // `drop_caches_requested` is set and the device is asked directly; no picture only when the
    // card refuses that too.
    GpuPicture take(gpu::Device& device, GpuHealth& health, const TextureLimits& limits,
                    const TextureSpec& spec, uint64_t submissions, bool& drop_caches_requested);

    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        uint64_t last_used = 0;
        GpuPicture picture;
    };
    std::vector<Entry> entries_;
};

}  // namespace tandra::render
