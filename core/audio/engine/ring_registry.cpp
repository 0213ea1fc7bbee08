#include <cmath>

#include "audio/engine/audio_shared.h"

namespace tandra::audio {

bool attach_input_ring(RingRegistry& registry, const std::string& id, uint64_t generation,
                       RingAttachment attachment) {
    auto wanted = registry.wanted.find(id);
    if (wanted == registry.wanted.end() || wanted->second != generation) {
        return false;  // `attachment` is released here
    }
    registry.attachments.insert_or_assign(id, std::pair(generation, std::move(attachment)));
    return true;
}

void set_wanted_inputs(RingRegistry& registry,
                       const std::vector<std::pair<std::string, uint64_t>>& wanted) {
    std::map<std::string, uint64_t, std::less<>> next;
    for (const auto& [id, generation] : wanted) {
        next.insert_or_assign(id, generation);
    }
    registry.wanted = std::move(next);
    std::erase_if(registry.attachments, [&](const auto& entry) {
        auto found = registry.wanted.find(entry.first);
        return found == registry.wanted.end() || found->second != entry.second.first;
    });
}

void mix_into_monitor_buses(std::array<Block, 4>& buses, const Block& source,
                            const std::array<float, 4>& levels) {
    for (std::size_t bus = 0; bus < 4; ++bus) {
        const float level = levels[bus];
        if (!(level > 0.0f) || !std::isfinite(level)) {
            continue;
        }
        const float gain = std::min(level, 1.0f);
        for (std::size_t i = 0; i < block_samples; ++i) {
            buses[bus][i] += gain * source[i];
        }
    }
}

}  // namespace tandra::audio
