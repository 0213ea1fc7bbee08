#include "render/passes/move_transition/nested_opening.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/state/item_at_moment.h"
#include "render/passes/move_transition/layer_moment.h"
#include "render/passes/move_transition/placement_maps.h"

namespace tandra::render {
namespace {

constexpr size_t deepest_path = 8;
constexpr size_t most_passes = 9;

bool is_divider(const Item& layer) {
    return std::holds_alternative<item_contents::Divider>(layer.content);
}

const SceneLayout* layout_of(const ModelState& model, const Uuid& scene, const Uuid& canvas) {
    const auto* found = model.scenes.find(scene);
    if (found == nullptr || !*found) {
        return nullptr;
    }
    const auto layout = (*found)->layouts.find(canvas);
    return layout != (*found)->layouts.end() ? &layout->second : nullptr;
}

bool fully_shown(const Item& item, int64_t time_ms) {
    const std::optional<double> drawn = layer_drawn_at(item, time_ms);
    return drawn && *drawn == 1 && !running_reveal(item, time_ms);
}

// The nearest layer below `index` that is neither a divider nor clipped to the one below.
const Item* base_below(const std::vector<Item>& items, size_t index) {
    for (size_t i = index; i-- > 0;) {
        if (!is_divider(items[i]) && !items[i].clip.to_below) {
            return &items[i];
        }
    }
    return nullptr;
}

bool rounds_its_corners(const Item& item) {
    return item.look && (item.look->radius > 0 || item.look->shape != Shape::rounded);
}

// Every visible layer clipped to the one below has a visible base under it.
bool every_clip_has_a_base(const std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].visible || !items[i].clip.to_below) {
            continue;
        }
        bool found = false;
        for (size_t j = i; j-- > 0 && !found;) {
            found = items[j].visible && !is_divider(items[j]) && !items[j].clip.to_below;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

struct Window {
    double left = -INFINITY;
    double top = -INFINITY;
    double right = INFINITY;
    double bottom = INFINITY;

    bool holds(const LayoutVec& p) const {
        return p[0] >= left && p[0] <= right && p[1] >= top && p[1] <= bottom;
    }
};

// The entry's inner layers carried out, or none when any of them can't be.
std::optional<std::vector<MoveLayer>> inner_layers(const NestedOpening& opening,
                                                   const MoveLayerList& list, size_t index,
                                                   int64_t time_ms) {
    const ModelState& model = opening.context.state;
    const MoveLayer& entry = list.entries[index];
    const Item& n = entry.layer;
    const auto* shown = std::get_if<item_contents::Scene>(&n.content);
    if (shown == nullptr || !move_layer_eligible(entry)) {
        return std::nullopt;
    }
    const Uuid& s = shown->scene;
    if (entry.path.size() > deepest_path ||
        std::find(entry.path.begin(), entry.path.end(), s) != entry.path.end()) {
        return std::nullopt;
    }
    if (const auto count = opening.census.find(s);
        count == opening.census.end() || count->second != 1) {
        return std::nullopt;
    }
    if (const MoveItem* item = move_item_of(model, entry); item != nullptr && item->skip) {
        return std::nullopt;
    }
    const SceneLayout* inner = layout_of(model, s, opening.canvas);
    if (inner == nullptr || !every_clip_has_a_base(inner->items)) {
        return std::nullopt;
    }
    const Scene& scene = **model.scenes.find(s);
    bool accepted_pass = false;
    for (const Filter& filter : scene.filters) {
        if (!filter.enabled || !opening.filter_has_pass || !opening.filter_has_pass(filter)) {
            continue;
        }
        if (!opening.filter_is_move_safe || !opening.filter_is_move_safe(filter)) {
            return std::nullopt;
        }
        accepted_pass = true;
    }
    const Item placed = layer_settled_at(n, time_ms);
    if (n.blend != BlendMode::normal || n.freeze_on_air || placed.opacity != 1 ||
        !fully_shown(n, time_ms) || n.crop != CropPx{}) {
        return std::nullopt;
    }

    // Its neighbours in the layout that holds it.
    std::optional<LayerShape> base_shape;
    if (const SceneLayout* outer = layout_of(model, entry.path.back(), opening.canvas)) {
        const auto at = std::find_if(outer->items.begin(), outer->items.end(),
                                     [&](const Item& i) { return i.id == n.id; });
        if (at != outer->items.end()) {
            const size_t position = static_cast<size_t>(at - outer->items.begin());
            if (n.clip.to_below) {
                if (const Item* base = base_below(outer->items, position)) {
                    const std::optional<size_t> listed = find_clip_base(list, index);
                    if (!fully_shown(*base, time_ms) || !listed ||
                        list.entries[*listed].layer.id != base->id) {
                        return std::nullopt;
                    }
                    base_shape = layer_shape_at(opening.context, *base, opening.frame, time_ms,
                                                base->look, base->clip.keep_inside);
                }
            } else if (position + 1 < outer->items.size() &&
                       outer->items[position + 1].clip.to_below) {
                return std::nullopt;
            }
        }
    }

    std::vector<ClipRegion> regions = entry.clip_regions;
    std::vector<LayerShape> shapes;
    if (base_shape) {
        shapes.push_back(*base_shape);
    }
    if (rounds_its_corners(n)) {
        if (auto own = layer_shape_at(opening.context, n, opening.frame, time_ms, n.look,
                                      n.clip.keep_inside)) {
            shapes.push_back(*own);
        }
    }
    if (!shapes.empty() || accepted_pass) {
        regions.push_back(ClipRegion{std::move(shapes), s, accepted_pass, false});
    }

    // The nested layer's map from the scene's layout units into the canvas's.
    const std::optional<LayerTransform> shown_map =
        layer_affine_at(opening.context, n, opening.frame, time_ms);
    if (!shown_map || shown_map->clipped) {
        return std::nullopt;
    }
    const LayoutVec inner_frame = scene_frame_for_canvas(opening.context, s).frame;
    const LayoutVec in_target = scene_frame_in_target(opening.context, s);
    LayerTransform map = *shown_map;
    map.x_axis = {map.x_axis[0] / inner_frame[0], map.x_axis[1] / inner_frame[0]};
    map.y_axis = {map.y_axis[0] / inner_frame[1], map.y_axis[1] / inner_frame[1]};
    const double det = map.x_axis[0] * map.y_axis[1] - map.x_axis[1] * map.y_axis[0];
    const double scale = std::sqrt(std::max(det, 0.0)) / std::max(in_target[1], 1e-12);

    // What of the scene's frame shows, sides on the canvas's edges left open (the canvas cuts
    // there anyway), widened by half a pixel of the scene's frame.
    Window window{0, 0, inner_frame[0], inner_frame[1]};
    const double reference = opening.context.drawing.reference_height;
    if (map.x_axis[1] == 0 && map.x_axis[0] > 0 && map.y_axis[0] == 0 && map.y_axis[1] > 0) {
        const double half_pixel = 0.5 / std::max(reference, 1e-9);
        const LayoutVec top_left = map.apply(0, 0);
        const LayoutVec bottom_right = map.apply(inner_frame[0], inner_frame[1]);
        if (top_left[0] <= half_pixel)
            window.left = -INFINITY;
        if (top_left[1] <= half_pixel)
            window.top = -INFINITY;
        if (bottom_right[0] >= opening.frame[0] - half_pixel)
            window.right = INFINITY;
        if (bottom_right[1] >= opening.frame[1] - half_pixel)
            window.bottom = INFINITY;
    }
    const double widen = 0.5 / std::max(in_target[1] * reference, 1e-9);
    window = {window.left - widen, window.top - widen, window.right + widen, window.bottom + widen};

    std::vector<MoveLayer> children;
    for (const Item& item : inner->items) {
        if (is_divider(item) || !fully_shown(item, time_ms)) {
            continue;
        }
        if (item.blend != BlendMode::normal) {
            return std::nullopt;
        }
        const Item settled = layer_settled_at(item, time_ms);
        const std::optional<LayerTransform> at =
            layer_affine_at(opening.context, settled, inner_frame, time_ms);
        if (!at) {
            return std::nullopt;
        }
        for (const LayoutVec corner :
             {at->apply(0, 0), at->apply(1, 0), at->apply(0, 1), at->apply(1, 1)}) {
            if (!window.holds(corner)) {
                return std::nullopt;
            }
        }
        std::optional<Placement> outside = placement_through_affine(
            settled.placement, map, inner_frame[0], inner_frame[1], opening.frame[1]);
        if (!outside) {
            return std::nullopt;
        }
        MoveLayer child;
        child.layer = settled;
        child.layer.placement = std::move(*outside);
        if (settled.look) {
            std::optional<Look> carried =
                carry_rounding_through_scale(*settled.look, map, in_target[1]);
            if (!carried) {
                return std::nullopt;
            }
            child.layer.look = std::move(carried);
        }
        child.layer.clip.keep_inside *= scale;
        child.path = entry.path;
        child.path.push_back(s);
        child.clip_regions = regions;
        children.push_back(std::move(child));
    }
    return children;
}

}  // namespace

const MoveItem* move_item_of(const ModelState& model, const MoveLayer& entry) {
    const auto* scene = model.scenes.find(entry.path.back());
    if (scene == nullptr || !*scene) {
        return nullptr;
    }
    const auto found = (*scene)->move_items.find(entry.layer.id);
    return found != (*scene)->move_items.end() ? &found->second : nullptr;
}

size_t open_nested_layers(const NestedOpening& opening, MoveLayerList& list, int64_t time_ms) {
    size_t opened = 0;
    const size_t existing = list.entries.size();
    for (size_t i = 0; i < existing; ++i) {
        std::optional<std::vector<MoveLayer>> children = inner_layers(opening, list, i, time_ms);
        if (!children) {
            continue;
        }
        list.entries[i].opened = true;
        for (MoveLayer& child : *children) {
            list.entries[i].children.push_back(list.entries.size());
            list.entries.push_back(std::move(child));
        }
        ++opened;
    }
    return opened;
}

void match_move_sides(const MoveMatching& matching, const NestedOpening& opening,
                      MoveLayerList& outgoing, MoveLayerList& incoming, int64_t outgoing_ms,
                      int64_t incoming_ms, bool opening_allowed) {
    for (size_t pass = 0; pass < most_passes; ++pass) {
        match_move_layers(matching, outgoing, incoming);
        if (pass + 1 == most_passes || !opening_allowed) {
            return;
        }
        const size_t opened = open_nested_layers(opening, outgoing, outgoing_ms) +
                              open_nested_layers(opening, incoming, incoming_ms);
        if (opened == 0) {
            return;
        }
    }
}

}  // namespace tandra::render
