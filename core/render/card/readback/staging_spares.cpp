#include "render/card/readback/staging_spares.h"

#include <limits>

#include "gpu/checked.h"

namespace tandra::render {

void give_back_spare(StagingSpares& spares, SpareStaging entry) {
    spares.entries.push_back(std::move(entry));
    while (spares.entries.size() > spare_staging_limit) {
        spares.entries.pop_front();
    }
}

std::optional<SpareStaging> take_spare(StagingSpares& spares, uint64_t size) {
    for (auto it = spares.entries.rbegin(); it != spares.entries.rend(); ++it) {
        if (it->size == size) {
            SpareStaging found = std::move(*it);
            spares.entries.erase(std::next(it).base());
            return found;
        }
    }
    return std::nullopt;
}

std::optional<StagingSize> staging_size(uint32_t width, uint32_t height, uint32_t bytes_per_pixel) {
    constexpr uint64_t alignment = 256;
    const uint64_t packed = uint64_t{width} * bytes_per_pixel;
    const uint64_t padded = (packed + alignment - 1) / alignment * alignment;
    if (padded > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    const std::optional<uint64_t> bytes = gpu::checked_mul(padded, height);
    if (!bytes) {
        return std::nullopt;
    }
    return StagingSize{static_cast<uint32_t>(packed), static_cast<uint32_t>(padded), *bytes};
}

}  // namespace tandra::render
