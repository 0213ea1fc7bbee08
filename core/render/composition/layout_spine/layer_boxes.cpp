#include "render/composition/layout_spine/layer_boxes.h"

#include <algorithm>
#include <limits>

#include "render/composition/layout_spine/layer_transform.h"
#include "render/composition/layout_spine/scene_layout.h"

namespace tandra::render {
namespace {

LayoutVec linear(const LayerMap& map, LayoutVec v) {
    return {v[0] * map.x_axis[0] + v[1] * map.y_axis[0],
            v[0] * map.x_axis[1] + v[1] * map.y_axis[1]};
}

std::optional<Uuid> shown_node(const Item& item) {
    if (const auto* source = std::get_if<item_contents::Source>(&item.content))
        return source->source;
    if (const auto* scene = std::get_if<item_contents::Scene>(&item.content))
        return scene->scene;
    return std::nullopt;
}

void walk(const LayoutContext& context, const Uuid& scene, LayoutVec frame, const LayerMap& parent,
          std::vector<Uuid>& stack, std::vector<LayerBox>& out) {
    const Shared<Scene>* record = context.state.scenes.find(scene);
    if (record == nullptr || *record == nullptr)
        return;
    auto layout = (*record)->layouts.find(context.drawing.id);
    if (layout == (*record)->layouts.end())
        return;
    for (const Item& original : layout->second.items) {
        if (std::holds_alternative<item_contents::Divider>(original.content))
            continue;
        if (!layer_drawn_at(original, context.frame_time_ms))
            continue;
        const Item item = layer_at(original, context.frame_time_ms);
        const MeasuredLayer measured = measure_layer(context, item);
        if (std::holds_alternative<quad_contents::Nothing>(measured.content))
            continue;
        const std::optional<Uuid> shows = shown_node(item);
        if (!shows)
            continue;
        const NarrowedLayer narrowed = narrowed_to_window(
            layer_transform(item.placement, measured.natural_size, frame), measured.uv);
        LayerMap composed;
        composed.x_axis = linear(parent, narrowed.transform.x_axis);
        composed.y_axis = linear(parent, narrowed.transform.y_axis);
        composed.origin = parent.apply(narrowed.transform.origin[0], narrowed.transform.origin[1]);

        LayerBox box;
        box.item = item.id;
        box.shows = *shows;
        const double big = std::numeric_limits<double>::max();
        box.min = {big, big};
        box.max = {-big, -big};
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) {
            const LayoutVec p = composed.apply(u, v);
            box.min = {std::min(box.min[0], p[0]), std::min(box.min[1], p[1])};
            box.max = {std::max(box.max[0], p[0]), std::max(box.max[1], p[1])};
        }
        // Per texture coordinate: the narrowed square spans the cut UV rectangle.
        const double du = std::max<double>(narrowed.uv[2] - narrowed.uv[0], 1e-9);
        const double dv = std::max<double>(narrowed.uv[3] - narrowed.uv[1], 1e-9);
        LayerMap& map = box.map;
        map.x_axis = {composed.x_axis[0] / du, composed.x_axis[1] / du};
        map.y_axis = {composed.y_axis[0] / dv, composed.y_axis[1] / dv};
        map.origin = {
            composed.origin[0] - map.x_axis[0] * narrowed.uv[0] - map.y_axis[0] * narrowed.uv[1],
            composed.origin[1] - map.x_axis[1] * narrowed.uv[0] - map.y_axis[1] * narrowed.uv[1]};
        out.push_back(box);

        const auto* nested = std::get_if<quad_contents::Scene>(&measured.content);
        if (nested == nullptr || std::ranges::find(stack, nested->scene) != stack.end())
            continue;
        const SceneFrame inner = scene_frame_for_canvas(context, nested->scene);
        LayerMap inner_parent = map;
        const double w = std::max(inner.frame[0], 1e-9);
        const double h = std::max(inner.frame[1], 1e-9);
        inner_parent.x_axis = {map.x_axis[0] / w, map.x_axis[1] / w};
        inner_parent.y_axis = {map.y_axis[0] / h, map.y_axis[1] / h};
        const LayoutContext inner_context{context.state,  context.measures, inner.canvas,
                                          context.target, context.main,     context.frame_time_ms};
        stack.push_back(nested->scene);
        walk(inner_context, nested->scene, inner.frame, inner_parent, stack, out);
        stack.pop_back();
    }
}

}  // namespace

std::vector<LayerBox> layer_boxes(const LayoutContext& context, const Uuid& scene,
                                  LayoutVec frame) {
    std::vector<LayerBox> out;
    std::vector<Uuid> stack{scene};
    walk(context, scene, frame, LayerMap{}, stack, out);
    return out;
}

std::vector<LayerBox> stinger_layer_boxes(const LayoutContext& context, const Uuid& scene) {
    const LayoutContext on_target{context.state,  context.measures, context.target,
                                  context.target, context.main,     context.frame_time_ms};
    const SceneFrame found = scene_frame_for_canvas(on_target, scene);
    const LayoutVec frame =
        found.canvas.id == context.target.id ? found.frame : LayoutVec{context.target.aspect, 1};
    return layer_boxes(on_target, scene, frame);
}

}  // namespace tandra::render
