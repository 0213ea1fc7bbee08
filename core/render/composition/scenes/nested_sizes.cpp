#include "render/composition/scenes/nested_sizes.h"

#include "render/composition/scenes/scene_filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <tuple>

namespace tandra::render {
namespace {

struct SceneIdHash {
    size_t operator()(const Uuid& id) const {
        uint64_t halves[2];
        std::memcpy(halves, id.bytes.data(), sizeof(halves));
        return std::hash<uint64_t>{}(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15u));
    }
};

struct Place {
    int64_t group = -1;  // -1: the top scene
    uint64_t layer = 0;
};

SceneGroup& group_at(SceneGroups& groups, int64_t index) {
    return index < 0 ? groups.top : groups.nested.at(static_cast<size_t>(index));
}

bool flat(const PlacedLayer& layer) {
    auto ones = [](const std::array<float, 4>& v) {
        return std::all_of(v.begin(), v.end(), [](float x) { return x == 1.0f; });
    };
    return layer.blur[0] == 0 && layer.blur[1] == 0 && ones(layer.depth) && ones(layer.shade);
}

bool in_spans(const SceneGroup& group, uint64_t layer) {
    auto inside = [&](const auto& span) { return layer >= span.first && layer < span.end; };
    return std::any_of(group.item_spans.begin(), group.item_spans.end(), inside) ||
           std::any_of(group.layer_transitions.begin(), group.layer_transitions.end(), inside);
}

struct Box {
    double x0, y0, x1, y1;
};

Box box_of(const PlacedLayer& layer) {
    Box b{layer.corners[0][0], layer.corners[0][1], layer.corners[0][0], layer.corners[0][1]};
    for (const LayoutPoint& p : layer.corners) {
        b.x0 = std::min(b.x0, p[0]);
        b.y0 = std::min(b.y0, p[1]);
        b.x1 = std::max(b.x1, p[0]);
        b.y1 = std::max(b.y1, p[1]);
    }
    return b;
}

// Puts the nested scene's layers into the showing layer's pixels: (left, top) of an exact_w x
// exact_h rectangle on a parent `parent_h` pixels high.
void re_place(SceneGroup& nested, const PlacedLayer& showing, double parent_h, double left,
              double top, uint32_t exact_w, uint32_t exact_h) {
    const double aspect = nested.natural_width / std::max(nested.natural_height, 1e-9);
    const auto& crop = showing.crop;
    const LayoutPoint c0 = showing.corners[0], c1 = showing.corners[1], c3 = showing.corners[3];
    for (PlacedLayer& layer : nested.layout.layers) {
        for (LayoutPoint& corner : layer.corners) {
            const double a = (corner[0] / aspect - crop[0]) / (crop[2] - crop[0]);
            const double b = (corner[1] - crop[1]) / (crop[3] - crop[1]);
            const double px = c0[0] + a * (c1[0] - c0[0]) + b * (c3[0] - c0[0]);
            const double py = c0[1] + a * (c1[1] - c0[1]) + b * (c3[1] - c0[1]);
            corner = {(px * parent_h - left) / exact_h, (py * parent_h - top) / exact_h};
        }
    }
    nested.natural_width = static_cast<double>(exact_w) / exact_h;
    nested.natural_height = 1;
}

// A nested scene's width over its height; 1 when it is unknown or no positive number, so the
// width a layer shows it at still counts.
double nested_ratio(const SceneGroups& groups,
                    const std::unordered_map<Uuid, int64_t, SceneIdHash>& lookup, const Uuid& id) {
    const auto at = lookup.find(id);
    if (at == lookup.end()) {
        return 1;
    }
    const SceneGroup& nested = groups.nested.at(static_cast<size_t>(at->second));
    const double ratio = nested.natural_width / std::max(nested.natural_height, 1e-9);
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1;
}

// A whole number of pixels from 1 to `most`; NaN (a scene framed at no usable ratio, reached
// through a switcher's fade or a layer of its own) counts as 1, as casting it is undefined.
uint32_t pixel_side(double v, double most) {
    return std::isnan(v) ? 1u : static_cast<uint32_t>(std::clamp(v, 1.0, most));
}

}  // namespace

std::vector<PixelSize> nested_scene_sizes(SceneGroups& groups, uint32_t width, uint32_t height,
                                          uint32_t device_side) {
    std::unordered_map<Uuid, std::vector<Place>, SceneIdHash> places;
    std::unordered_map<Uuid, int64_t, SceneIdHash> lookup;
    for (size_t g = 0; g < groups.nested.size(); ++g) {
        lookup.emplace(groups.nested[g].scene, static_cast<int64_t>(g));
    }
    for (int64_t g = -1; g < static_cast<int64_t>(groups.nested.size()); ++g) {
        const SceneGroup& group = group_at(groups, g);
        for (uint64_t i = 0; i < group.layout.layers.size(); ++i) {
            if (const auto& id = group.layout.layers[i].nested_scene) {
                places[*id].push_back({g, i});
            }
        }
    }

    std::unordered_map<Uuid, PixelSize, SceneIdHash> exact;
    std::unordered_map<int64_t, double> pixel_height{{-1, static_cast<double>(height)}};
    std::deque<std::tuple<int64_t, uint32_t, uint32_t>> queue{{-1, width, height}};
    while (!queue.empty()) {
        const auto [g, w, h] = queue.front();
        queue.pop_front();
        SceneGroup& group = group_at(groups, g);
        for (uint64_t i = 0; i < group.layout.layers.size(); ++i) {
            const PlacedLayer& layer = group.layout.layers[i];
            if (!layer.nested_scene || !lookup.contains(*layer.nested_scene)) {
                continue;
            }
            const Uuid id = *layer.nested_scene;
            const int64_t ng = lookup.at(id);
            SceneGroup& nested = group_at(groups, ng);
            const bool exact_here = places[id].size() == 1 && !has_pass_filters(nested.filters) &&
                                    !exact.contains(id) && !in_spans(group, i) &&
                                    !group.layout.crop_overrides.contains(i) && flat(layer) &&
                                    std::none_of(nested.valued.begin(), nested.valued.end(),
                                                 [](double v) { return v > 0; }) &&
                                    std::abs(layer.crop[2] - layer.crop[0]) >= 1e-9 &&
                                    std::abs(layer.crop[3] - layer.crop[1]) >= 1e-9;
            if (!exact_here) {
                continue;
            }
            const Box box = box_of(layer);
            const double left = std::clamp(std::floor(box.x0 * h), 0.0, double(w));
            const double right = std::clamp(std::ceil(box.x1 * h), 0.0, double(w));
            const double top = std::clamp(std::floor(box.y0 * h), 0.0, double(h));
            const double bottom = std::clamp(std::ceil(box.y1 * h), 0.0, double(h));
            const PixelSize size{pixel_side(right - left, double(w)),
                                 pixel_side(bottom - top, double(h))};
            re_place(nested, layer, h, left, top, size.width, size.height);
            CornerUvs uvs;
            for (size_t c = 0; c < 4; ++c) {
                uvs[c] = {static_cast<float>((layer.corners[c][0] * h - left) / size.width),
                          static_cast<float>((layer.corners[c][1] * h - top) / size.height)};
            }
            group.layout.crop_overrides[i] = uvs;
            exact[id] = size;
            pixel_height[ng] = size.height;
            queue.emplace_back(ng, size.width, size.height);
        }
    }

    // The height each scene is needed at: an exact scene's own; any other the largest it is
    // shown at, spread down the nesting a few sweeps deep. A use counts by the more magnified
    // of its two directions: a layer showing the left half of a scene across the whole canvas
    // needs the scene twice as wide, so twice as tall at its own ratio.
    std::unordered_map<Uuid, double, SceneIdHash> needed;
    for (const auto& [id, size] : exact) {
        needed[id] = size.height;
    }
    for (int sweep = 0; sweep < 8; ++sweep) {
        bool raised = false;
        for (int64_t g = -1; g < static_cast<int64_t>(groups.nested.size()); ++g) {
            const SceneGroup& group = group_at(groups, g);
            double parent_h = 0;
            if (auto at = pixel_height.find(g); at != pixel_height.end()) {
                parent_h = at->second;
            } else if (auto want = needed.find(group.scene); want != needed.end()) {
                parent_h = want->second;
            } else {
                continue;
            }
            for (const PlacedLayer& layer : group.layout.layers) {
                if (!layer.nested_scene || exact.contains(*layer.nested_scene)) {
                    continue;
                }
                const Box box = box_of(layer);
                const double tall = (box.y1 - box.y0) * parent_h /
                                    std::max(std::abs(layer.crop[3] - layer.crop[1]), 1e-9f);
                const double wide = (box.x1 - box.x0) * parent_h /
                                    std::max(std::abs(layer.crop[2] - layer.crop[0]), 1e-9f) /
                                    nested_ratio(groups, lookup, *layer.nested_scene);
                // A size that is no number loses to the other.
                const double shown = std::fmax(tall, wide);
                double& held = needed[*layer.nested_scene];
                if (shown > held) {
                    held = shown;
                    raised = true;
                }
            }
        }
        if (!raised) {
            break;
        }
    }

    // A clip wall shows its scenes at any size it likes, whatever the layers say.
    for (const SceneGroup& group : groups.nested) {
        if (group.in_clip_wall) {
            needed[group.scene] = height;
        }
    }

    const double max_side = std::min(device_side, max_scene_side);
    std::vector<PixelSize> sizes;
    for (const SceneGroup& group : groups.nested) {
        if (auto at = exact.find(group.scene); at != exact.end()) {
            sizes.push_back(
                {std::min<uint32_t>(at->second.width, static_cast<uint32_t>(max_side)),
                 std::min<uint32_t>(at->second.height, static_cast<uint32_t>(max_side))});
            continue;
        }
        const double nw = group.natural_width * height, nh = group.natural_height * height;
        const auto want = needed.find(group.scene);
        const double shown = want != needed.end() ? want->second / std::max(nh, 1.0) : 1.0;
        const double s = std::min({shown, std::sqrt(4.0 * width * height / std::max(nw * nh, 1.0)),
                                   max_side / std::max(std::max(nw, nh), 1.0)});
        auto side = [&](double v) { return pixel_side(std::ceil(v * s), max_side); };
        sizes.push_back({side(nw), side(nh)});
    }
    return sizes;
}

}  // namespace tandra::render
