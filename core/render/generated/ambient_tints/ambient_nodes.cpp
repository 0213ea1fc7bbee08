#include "render/generated/ambient_tints/ambient_nodes.h"

#include <algorithm>
#include <utility>

#include "render/generated/ambient_light/ambient_light.h"
#include "render/generated/chat_overlay/values/unit_byte.h"

namespace tandra::render {
namespace {

constexpr size_t grid_side = 8;
constexpr size_t grid_row_bytes = 256;

}  // namespace

std::vector<AmbientSample> grid_samples(std::span<const uint8_t> mapped) {
    std::vector<AmbientSample> samples;
    samples.reserve(grid_side * grid_side);
    for (size_t row = 0; row < grid_side; ++row) {
        for (size_t cell = 0; cell < grid_side; ++cell) {
            const size_t at = row * grid_row_bytes + cell * 4;
            if (at + 4 > mapped.size()) {
                continue;
            }
            auto decoded = [&](size_t k) {
                return chat_overlay::srgb_to_linear(float(mapped[at + k]) / 255.0f);
            };
            samples.push_back({decoded(0), decoded(1), decoded(2), float(mapped[at + 3]) / 255.0f});
        }
    }
    return samples;
}

bool node_sampling_due(const AmbientNodes& nodes, const Uuid& node, uint64_t now_ms,
                       bool grid_busy) {
    if (grid_busy || std::ranges::find(nodes.deferred, node) != nodes.deferred.end()) {
        return false;
    }
    const auto last = nodes.sampled_at.find(node);
    return last == nodes.sampled_at.end() || now_ms < last->second || now_ms - last->second > 199;
}

void mark_sampled(AmbientNodes& nodes, const Uuid& node, uint64_t now_ms) {
    nodes.sampled_at[node] = now_ms;
}

void defer_readback(AmbientNodes& nodes, const Uuid& node) {
    if (std::ranges::find(nodes.deferred, node) == nodes.deferred.end()) {
        nodes.deferred.push_back(node);
    }
}

std::vector<Uuid> take_deferred_readbacks(AmbientNodes& nodes) {
    return std::exchange(nodes.deferred, {});
}

void store_grid_samples(AmbientNodes& nodes, const Uuid& node,
                        std::optional<std::vector<AmbientSample>> samples) {
    std::optional<std::vector<AmbientSample>>& last = nodes.last_samples[node];
    float& motion = nodes.motion[node];  // 0 when new
    if (last && samples) {
        const float change = mean_tint_change(*last, *samples);
        motion += (change - motion) * 0.35f;
    } else if (!samples) {
        motion *= 0.65f;
    }
    last = std::move(samples);
}

}  // namespace tandra::render
