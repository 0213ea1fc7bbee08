#include "ffi/clock/gpu/ambient_frame_facts.h"

#include <algorithm>
#include <cmath>

#include "model/state/live_source_kinds.h"
#include "model/state/model_queries.h"
#include "render/follow_graph/follow_graph.h"

namespace tandra::clock {
namespace {

bool source_is_live(const ModelState& snapshot, const Uuid& id) {
    const Uuid shown = source_link_target(snapshot, id).value_or(id);
    const Shared<Source>* source = snapshot.sources.find(shown);
    return source != nullptr && *source != nullptr && source_kind_is_live((*source)->type_id);
}

// The source or scene an item of `scene` shows, on any of its canvases.
std::optional<Uuid> node_of_item(const ModelState& snapshot, const Uuid& scene, const Uuid& item) {
    const Shared<Scene>* found = snapshot.scenes.find(scene);
    if (found == nullptr || *found == nullptr) {
        return std::nullopt;
    }
    for (const auto& [canvas, layout] : (*found)->layouts) {
        const auto at = std::ranges::find(layout.items, item, &Item::id);
        if (at == layout.items.end()) {
            continue;
        }
        if (const auto* source = std::get_if<item_contents::Source>(&at->content)) {
            return source->source;
        }
        if (const auto* nested = std::get_if<item_contents::Scene>(&at->content)) {
            return nested->scene;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The map from the layer's whole picture onto the canvas: its corners show the cropped part.
std::array<double, 6> picture_transform(const render::PlacedLayer& layer) {
    const auto& [c0, c1, c2, c3] = layer.corners;
    const double left = layer.crop[0], top = layer.crop[1];
    double du = double(layer.crop[2]) - left, dv = double(layer.crop[3]) - top;
    du = std::fabs(du) > 1e-9 ? du : 1.0;
    dv = std::fabs(dv) > 1e-9 ? dv : 1.0;
    const double a = (c1[0] - c0[0]) / du, b = (c1[1] - c0[1]) / du;
    const double c = (c3[0] - c0[0]) / dv, d = (c3[1] - c0[1]) / dv;
    return {a, b, c, d, c0[0] - a * left - c * top, c0[1] - b * left - d * top};
}

}  // namespace

bool node_shows_live_source(const ModelState& snapshot, const Uuid& node) {
    if (!snapshot.scenes.contains(node)) {
        return source_is_live(snapshot, node);
    }
    const std::set<Uuid> inside = render::nodes_inside_scene(snapshot, node);
    return std::ranges::any_of(inside, [&](const Uuid& id) {
        return snapshot.sources.contains(id) && source_is_live(snapshot, id);
    });
}

bool placements_needed(const ModelState& snapshot) {
    const auto spreads = [](const std::vector<Filter>& filters) {
        return std::ranges::any_of(filters, [](const Filter& filter) {
            return filter.enabled && filter.type_id == "tandra.filter.ambient" &&
                   render::ambient_by_position(filter.props);
        });
    };
    for (const auto& [id, source] : snapshot.sources) {
        if (spreads(source->filters)) {
            return true;
        }
    }
    for (const auto& [id, scene] : snapshot.scenes) {
        if (spreads(scene->filters)) {
            return true;
        }
    }
    return false;
}

render::AmbientPlacements program_placements(const ModelState& snapshot,
                                             const render::SceneGroups& groups, double aspect) {
    render::AmbientPlacements placements;
    placements.aspect = aspect;
    placements.canvas_node = groups.top.scene;
    const render::SceneGroup& top = groups.top;
    for (const render::ItemSpan& span : top.item_spans) {
        const uint64_t end = std::min<uint64_t>(span.end, top.layout.layers.size());
        if (span.first >= end) {
            continue;
        }
        const std::optional<Uuid> node = node_of_item(snapshot, top.scene, span.item);
        if (!node) {
            continue;
        }
        render::AmbientPlacement placed;
        placed.item = span.item;
        placed.node = *node;
        placed.box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (uint64_t i = span.first; i < end; ++i) {
            for (const render::LayoutPoint& p : top.layout.layers[i].corners) {
                placed.box[0] = std::min(placed.box[0], p[0]);
                placed.box[1] = std::min(placed.box[1], p[1]);
                placed.box[2] = std::max(placed.box[2], p[0]);
                placed.box[3] = std::max(placed.box[3], p[1]);
            }
        }
        if (!std::ranges::all_of(placed.box, [](double v) { return std::isfinite(v); })) {
            continue;
        }
        placed.transform = picture_transform(top.layout.layers[span.first]);
        placements.records.push_back(placed);
    }
    return placements;
}

render::AmbientNeighbours spread_neighbours(const render::SpreadData& spread) {
    render::AmbientNeighbours around;
    for (const render::SpreadTint& tint : spread.tints) {
        around.tints.push_back(
            {{tint.red, tint.green, tint.blue},
             tint.k,
             {float(tint.box[0]), float(tint.box[1]), float(tint.box[2]), float(tint.box[3])}});
    }
    around.map = spread.transform;
    around.fall_off = spread.falloff;
    return around;
}

}  // namespace tandra::clock
