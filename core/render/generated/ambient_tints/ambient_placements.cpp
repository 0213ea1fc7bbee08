#include "render/generated/ambient_tints/ambient_placements.h"

#include <algorithm>

#include "render/generated/chat_overlay/values/unit_byte.h"

namespace tandra::render {
namespace {

constexpr size_t spread_nodes = 8;

double falloff_of(const AmbientMatchSettings& settings, double aspect) {
    return std::max(settings.blend * std::max(aspect, 1e-6) / 6.0, 1e-4);
}

// The spread tint of (effect, node), or white shown not at all.
std::pair<std::array<float, 3>, float> spread_tint(const AmbientTints& tints, const Uuid& effect,
                                                   const Uuid& node) {
    const auto found = tints.spread_tints.find({effect, node});
    if (found == tints.spread_tints.end()) {
        return {{1, 1, 1}, 0};
    }
    const std::array<float, 4>& shown = found->second.shown;
    return {{shown[0], shown[1], shown[2]}, shown[3]};
}

// Full brightness in the colour's hue, sRGB-encoded.
std::array<float, 3> encoded_hue(std::array<float, 3> linear) {
    const float m = std::max({linear[0], linear[1], linear[2], 1e-6f});
    for (float& c : linear) {
        c = chat_overlay::linear_to_srgb(std::max(c / m, 0.0f));
    }
    return linear;
}

}  // namespace

const AmbientPlacement* largest_placement(const AmbientPlacements& placements, const Uuid& node) {
    const AmbientPlacement* best = nullptr;
    double best_area = -1;
    for (const AmbientPlacement& record : placements.records) {
        if (record.node != node) {
            continue;
        }
        const double area = std::max(record.box[2] - record.box[0], 0.0) *
                            std::max(record.box[3] - record.box[1], 0.0);
        if (area >= best_area) {
            best = &record;
            best_area = area;
        }
    }
    return best;
}

std::optional<std::array<double, 6>> node_placement_transform(const AmbientPlacements& placements,
                                                              const Uuid& node) {
    if (placements.canvas_node == node) {
        return std::array<double, 6>{placements.aspect, 0, 0, 1, 0, 0};
    }
    const AmbientPlacement* placed = largest_placement(placements, node);
    if (placed == nullptr) {
        return std::nullopt;
    }
    return placed->transform;
}

std::optional<SpreadData> spread_data_of(const AmbientPlacements& placements,
                                         const AmbientTints& tints,
                                         const AmbientMatchSettings& settings, const Uuid& effect,
                                         const Uuid& owner, std::span<const Uuid> followed) {
    if (!settings.by_position) {
        return std::nullopt;
    }
    std::optional<std::array<double, 6>> transform = node_placement_transform(placements, owner);
    if (!transform) {
        return std::nullopt;
    }
    SpreadData data;
    data.transform = *transform;
    for (const Uuid& node : followed.first(std::min(followed.size(), spread_nodes))) {
        const AmbientPlacement* placed = largest_placement(placements, node);
        if (placed == nullptr) {
            continue;
        }
        const auto [colour, weight] = spread_tint(tints, effect, node);
        data.tints.push_back(
            {placed->box, colour[0], colour[1], colour[2], weight * settings.strength});
    }
    if (data.tints.empty()) {
        return std::nullopt;
    }
    data.falloff = falloff_of(settings, placements.aspect);
    return data;
}

std::optional<BorderAmbient> border_ambient_colour(const AmbientPlacements& placements,
                                                   const AmbientTints& tints,
                                                   const AmbientMatchSettings& settings,
                                                   const Uuid& effect, const Uuid& border_item,
                                                   std::span<const Uuid> followed) {
    const auto tint = tints.tints.find(effect);
    if (tint == tints.tints.end()) {
        return std::nullopt;
    }
    const std::array<float, 4>& shown = tint->second.shown;
    const BorderAmbient uniform{encoded_hue({shown[0], shown[1], shown[2]}), shown[3]};
    if (!settings.by_position) {
        return uniform;
    }
    const auto at = std::ranges::find(placements.records, border_item, &AmbientPlacement::item);
    if (at == placements.records.end()) {
        return uniform;
    }
    const double x = (at->box[0] + at->box[2]) / 2, y = (at->box[1] + at->box[3]) / 2;
    std::vector<SpreadBox> boxes;
    std::vector<std::pair<std::array<float, 3>, float>> spread;
    for (const Uuid& node : followed.first(std::min(followed.size(), spread_nodes))) {
        if (const AmbientPlacement* placed = largest_placement(placements, node)) {
            boxes.push_back({placed->box[0], placed->box[1], placed->box[2], placed->box[3]});
            spread.push_back(spread_tint(tints, effect, node));
        }
    }
    if (boxes.empty()) {
        return uniform;
    }
    const std::vector<double> weights =
        spread_weights(x, y, boxes, falloff_of(settings, placements.aspect));
    double total = 0;
    std::array<double, 3> mixed{};
    for (size_t i = 0; i < boxes.size(); ++i) {
        const double r = weights[i] * spread[i].second;
        total += r;
        for (size_t c = 0; c < 3; ++c) {
            mixed[c] += r * spread[i].first[c];
        }
    }
    if (total <= 1e-6) {
        return BorderAmbient{{1, 1, 1}, 0};
    }
    return BorderAmbient{
        encoded_hue({float(mixed[0] / total), float(mixed[1] / total), float(mixed[2] / total)}),
        float(total)};
}

}  // namespace tandra::render
