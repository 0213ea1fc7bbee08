#include "import-obs/scenes/layer_placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "import-obs/scenes/layer_transitions.h"
#include "import-obs/obs_json.h"

namespace tandra {
namespace {

using Pair = std::pair<double, double>;

// OBS alignment bits: 1 left, 2 right, 4 top, 8 bottom; neither bit of an axis centres it.
Pair alignment_fractions(int64_t bits) {
    const double x = (bits & 1) != 0 ? 0.0 : (bits & 2) != 0 ? 1.0 : 0.5;
    const double y = (bits & 4) != 0 ? 0.0 : (bits & 8) != 0 ? 1.0 : 0.5;
    return {x, y};
}

double scale_axis(double value) {
    return std::abs(value) < 0.000001 ? 1.0 : value;
}

bool near(double a, double b) {
    return std::abs(a - b) <= std::max(a, b) * 0.000001;
}

// How much wider (and taller) than its bounds box OBS drew the picture: kept beside the box,
// since our bounds box scales uniformly.
Pair bounds_stretch(BoundsKind kind, Pair scale) {
    const Pair a{std::abs(scale_axis(scale.first)), std::abs(scale_axis(scale.second))};
    switch (kind) {
        case BoundsKind::stretch: return {1, 1};
        case BoundsKind::max_only:
            return near(a.first, 1) && near(a.second, 1) ? Pair{1, 1} : a;
        case BoundsKind::fit:
        case BoundsKind::fill:
        case BoundsKind::scale_to_width:
        case BoundsKind::scale_to_height:
            return near(a.first, a.second) ? Pair{1, 1} : Pair{a.first / a.second, 1};
    }
    return {1, 1};
}

}  // namespace

std::optional<BoundsKind> bounds_kind_from_obs(const json::Value& item) {
    switch (obs_json::integer_member(item, "bounds_type", 0).value_or(0)) {
        case 1: return BoundsKind::stretch;
        case 2: return BoundsKind::fit;
        case 3: return BoundsKind::fill;
        case 4: return BoundsKind::scale_to_width;
        case 5: return BoundsKind::scale_to_height;
        case 6: return BoundsKind::max_only;
        default: return std::nullopt;
    }
}

Transform transform_from_obs_item(const json::Value& item, double reference) {
    const Pair pos = obs_json::read_vec2(item, "pos");
    const Pair scale = obs_json::read_vec2(item, "scale");
    const Pair box = obs_json::read_vec2(item, "bounds");
    const std::optional<BoundsKind> kind = bounds_kind_from_obs(item);
    // A missing "align" is top left; an unsigned value past the signed range counts as 5.
    const std::optional<int64_t> align = obs_json::integer_member(item, "align", 5);
    const Pair anchor = align ? alignment_fractions(*align) : Pair{0, 0};

    Transform transform;
    transform.pos = {pos.first / reference, pos.second / reference};
    transform.scale = {scale_axis(scale.first), scale_axis(scale.second)};
    transform.rotation = obs_json::number_member(item, "rot").value_or(0);
    if (kind) {
        transform.anchor = anchor;
        const std::optional<int64_t> bounds_align =
            obs_json::integer_member(item, "bounds_align", 0);
        Bounds bounds;
        bounds.kind = *kind;
        bounds.align = bounds_align ? alignment_fractions(*bounds_align) : Pair{0.5, 0.5};
        bounds.crop_to_bounds = obs_json::is_true(item, "bounds_crop");
        bounds.stretch = bounds_stretch(*kind, scale);
        bounds.size = {box.first / reference / bounds.stretch.first,
                       box.second / reference / bounds.stretch.second};
        transform.bounds = bounds;
    } else {
        // A flipped axis turns about the other side of the picture.
        transform.anchor = {scale.first >= 0 ? anchor.first : 1 - anchor.first,
                            scale.second >= 0 ? anchor.second : 1 - anchor.second};
    }
    return transform;
}

CropPx crop_from_obs_item(const json::Value& item) {
    const auto edge = [&](std::string_view key) -> uint32_t {
        const std::optional<double> value = obs_json::number_member(item, key);
        if (!value || std::isnan(*value)) {
            return 0;
        }
        return static_cast<uint32_t>(std::trunc(std::clamp(*value, 0.0, 4294967295.0)));
    };
    return CropPx{edge("crop_left"), edge("crop_top"), edge("crop_right"), edge("crop_bottom")};
}

BlendMode blend_from_obs_item(const json::Value& item) {
    struct Row {
        std::string_view obs;
        BlendMode blend;
    };
    static constexpr auto rows = std::to_array<Row>({
        {"additive", BlendMode::additive},
        {"subtract", BlendMode::subtract},
        {"screen", BlendMode::screen},
        {"multiply", BlendMode::multiply},
        {"lighten", BlendMode::lighten},
        {"darken", BlendMode::darken},
    });
    const std::string* wanted = obs_json::text_member(item, "blend_type");
    if (wanted != nullptr) {
        for (const Row& row : rows) {
            if (row.obs == *wanted) {
                return row.blend;
            }
        }
    }
    return BlendMode::normal;
}

Item layer_from_obs_item(const json::Value& item, double reference,
                         std::string_view container_name, std::vector<std::string>& notes) {
    Item layer;
    layer.visible = obs_json::bool_member(item, "visible").value_or(true);
    layer.locked = obs_json::is_true(item, "locked");
    layer.placement = Free{transform_from_obs_item(item, reference)};
    layer.crop = crop_from_obs_item(item);
    layer.blend = blend_from_obs_item(item);
    layer.transitions = convert_layer_transitions(item, obs_json::text_or(item, "name", ""),
                                                  container_name, notes);
    return layer;
}

}  // namespace tandra
