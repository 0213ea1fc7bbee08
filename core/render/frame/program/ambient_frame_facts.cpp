#include "render/frame/program/ambient_frame_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/state/live_source_kinds.h"
#include "model/state/model_queries.h"
#include "render/generated/chat_overlay/aurora/aurora_settings.h"
#include "render/generated/follow_graph/follow_graph.h"
#include "render/sources/capture_layers/capture_layer_walk.h"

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

constexpr int deepest_nesting = 32;

// The item of `span` placed on the canvas; none when it shows no node or has no finite corner.
std::optional<render::AmbientPlacement> item_placement(const ModelState& snapshot,
                                                       const render::SceneGroup& group,
                                                       const render::ItemSpan& span,
                                                       const render::SceneMap& to_canvas) {
    const uint64_t end = std::min<uint64_t>(span.end, group.layout.layers.size());
    if (span.first >= end) {
        return std::nullopt;
    }
    const std::optional<Uuid> node = node_of_item(snapshot, group.scene, span.item);
    if (!node) {
        return std::nullopt;
    }
    render::AmbientPlacement placed;
    placed.item = span.item;
    placed.node = *node;
    placed.box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (uint64_t i = span.first; i < end; ++i) {
        for (const render::LayoutPoint& corner : group.layout.layers[i].corners) {
            const render::CanvasPoint p = to_canvas({corner[0], corner[1]});
            placed.box[0] = std::min(placed.box[0], p[0]);
            placed.box[1] = std::min(placed.box[1], p[1]);
            placed.box[2] = std::max(placed.box[2], p[0]);
            placed.box[3] = std::max(placed.box[3], p[1]);
        }
    }
    if (!std::ranges::all_of(placed.box, [](double v) { return std::isfinite(v); })) {
        return std::nullopt;
    }
    const std::array<double, 6> t = picture_transform(group.layout.layers[span.first]);
    const render::SceneMap on_canvas = to_canvas.after({{t[0], t[1]}, {t[2], t[3]}, {t[4], t[5]}});
    placed.transform = {on_canvas.x[0], on_canvas.x[1],      on_canvas.y[0],
                        on_canvas.y[1], on_canvas.offset[0], on_canvas.offset[1]};
    return placed;
}

// The items of `group`, its points mapped onto the canvas by `to_canvas`, and those of the scenes
// nested in it (32 levels down at most), in drawing order: a nested scene's items right after
// the item that shows it, before the items drawn over it.
void place_items(const ModelState& snapshot, const render::SceneGroups& groups,
                 const render::SceneGroup& group, const render::SceneMap& to_canvas, int depth,
                 render::AmbientPlacements& placements) {
    if (depth > deepest_nesting) {
        return;
    }
    std::vector<const render::ItemSpan*> spans;
    for (const render::ItemSpan& span : group.item_spans) {
        spans.push_back(&span);
    }
    std::ranges::stable_sort(spans, {}, [](const render::ItemSpan* span) { return span->first; });
    size_t next = 0;
    const auto place_spans_from = [&](uint64_t layer) {
        for (; next < spans.size() && spans[next]->first <= layer; ++next) {
            if (std::optional<render::AmbientPlacement> placed =
                    item_placement(snapshot, group, *spans[next], to_canvas)) {
                placements.records.push_back(std::move(*placed));
            }
        }
    };
    for (size_t i = 0; i < group.layout.layers.size(); ++i) {
        place_spans_from(i);
        const std::optional<Uuid>& shown = group.layout.layers[i].nested_scene;
        const render::SceneGroup* inner = shown ? render::nested_group(groups, *shown) : nullptr;
        if (inner == nullptr) {
            continue;
        }
        if (const std::optional<render::SceneMap> map =
                render::nested_scene_map(group, i, *inner)) {
            place_items(snapshot, groups, *inner, to_canvas.after(*map), depth + 1, placements);
        }
    }
    place_spans_from(UINT64_MAX);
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
    // Auroras that take the colours of the followed source in front, or of the nearest one.
    std::vector<const Source*> sources;
    for (const auto& [id, source] : snapshot.sources) {
        sources.push_back(source.get());
    }
    return chat_overlay::any_aurora_needs_layer_places(sources);
}

render::AmbientPlacements program_placements(const ModelState& snapshot,
                                             const render::SceneGroups& groups, double aspect) {
    render::AmbientPlacements placements;
    placements.aspect = aspect;
    placements.canvas_node = groups.top.scene;
    place_items(snapshot, groups, groups.top, render::SceneMap{}, 0, placements);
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
