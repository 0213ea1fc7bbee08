#include "render/composition/layout_spine/scene_layout.h"

#include <algorithm>
#include <cmath>

#include "model/dynamic/switcher_drawing.h"
#include "model/state/model_queries.h"
#include "render/composition/layout_spine/frozen_layouts.h"
#include "render/composition/layout_spine/layer_quads.h"
#include "render/composition/layout_spine/nested_scene_order.h"
#include "render/composition/layout_spine/quad_turns.h"
#include "render/composition/layout_spine/showing_sets.h"
#include "render/composition/layout_spine/slideshow_layer.h"

namespace tandra::render {
namespace {

const SceneLayout* layout_for(const ModelState& state, const Uuid& scene, const Uuid& canvas) {
    const Shared<tandra::Scene>* found = state.scenes.find(scene);
    if (found == nullptr || *found == nullptr) return nullptr;
    auto it = (*found)->layouts.find(canvas);
    return it == (*found)->layouts.end() ? nullptr : &it->second;
}

void lay_out_item(const LayoutContext& context, const Item& item, LayoutVec frame,
                  LoadingTally& loading, std::vector<Uuid>& nested, SceneLayoutResult& out);

// A copy of the layer showing `source`, standing still and not frozen.
Item item_with_source(const Item& item, const Uuid& source) {
    Item copy = item;
    copy.content = item_contents::Source{source};
    copy.motion.reset();
    copy.freeze_on_air = false;
    return copy;
}

// A switcher in the middle of a fade: the outgoing member laid out under the incoming one, their
// quads at 1 - mix and mix. False when the layer is no such switcher.
bool lay_out_switcher_fade(const LayoutContext& context, const Item& item, LayoutVec frame,
                           LoadingTally& loading, std::vector<Uuid>& nested,
                           SceneLayoutResult& out) {
    const auto* content = std::get_if<item_contents::Source>(&item.content);
    if (content == nullptr) return false;
    const Shared<Source>* found = context.state.sources.find(content->source);
    if (found == nullptr || *found == nullptr || (*found)->type_id != "tandra.switcher")
        return false;
    const std::optional<std::pair<Uuid, float>> fade = switcher_crossfade(**found);
    if (!fade) return false;
    const std::optional<Uuid> incoming = source_link_target(context.state, content->source);
    if (!incoming) return false;
    const float mix = std::clamp(std::isnan(fade->second) ? 1.0f : fade->second, 0.0f, 1.0f);
    const std::pair<Uuid, float> sides[] = {{fade->first, 1 - mix}, {*incoming, mix}};
    for (const auto& [source, weight] : sides) {
        const size_t first = out.laid_out.layers.size();
        lay_out_item(context, item_with_source(item, source), frame, loading, nested, out);
        for (size_t i = first; i < out.laid_out.layers.size(); ++i)
            out.laid_out.layers[i].tint[3] *= weight;
    }
    return true;
}

// The layer's opacity and turn put on one of its quads, and the quad added to the scene.
void push_layer_quad(const Item& item, PlacedLayer quad, QuadContent content,
                     SceneLayoutResult& out) {
    // A layer's opacity, held to 0..1, dims every quad it made; one within a float step of 1
    // leaves them alone.
    const double opacity = std::isnan(item.opacity) ? 1.0 : std::clamp(item.opacity, 0.0, 1.0);
    if (opacity < 0.99999997) quad.tint[3] *= static_cast<float>(opacity);
    // A turned layer is drawn in perspective about its position; a full-canvas one never turns.
    if (const auto* free = std::get_if<Free>(&item.placement);
        free != nullptr && !turn_is_flat(free->transform.three_d)) {
        turn_quads_3d(std::span(&quad, 1), free->transform.three_d, free->transform.pos);
    }
    out.laid_out.layers.push_back(quad);
    out.contents.push_back(std::move(content));
    out.items.push_back(item.id);
}

// The layer's place in the frozen layers' table when it freezes on air and the table is there:
// it is marked laid out; its held layout, if it has one.
const FrozenLayout* frozen_layout(const LayoutContext& context, const Item& item) {
    if (!item.freeze_on_air || context.frozen == nullptr) return nullptr;
    context.frozen->laid_out.insert(item.id);
    const auto held = context.frozen->held.find(item.id);
    return held == context.frozen->held.end() ? nullptr : &held->second;
}

// What the layer shows: held while it is frozen; else measured, and noted for freezing (without
// its crop) when it freezes on air.
MeasuredLayer measured_or_held(const LayoutContext& context, const Item& item,
                               const FrozenLayout* held) {
    // A held slideshow's time alone (it holds Nothing) when the layer no longer shows slides.
    if (held != nullptr && !std::holds_alternative<quad_contents::Nothing>(held->measured.content))
        return held->takes_crop
                   ? recropped(held->measured, item.crop, context.drawing.reference_height)
                   : held->measured;
    if (held != nullptr) return measure_layer(context, item);
    MeasuredLayer measured = measure_layer(context, item);
    if (item.freeze_on_air && context.frozen != nullptr &&
        !std::holds_alternative<quad_contents::Nothing>(measured.content)) {
        // Held whole; whether a crop cuts it is seen by measuring it with one pixel cut off.
        Item whole = item;
        whole.crop = CropPx{};
        FrozenLayout frozen{item.crop == CropPx{} ? measured : measure_layer(context, whole),
                            context.frame_time_ms};
        Item probe = whole;
        probe.crop = CropPx{1, 0, 0, 0};
        const MeasuredLayer probed = measure_layer(context, probe);
        frozen.takes_crop = probed.uv != frozen.measured.uv ||
                            probed.natural_size != frozen.measured.natural_size;
        context.frozen->measured.emplace_back(item.id, std::move(frozen));
    }
    return measured;
}

void lay_out_item(const LayoutContext& context, const Item& item, LayoutVec frame,
                  LoadingTally& loading, std::vector<Uuid>& nested, SceneLayoutResult& out) {
    if (lay_out_switcher_fade(context, item, frame, loading, nested, out)) return;
    const FrozenLayout* held = frozen_layout(context, item);
    // A frozen slideshow shows the slide of the time it came on air.
    std::optional<LayoutContext> at_frozen_time;
    if (held != nullptr) {
        at_frozen_time.emplace(context);
        at_frozen_time->frame_time_ms = held->frozen_ms;
    }
    if (std::optional<std::vector<SlideQuad>> slides =
            slideshow_quads(at_frozen_time ? *at_frozen_time : context, item, frame, loading)) {
        if (held == nullptr && item.freeze_on_air && context.frozen != nullptr)
            context.frozen->measured.emplace_back(
                item.id, FrozenLayout{MeasuredLayer{quad_contents::Nothing{}},
                                      context.frame_time_ms});
        for (SlideQuad& slide : *slides) push_layer_quad(item, slide.quad, slide.content, out);
        return;
    }
    const MeasuredLayer measured = measured_or_held(context, item, held);
    if (const auto* none = std::get_if<quad_contents::Nothing>(&measured.content)) {
        if (none->label) ++loading[*none->label];
        return;
    }
    const LayerTransform transform = layer_transform(item.placement, measured.natural_size, frame);
    const NarrowedLayer narrowed = narrowed_to_window(transform, measured.uv);
    QuadLook look;
    look.uv = narrowed.uv;
    look.tint = measured.tint;
    look.blend = item.blend;
    PlacedLayer quad = place_layer_quad(narrowed.transform, look);
    if (const auto* scene = std::get_if<quad_contents::Scene>(&measured.content)) {
        nested.push_back(scene->scene);
        quad.nested_scene = scene->scene;
        quad.plain_picture = false;
    } else if (const auto* s = std::get_if<quad_contents::SourcePicture>(&measured.content)) {
        quad.live_source = s->source;
        quad.plain_picture = false;
    } else if (const auto* l = std::get_if<quad_contents::LiveFrame>(&measured.content)) {
        quad.live_source = l->source;
        quad.plain_picture = false;
    }
    push_layer_quad(item, quad, measured.content, out);
}

}  // namespace

Item layer_at(const Item& item, int64_t time_ms) {
    if (!item.motion) return item;
    Item moved = item;
    ItemGeometry at = transition_state_at(*item.motion, item.placement, item.crop, time_ms);
    moved.placement = std::move(at.placement);
    moved.crop = at.crop;
    moved.opacity = item_opacity_at(*item.motion, item.opacity, time_ms);
    moved.motion.reset();
    return moved;
}

bool layer_drawn_at(const Item& item, int64_t time_ms) {
    return layer_showing_at(item, time_ms) == LayerShowing::shown;
}

SceneLayoutResult lay_out_scene(const LayoutContext& context, const Uuid& scene, LayoutVec frame,
                                LoadingTally& loading, std::vector<Uuid>& nested) {
    SceneLayoutResult out;
    out.scene = scene;
    out.frame = frame;
    out.picture_size = frame;
    out.laid_out.height = context.drawing.reference_height * frame[1];
    out.laid_out.width = context.drawing.reference_height * frame[0];
    const SceneLayout* layout = layout_for(context.state, scene, context.drawing.id);
    if (layout == nullptr) return out;
    bool base_open = false;
    bool base_drawn = false;
    for (const Item& item : layout->items) {
        if (std::holds_alternative<item_contents::Divider>(item.content)) continue;
        const bool clipped = item.clip.to_below && base_open;
        if (clipped && !base_drawn) continue;
        const bool drawn = layer_drawn_at(item, context.frame_time_ms);
        if (!clipped) {
            base_open = true;
            base_drawn = drawn;
        }
        if (!drawn) continue;
        if (item.motion) {
            lay_out_item(context, layer_at(item, context.frame_time_ms), frame, loading, nested,
                         out);
            continue;
        }
        lay_out_item(context, item, frame, loading, nested, out);
    }
    return out;
}

CanvasFramePlan plan_canvas_frame(const LayoutContext& context, const Uuid& scene) {
    CanvasFramePlan plan;
    const ModelState& state = context.state;
    const Shared<tandra::Scene>* found = state.scenes.find(scene);
    const bool exists = found != nullptr && *found != nullptr;
    std::vector<Uuid> nested;
    const LayoutVec target_frame{context.target.aspect, 1};
    if (exists && !(context.target.id == context.main.id) &&
        layout_for(state, scene, context.target.id) == nullptr) {
        // Shown as its main-canvas picture, letterboxed.
        LayoutContext on_main{state,        context.measures,      context.main, context.main,
                              context.main, context.frame_time_ms, context.frozen};
        const SceneFrame f = scene_frame_for_canvas(on_main, scene);
        const double ratio = context.main.reference_height /
                             std::max(context.target.reference_height, 1e-12);
        const LayoutVec h{f.frame[0] * ratio, f.frame[1] * ratio};
        plan.shown.scene = scene;
        plan.shown.frame = target_frame;
        plan.shown.picture_size = target_frame;
        plan.shown.laid_out.width = context.target.aspect * context.target.reference_height;
        plan.shown.laid_out.height = context.target.reference_height;
        plan.fitted = true;
        if (usable_scene_frame(h)) {
            plan.shown.laid_out.layers.push_back(
                fitted_scene_quad(scene, h, context.target.aspect));
            plan.shown.contents.push_back(quad_contents::Scene{scene});
            plan.shown.items.push_back(Uuid{});
            nested.push_back(scene);
        }
    } else {
        SceneFrame f = scene_frame_for_canvas(context, scene);
        if (!(f.canvas.id == context.target.id)) f.frame = target_frame;
        plan.shown = lay_out_scene(context, scene, f.frame, plan.loading, nested);
    }

    // Each nested scene is laid out once, on the target canvas when it has a layout there, else
    // on the main canvas, with the frame it has on that canvas.
    std::map<Uuid, SceneLayoutResult> laid;
    auto nested_of = [&](const Uuid& id) {
        const bool on_target = layout_for(state, id, context.target.id) != nullptr;
        LayoutContext inner{state,          context.measures,
                            on_target ? context.target : context.main,
                            context.target, context.main, context.frame_time_ms, context.frozen};
        const SceneFrame f = scene_frame_for_canvas(inner, id);
        std::vector<Uuid> inner_nested;
        SceneLayoutResult result = lay_out_scene(inner, id, f.frame, plan.loading, inner_nested);
        const double ratio = inner.drawing.reference_height /
                             std::max(context.drawing.reference_height, 1e-12);
        result.picture_size = {f.frame[0] * ratio, f.frame[1] * ratio};
        laid[id] = std::move(result);
        return inner_nested;
    };
    for (const Uuid& id : nested_scene_order(nested, nested_of))
        plan.passes.push_back(std::move(laid[id]));
    return plan;
}

}  // namespace tandra::render
