#include "render/card/textures/texture_pool.h"

#include <algorithm>

namespace tandra::render {

GpuPicture TexturePool::take(gpu::Device& device, GpuHealth& health, const TextureLimits& limits,
                             const TextureSpec& spec, uint64_t submissions,
                             bool& drop_caches_requested) {
    std::erase_if(entries_, [&](const Entry& e) { return e.last_used + max_age < submissions; });
    for (Entry& entry : entries_) {
        const TextureSpec& held = entry.picture->spec;
        if (held.width == spec.width && held.height == spec.height && held.format == spec.format &&
            held.usage == spec.usage && entry.last_used < submissions) {
            entry.last_used = submissions;
            return entry.picture;
        }
    }

    GpuPicture made = make_texture_with_limits(device, health, limits, spec);
    if (!made) {
        drop_caches_requested = true;
        auto direct = make_texture_directly(device, spec);
        if (!direct) {
            return nullptr;
        }
        made = std::move(*direct);
    }
    const TextureSpec& got = made->spec;
    if (got.width == spec.width && got.height == spec.height && got.layers == spec.layers) {
        if (entries_.size() >= capacity) {
            // The least recently used; among equals the earliest in the list.
            auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                           [](const Entry& a, const Entry& b) {
                                               return a.last_used < b.last_used;
                                           });
            entries_.erase(oldest);
        }
        entries_.push_back({submissions, made});
    }
    return made;
}

}  // namespace tandra::render
