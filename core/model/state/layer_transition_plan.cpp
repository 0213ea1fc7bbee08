#include "model/state/layer_transition_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/state/model_queries.h"
#include "model/state/model_queries.h"
#include "model/records/transitions/transition_layer_by_layer.h"

namespace tandra {

namespace {

constexpr uint32_t max_ms = std::numeric_limits<uint32_t>::max();
// A layer showing a scene is opened at depths 0 to 7: eight levels at most.
constexpr int max_open_depth = 7;

uint32_t saturated(uint64_t ms) {
    return ms > max_ms ? max_ms : static_cast<uint32_t>(ms);
}

const SceneLayout* layout_of(const ModelState& state, const Uuid& scene_id, const Uuid& canvas) {
    const Shared<Scene>* scene = state.scenes.find(scene_id);
    if (scene == nullptr) {
        return nullptr;
    }
    const auto layout = (*scene)->layouts.find(canvas);
    return layout == (*scene)->layouts.end() ? nullptr : &layout->second;
}

// Visible layers that show a picture: sources (a missing one stays in) and scenes, but not
// sound-only sources.
bool takes_part(const ModelState& state, const Item& item) {
    if (!item.visible) {
        return false;
    }
    if (std::holds_alternative<item_contents::Scene>(item.content)) {
        return true;
    }
    const auto* source = std::get_if<item_contents::Source>(&item.content);
    if (source == nullptr) {
        return false;
    }
    const Shared<Source>* found = state.sources.find(source->source);
    return found == nullptr || !(*found)->type_id.starts_with("tandra.audio_");
}

std::vector<const Item*> taking_part(const ModelState& state, const SceneLayout& layout) {
    std::vector<const Item*> items;
    for (const Item& item : layout.items) {
        if (takes_part(state, item)) {
            items.push_back(&item);
        }
    }
    return items;
}

// What a layer shows, seen through forwarding sources; a scene and a source never match.
std::pair<bool, Uuid> match_key(const ModelState& state, const Item& item) {
    if (const auto* scene = std::get_if<item_contents::Scene>(&item.content)) {
        return {true, scene->scene};
    }
    const Uuid source = std::get<item_contents::Source>(item.content).source;
    return {false, resolve_link_target(state, source).value_or(source)};
}

// Starts s * k from the end that goes first.
void stagger(std::vector<LayerStep>& steps, const LayerByLayer& options) {
    const uint64_t n = steps.size();
    for (uint64_t k = 0; k < n; ++k) {
        const uint64_t position = options.order == StaggerOrder::bottom_first ? k : n - 1 - k;
        steps[k].start_ms = saturated(uint64_t{options.stagger_ms} * position);
    }
}

uint32_t latest_end(const std::vector<LayerStep>& steps) {
    uint32_t end = 0;
    for (const LayerStep& step : steps) {
        end = std::max(end, layer_step_end_ms(step));
    }
    return end;
}

uint32_t entry_start_after(uint32_t exit_span, double overlap) {
    const double o = std::isnan(overlap) ? 0.0 : std::clamp(overlap, -1.0, 1.0);
    const double start = static_cast<double>(exit_span) - std::round(exit_span * o);
    return start <= 0.0 ? 0 : saturated(static_cast<uint64_t>(start));
}

// Whether some shared layer sits or is cropped differently in the two scenes.
bool some_glide_moves(const ModelState& state, const std::vector<std::pair<Uuid, Uuid>>& glides) {
    return std::any_of(glides.begin(), glides.end(), [&state](const auto& pair) {
        const std::optional<LocatedItem> from = scene_item_lookup(state, pair.first);
        const std::optional<LocatedItem> to = scene_item_lookup(state, pair.second);
        return from && to &&
               (!(from->item.placement == to->item.placement) ||
                !(from->item.crop == to->item.crop));
    });
}

}  // namespace

uint32_t layer_step_end_ms(const LayerStep& step) {
    return saturated(uint64_t{step.start_ms} + step.transition.delay_ms +
                     step.transition.duration_ms);
}

bool layer_transition_is_default(const LayerTransition& transition) {
    return transition == default_layer_fallback();
}

LayerStep make_layer_step(const Item& item, bool entering, const LayerByLayer& options) {
    const std::optional<LayerTransition>& own =
        entering ? item.transitions.show : item.transitions.hide;
    const bool takes_time = own && (own->duration_ms != 0 || own->delay_ms != 0);
    return LayerStep{takes_time ? *own : options.fallback, item.id, 0};
}

std::vector<LayerStep> expand_layer_steps(const ModelState& state, const Uuid& canvas,
                                          const Item& item, bool entering,
                                          const LayerByLayer& options, int depth,
                                          std::vector<Uuid>& path,
                                          std::vector<Uuid>& opened_groups) {
    const auto* nested = std::get_if<item_contents::Scene>(&item.content);
    if (nested != nullptr && options.nested && depth <= max_open_depth &&
        std::find(path.begin(), path.end(), nested->scene) == path.end()) {
        const SceneLayout* layout = layout_of(state, nested->scene, canvas);
        const std::vector<const Item*> inner =
            layout == nullptr ? std::vector<const Item*>{} : taking_part(state, *layout);
        if (!inner.empty()) {
            path.push_back(nested->scene);
            std::vector<LayerStep> steps;
            for (const Item* layer : inner) {
                std::vector<LayerStep> more = expand_layer_steps(
                    state, canvas, *layer, entering, options, depth + 1, path, opened_groups);
                steps.insert(steps.end(), more.begin(), more.end());
            }
            path.pop_back();
            opened_groups.push_back(item.id);
            return steps;
        }
    }
    return {make_layer_step(item, entering, options)};
}

std::optional<LayerPlan> plan_layer_by_layer(const ModelState& state, const Uuid& canvas,
                                             const Uuid& from_scene, const Uuid& to_scene,
                                             const LayerByLayer& options) {
    const SceneLayout* from = layout_of(state, from_scene, canvas);
    const SceneLayout* to = layout_of(state, to_scene, canvas);
    if (from == nullptr || to == nullptr) {
        return std::nullopt;
    }
    LayerPlan plan;
    std::vector<const Item*> exit_candidates = taking_part(state, *from);
    for (const Item* incoming : taking_part(state, *to)) {
        const auto key = match_key(state, *incoming);
        const auto same =
            std::find_if(exit_candidates.begin(), exit_candidates.end(),
                         [&](const Item* outgoing) { return match_key(state, *outgoing) == key; });
        if (same != exit_candidates.end()) {
            plan.glides.emplace_back((*same)->id, incoming->id);
            exit_candidates.erase(same);
            continue;
        }
        std::vector<Uuid> path{to_scene};
        std::vector<LayerStep> steps = expand_layer_steps(state, canvas, *incoming, true, options,
                                                          0, path, plan.opened_entry_groups);
        plan.entries.insert(plan.entries.end(), steps.begin(), steps.end());
    }
    for (const Item* outgoing : exit_candidates) {
        std::vector<Uuid> path{from_scene};
        std::vector<LayerStep> steps = expand_layer_steps(state, canvas, *outgoing, false, options,
                                                          0, path, plan.opened_exit_groups);
        plan.exits.insert(plan.exits.end(), steps.begin(), steps.end());
    }

    stagger(plan.exits, options);
    stagger(plan.entries, options);
    plan.exit_span_ms = latest_end(plan.exits);
    const uint32_t entry_span = latest_end(plan.entries);
    plan.entry_start_ms = entry_start_after(plan.exit_span_ms, options.overlap);
    for (LayerStep& entry : plan.entries) {
        entry.start_ms = saturated(uint64_t{entry.start_ms} + plan.entry_start_ms);
    }
    plan.total_ms =
        std::max(plan.exit_span_ms, saturated(uint64_t{entry_span} + plan.entry_start_ms));
    if (plan.total_ms == 0 && options.glide && some_glide_moves(state, plan.glides)) {
        plan.total_ms = options.fallback.duration_ms;
    }
    return plan;
}

std::optional<LayerPlan> plan_layer_transition(const ModelState& state, const Uuid& canvas,
                                               const Uuid& from_scene, const Uuid& to_scene,
                                               const Transition& transition) {
    const auto* options = std::get_if<LayerByLayer>(&transition.kind);
    if (options == nullptr) {
        return std::nullopt;
    }
    return plan_layer_by_layer(state, canvas, from_scene, to_scene, *options);
}

}  // namespace tandra
