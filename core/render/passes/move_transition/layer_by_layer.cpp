#include "render/passes/move_transition/layer_by_layer.h"

#include <algorithm>
#include <utility>

#include "base/saturate.h"
#include "model/records/layers/item_motion.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"
#include "render/passes/move_transition/layer_moment.h"

namespace tandra::render {
namespace {

const SceneLayout* layout_for(const ModelState& model, const Uuid& scene, const Uuid& canvas) {
    const auto* found = model.scenes.find(scene);
    if (found == nullptr || !*found) {
        return nullptr;
    }
    const auto layout = (*found)->layouts.find(canvas);
    return layout != (*found)->layouts.end() ? &layout->second : nullptr;
}

bool holds_layer(const SceneLayout& layout, const Uuid& id) {
    return std::any_of(layout.items.begin(), layout.items.end(),
                       [&](const Item& item) { return item.id == id; });
}

template <typename T>
const T* find_by_item(const std::vector<T>& list, const Uuid& id) {
    for (const T& entry : list) {
        if (entry.item == id) {
            return &entry;
        }
    }
    return nullptr;
}

bool listed(const std::vector<Uuid>& ids, const Uuid& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

int64_t at_offset(int64_t start_ms, uint32_t offset_ms) {
    return saturating_add(start_ms, int64_t{offset_ms});
}

// A plan step of a layer inside a nested scene, applied where that layer lives in the copy.
void apply_nested_entry(ModelState& copy, const ModelState& model, const LayerStep& step,
                        bool showing, const LayerByLayerRequest& request) {
    const std::optional<LocatedItem> found = scene_item_lookup(model, step.item);
    if (!found) {
        return;
    }
    const auto* scene = copy.scenes.find(found->location.scene);
    if (scene == nullptr || !*scene) {
        return;
    }
    Scene changed = **scene;
    const auto layout = changed.layouts.find(found->location.canvas);
    if (layout == changed.layouts.end()) {
        return;
    }
    for (Item& item : layout->second.items) {
        if (item.id == step.item) {
            apply_plan_entry(request.now_ms, request.start_ms, item, step, showing);
        }
    }
    copy.scenes = std::move(copy.scenes).set(changed.id, share(std::move(changed)));
}

// The incoming side of a shared pair: gliding from where the outgoing layer was at the start,
// or taking the outgoing layer's place until the entering phase begins.
Item shared_layer(const ModelState& model, const Item& incoming, const Uuid& outgoing_id,
                  const LayerByLayer& options, const LayerPlan& plan,
                  const LayerByLayerRequest& request) {
    Item out = incoming;
    out.reveal.reset();
    const std::optional<LocatedItem> outgoing = scene_item_lookup(model, outgoing_id);
    if (!outgoing) {
        out.motion.reset();
        return out;
    }
    if (!options.glide) {
        if (request.now_ms < at_offset(request.start_ms, plan.entry_start_ms)) {
            const Item before = layer_settled_at(outgoing->item, request.now_ms);
            out.placement = before.placement;
            out.crop = before.crop;
            out.opacity = before.opacity;
        }
        out.motion.reset();
        return out;
    }
    const LayoutVec frame{request.aspect, 1};
    const Item from = layer_settled_at(outgoing->item, request.start_ms);
    Item to = layer_settled_at(incoming, request.now_ms);
    Placement from_placement = from.placement;
    if (from_placement.index() != to.placement.index()) {
        from_placement = whole_canvas_as_free(from_placement, frame);
        to.placement = whole_canvas_as_free(to.placement, frame);
    }
    Easing easing = request.transition.easing.value_or(Easing{Curve::linear, EaseMode::in_out});
    if (const auto* scene = model.scenes.find(request.incoming); scene != nullptr && *scene) {
        const auto item = (*scene)->move_items.find(incoming.id);
        if (item != (*scene)->move_items.end() && item->second.easing) {
            easing = *item->second.easing;
        }
    }
    const Motion glide{from_placement,
                       from.crop,
                       from.opacity,
                       request.start_ms,
                       std::max(request.duration_ms, 1u),
                       easing};
    ItemGeometry geometry = transition_state_at(glide, to.placement, to.crop, request.now_ms);
    out.placement = std::move(geometry.placement);
    out.crop = geometry.crop;
    out.opacity = item_opacity_at(glide, to.opacity, request.now_ms);
    out.motion.reset();
    return out;
}

}  // namespace

void apply_plan_entry(int64_t now_ms, int64_t start_ms, Item& layer, const LayerStep& step,
                      bool showing) {
    layer.motion.reset();
    const int64_t from = at_offset(start_ms, step.start_ms);
    if (step.transition.duration_ms != 0 || step.transition.delay_ms != 0) {
        layer.visible = showing;
        layer.reveal = Reveal{showing, from, step.transition};
        return;
    }
    layer.visible = showing != (now_ms < from);
    layer.reveal.reset();
}

std::optional<LayerByLayerFrame> build_layer_by_layer_scene(const ModelState& model,
                                                            const LayerByLayerRequest& request) {
    const auto* options = std::get_if<LayerByLayer>(&request.transition.kind);
    if (options == nullptr) {
        return std::nullopt;
    }
    const std::optional<LayerPlan> plan =
        plan_layer_by_layer(model, request.canvas, request.outgoing, request.incoming, *options);
    const SceneLayout* outgoing = layout_for(model, request.outgoing, request.canvas);
    const SceneLayout* incoming = layout_for(model, request.incoming, request.canvas);
    if (!plan || outgoing == nullptr || incoming == nullptr) {
        return std::nullopt;
    }
    LayerByLayerFrame out{model, new_id()};
    for (const bool showing : {false, true}) {
        for (const LayerStep& step : showing ? plan->entries : plan->exits) {
            if (!holds_layer(*outgoing, step.item) && !holds_layer(*incoming, step.item)) {
                apply_nested_entry(out.model, model, step, showing, request);
            }
        }
    }

    std::vector<Item> layers;
    const bool left = request.now_ms < at_offset(request.start_ms, plan->exit_span_ms);
    for (const Item& item : outgoing->items) {
        if (const LayerStep* step = find_by_item(plan->exits, item.id)) {
            Item copy = item;
            apply_plan_entry(request.now_ms, request.start_ms, copy, *step, false);
            layers.push_back(std::move(copy));
        } else if (listed(plan->opened_exit_groups, item.id)) {
            Item copy = item;
            copy.motion.reset();
            copy.reveal.reset();
            copy.visible = left;
            layers.push_back(std::move(copy));
        }
    }
    const bool entered = request.now_ms >= at_offset(request.start_ms, plan->entry_start_ms);
    for (const Item& item : incoming->items) {
        Item copy = item;
        const auto glide = std::find_if(plan->glides.begin(), plan->glides.end(),
                                        [&](const auto& pair) { return pair.second == item.id; });
        if (const LayerStep* step = find_by_item(plan->entries, item.id)) {
            apply_plan_entry(request.now_ms, request.start_ms, copy, *step, true);
        } else if (listed(plan->opened_entry_groups, item.id)) {
            copy.motion.reset();
            copy.reveal.reset();
            copy.visible = entered;
        } else if (glide != plan->glides.end()) {
            copy = shared_layer(model, item, glide->first, *options, *plan, request);
        }
        layers.push_back(std::move(copy));
    }

    const Scene& from_scene = **model.scenes.find(request.outgoing);
    const Scene& to_scene = **model.scenes.find(request.incoming);
    Scene scene;
    scene.id = out.scene;
    scene.name = *parse_name("Layer by layer");
    scene.filters = entered ? to_scene.filters : from_scene.filters;
    scene.no_audio = to_scene.no_audio;
    scene.next_item_id = 1;
    SceneLayout layout;
    layout.canvas = request.canvas;
    layout.frame = incoming->frame;
    layout.items = std::move(layers);
    scene.layouts.emplace(request.canvas, std::move(layout));
    out.model.scenes = std::move(out.model.scenes).set(out.scene, share(std::move(scene)));
    return out;
}

}  // namespace tandra::render
