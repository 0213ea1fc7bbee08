#include "render/sources/capture_layers/capture_layer_walk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "model/state/model_queries.h"
#include "render/sources/capture_layers/scene_clip_groups.h"

namespace tandra::render {
namespace {

constexpr int deepest = 32;

bool is_capture_kind(std::string_view type_id) {
    return type_id == "tandra.camera" || type_id == "tandra.game_capture" ||
           type_id == "tandra.window_capture" || type_id == "tandra.display_capture";
}

// The capture source a layer's source is, or the one it shows.
std::optional<Uuid> capture_source_of(const ModelState& model, const Uuid& id) {
    for (const std::optional<Uuid>& candidate :
         {std::optional<Uuid>(id), source_link_target(model, id)}) {
        if (!candidate) {
            continue;
        }
        const Shared<Source>* source = model.sources.find(*candidate);
        if (source != nullptr && *source != nullptr && is_capture_kind((*source)->type_id)) {
            return *candidate;
        }
    }
    return std::nullopt;
}

CanvasQuad corners_of(const PlacedLayer& layer, const SceneMap& to_canvas) {
    CanvasQuad quad;
    for (size_t i = 0; i < 4; ++i) {
        quad[i] = to_canvas({layer.corners[i][0], layer.corners[i][1]});
    }
    return quad;
}

struct Walk {
    std::vector<CaptureLayer>& out;
    const SceneGroups& groups;
    const ModelState& model;

    void scene(const SceneGroup& group, const SceneMap& to_canvas,
               const std::vector<std::vector<CanvasQuad>>& clips, double opacity, int depth) {
        if (depth > deepest) {
            return;
        }
        const std::vector<LayerClipGroup> clip_groups = scene_clip_groups(group, model);
        const std::map<Uuid, Uuid> item_sources = sources_of_items(group);
        for (size_t i = 0; i < group.layout.layers.size(); ++i) {
            const PlacedLayer& layer = group.layout.layers[i];
            const double o = double(layer.tint[3]) * opacity;
            if (!(o > 0.001)) {
                continue;
            }
            const CanvasQuad corners = corners_of(layer, to_canvas);
            const std::vector<std::vector<CanvasQuad>> layer_clips =
                clipped(group, clip_groups, i, to_canvas, clips);
            if (layer.nested_scene) {
                nested(group, i, corners, to_canvas, layer_clips, o, depth);
                continue;
            }
            // A capture's layer shows its live picture; a layer the frame drew from a still
            // names its source beside it.
            const std::optional<LayerSourcePicture>& still =
                i < group.layer_sources.size() ? group.layer_sources[i] : std::nullopt;
            const std::optional<Uuid> shown =
                layer.live_source ? layer.live_source
                                  : (still ? std::optional(still->source) : std::nullopt);
            const std::optional<Uuid> capture =
                shown ? capture_source_of(model, *shown) : std::nullopt;
            const bool plain_look =
                !layer.look ||
                (layer.look->shape == 0 &&
                 std::ranges::all_of(layer.look->radii, [](float r) { return r == 0; }));
            const bool covers = o >= 0.999 && layer.pipeline == 0 && plain_look;
            if (capture) {
                out.push_back({layer_clips, *capture, corners, covers});
            } else if (covers && opaque_picture(group, i, item_sources)) {
                // Any other layer can hide a capture under it, though it never shows as one.
                out.push_back({layer_clips, shown.value_or(Uuid{}), corners, true, false});
            }
        }
    }

    // The source of each item of the group's scene.
    std::map<Uuid, Uuid> sources_of_items(const SceneGroup& group) const {
        std::map<Uuid, Uuid> sources;
        const Shared<Scene>* scene = model.scenes.find(group.scene);
        if (scene == nullptr || *scene == nullptr) {
            return sources;
        }
        for (const auto& [canvas, layout] : (*scene)->layouts) {
            for (const Item& item : layout.items) {
                if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
                    sources.emplace(item.id, source->source);
                }
            }
        }
        return sources;
    }

    // A picture the renderer knows to be opaque, or a plain colour (its opacity in the layer's
    // tint) whose source runs no filter over it.
    bool opaque_picture(const SceneGroup& group, size_t index,
                        const std::map<Uuid, Uuid>& item_sources) const {
        const uint32_t alpha =
            index < group.pictures.size() ? group.pictures[index].alpha_mode : alpha_nothing;
        if (alpha == 2) {
            return true;
        }
        if (alpha != 1) {
            return false;
        }
        const auto span = std::ranges::find_if(
            group.item_spans, [&](const ItemSpan& s) { return index >= s.first && index < s.end; });
        const auto source_id =
            span != group.item_spans.end() ? item_sources.find(span->item) : item_sources.end();
        const Shared<Source>* source =
            source_id != item_sources.end() ? model.sources.find(source_id->second) : nullptr;
        return source != nullptr && *source != nullptr && (*source)->type_id == "tandra.color" &&
               std::ranges::none_of((*source)->filters, &Filter::enabled);
    }

    // A layer clipped to the layers below it is seen only inside their quads (the first group
    // that clips it).
    static std::vector<std::vector<CanvasQuad>> clipped(
        const SceneGroup& group, std::span<const LayerClipGroup> clip_groups, size_t index,
        const SceneMap& to_canvas, const std::vector<std::vector<CanvasQuad>>& clips) {
        std::vector<std::vector<CanvasQuad>> out = clips;
        const auto by = std::ranges::find_if(clip_groups, [&](const LayerClipGroup& g) {
            return index >= g.clipped_start && index < g.clipped_end;
        });
        if (by == clip_groups.end()) {
            return out;
        }
        std::vector<CanvasQuad> base;
        for (uint64_t b = by->base_start; b < by->base_end && b < group.layout.layers.size(); ++b) {
            base.push_back(corners_of(group.layout.layers[b], to_canvas));
        }
        out.push_back(std::move(base));
        return out;
    }

    // A nested scene is seen through its layer's quad, its content rectangle stretched over it.
    void nested(const SceneGroup& group, size_t index, const CanvasQuad& corners,
                const SceneMap& to_canvas, std::vector<std::vector<CanvasQuad>> clips, double o,
                int depth) {
        const PlacedLayer& layer = group.layout.layers[index];
        const SceneGroup* inner = nested_group(groups, *layer.nested_scene);
        if (inner == nullptr) {
            return;
        }
        const std::optional<SceneMap> onto_layer = nested_scene_map(group, index, *inner);
        if (!onto_layer) {
            return;
        }
        const double aspect = inner->layout.aspect();
        const SceneMap inner_to_canvas = to_canvas.after(*onto_layer);
        clips.push_back({corners});
        CanvasQuad canvas{CanvasPoint{0, 0}, {aspect, 0}, {aspect, 1}, {0, 1}};
        for (CanvasPoint& p : canvas) {
            p = inner_to_canvas(p);
        }
        clips.push_back({canvas});
        scene(*inner, inner_to_canvas, clips, o, depth + 1);
    }
};

}  // namespace

const SceneGroup* nested_group(const SceneGroups& groups, const Uuid& scene) {
    const auto found = std::ranges::find(groups.nested, scene, &SceneGroup::scene);
    return found != groups.nested.end() ? &*found : nullptr;
}

std::optional<SceneMap> nested_scene_map(const SceneGroup& holder, size_t index,
                                         const SceneGroup& inner) {
    if (index >= holder.layout.layers.size()) {
        return std::nullopt;
    }
    const PlacedLayer& layer = holder.layout.layers[index];
    std::array<float, 4> content = layer.crop;  // left, top, right, bottom in uv
    if (const auto replaced = holder.layout.crop_overrides.find(index);
        replaced != holder.layout.crop_overrides.end()) {
        const CornerUvs& uv = replaced->second;
        content = {uv[0][0], uv[0][1], uv[2][0], uv[2][1]};
    }
    const auto& c = layer.corners;
    const CanvasPoint across{c[1][0] - c[0][0], c[1][1] - c[0][1]};
    const CanvasPoint down{c[3][0] - c[0][0], c[3][1] - c[0][1]};
    const double det = across[0] * down[1] - across[1] * down[0];
    const double aspect = inner.layout.aspect();
    const double du = double(content[2]) - content[0], dv = double(content[3]) - content[1];
    if (!(std::abs(det) >= 1e-15) || !(inner.layout.width > 0) || !(inner.layout.height > 0) ||
        !(std::abs(du) > 1e-12) || !(std::abs(dv) > 1e-12)) {
        return std::nullopt;
    }
    // The nested scene's point (x, y), y in scene heights, is at uv (x / aspect, y); its content
    // rectangle fills the layer's frame.
    const double sx = 1 / (aspect * du), sy = 1 / dv;
    return SceneMap{{across[0] * sx, across[1] * sx},
                    {down[0] * sy, down[1] * sy},
                    {c[0][0] - (across[0] * content[0] / du + down[0] * content[1] / dv),
                     c[0][1] - (across[1] * content[0] / du + down[1] * content[1] / dv)}};
}

void collect_capture_layers(std::vector<CaptureLayer>& out, const SceneGroups& groups,
                            const ModelState& model) {
    const double aspect = groups.top.layout.aspect();
    const std::vector<std::vector<CanvasQuad>> canvas{
        {CanvasQuad{CanvasPoint{0, 0}, {aspect, 0}, {aspect, 1}, {0, 1}}}};
    Walk{out, groups, model}.scene(groups.top, SceneMap{}, canvas, 1.0, 0);
}

}  // namespace tandra::render
