#pragma once
// Layers laid out as the items of a model scene, for the capture-layer walk's tests.

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "model/state/tests/model_fixtures.h"
#include "render/sources/capture_layers/capture_layer_walk.h"

namespace tandra::render::testing {

using namespace tandra::testing;

inline constexpr uint32_t every_sample = 64 * 64;
inline constexpr uint32_t left_half = 64 * 32;

// A 200 x 100 canvas (two heights wide) and layers laid out as the items of a model scene.
struct ClipScenes {
    ModelState model = new_collection(200, 100, 30, "Scene");
    Uuid scene = model.program.begin()->second;
    Uuid camera = add_source(model, "Camera", "tandra.camera");
    Uuid lamp = add_source(model, "Lamp", "tandra.color");
    SceneGroups groups;

    ClipScenes() { groups.top = group_of(scene); }

    static SceneGroup group_of(const Uuid& scene) {
        SceneGroup group;
        group.scene = scene;
        group.layout.width = 200;
        group.layout.height = 100;
        return group;
    }

    // An item of `scene` showing `content`; laid out into `group` over x0..x1 (full height)
    // unless it drew nothing this frame, its picture stored as `alpha` says.
    Uuid add(const Uuid& in, SceneGroup& group, ItemContent content, double x0, double x1,
             bool clips, float opacity = 1, bool drawn = true, uint32_t alpha = alpha_nothing) {
        const std::optional<Uuid> source =
            std::holds_alternative<item_contents::Source>(content)
                ? std::optional(std::get<item_contents::Source>(content).source)
                : std::nullopt;
        const std::optional<Uuid> nested =
            std::holds_alternative<item_contents::Scene>(content)
                ? std::optional(std::get<item_contents::Scene>(content).scene)
                : std::nullopt;
        const bool divider = std::holds_alternative<item_contents::Divider>(content);
        const Uuid item = add_layer(model, in, std::move(content));
        change_layer(model, in, item, [&](Item& i) { i.clip.to_below = clips; });
        if (!drawn || divider) {
            return item;
        }
        PlacedLayer layer;
        layer.corners = {LayoutPoint{x0, 0}, {x1, 0}, {x1, 1}, {x0, 1}};
        layer.tint[3] = opacity;
        layer.nested_scene = nested;
        const uint64_t index = group.layout.layers.size();
        group.layout.layers.push_back(layer);
        group.pictures.push_back({nullptr, alpha});
        group.layer_sources.push_back(source ? std::optional(LayerSourcePicture{*source, {}, 0, 0})
                                             : std::nullopt);
        group.item_spans.push_back(ItemSpan{item, index, index + 1, {}, ""});
        return item;
    }

    std::vector<CaptureLayer> captures() const {
        std::vector<CaptureLayer> out;
        collect_capture_layers(out, groups, model);
        return out;
    }
};

}  // namespace tandra::render::testing
