#include "model/rules/settling.h"

#include <algorithm>
#include <cmath>

#include "base/saturate.h"
#include "model/state/model_queries.h"
#include "model/state/reveal_timing.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

// Scenes nested deeper than this are not looked into.
constexpr int max_settle_depth = 8;

constexpr std::string_view develop_filter_type = "tandra.filter.develop";

int64_t end_of(int64_t started_ms, uint64_t length_ms) {
    return saturating_add(started_ms, saturating_from_u64(length_ms));
}

bool transition_running(const RunningTransition& t, int64_t now_ms) {
    return t.open_ended || now_ms < end_of(t.started_ms, t.length_ms);
}

bool revision_behind(const ModelState& state, const SettleSample& sample) {
    return sample.rev && *sample.rev < state.rev;
}

bool on_path(const std::vector<Uuid>& path, const Uuid& scene_id) {
    return std::find(path.begin(), path.end(), scene_id) != path.end();
}

// The pushed scene comes off again however the search ends.
class PathEntry {
  public:
    PathEntry(std::vector<Uuid>& path, const Uuid& scene_id) : path_(path) {
        path_.push_back(scene_id);
    }
    ~PathEntry() { path_.pop_back(); }
    PathEntry(const PathEntry&) = delete;
    PathEntry& operator=(const PathEntry&) = delete;

  private:
    std::vector<Uuid>& path_;
};

const Scene* find_scene(const ModelState& state, const Uuid& id) {
    const Shared<Scene>* found = state.scenes.find(id);
    return found == nullptr ? nullptr : found->get();
}

const Source* find_source(const ModelState& state, const Uuid& id) {
    const Shared<Source>* found = state.sources.find(id);
    return found == nullptr ? nullptr : found->get();
}

// The layout for the canvas, else the scene's first one.
const SceneLayout* layout_for(const Scene& scene, const Uuid& canvas) {
    const auto layout = scene.layouts.find(canvas);
    if (layout != scene.layouts.end()) {
        return &layout->second;
    }
    return scene.layouts.empty() ? nullptr : &scene.layouts.begin()->second;
}

bool reveal_running(const std::optional<Reveal>& reveal, bool showing, int64_t now_ms) {
    return reveal && reveal->showing == showing && now_ms < reveal_end_ms(*reveal);
}

bool is_sound_only(const ModelState& state, const Item& item) {
    const auto* source = std::get_if<item_contents::Source>(&item.content);
    if (source == nullptr) {
        return false;
    }
    const Source* found = find_source(state, source->source);
    return found != nullptr && found->type_id.starts_with("tandra.audio_");
}

bool listed(const std::vector<Uuid>& ids, const Uuid& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Whether a layer-by-layer plan still moves the item.
bool plan_moves_item(const LayerPlan& plan, int64_t started_ms, const Uuid& item_id,
                     int64_t now_ms) {
    for (const std::vector<LayerStep>* steps : {&plan.exits, &plan.entries}) {
        for (const LayerStep& step : *steps) {
            if (step.item == item_id &&
                now_ms < saturating_add(started_ms, layer_step_end_ms(step))) {
                return true;
            }
        }
    }
    const bool held =
        listed(plan.opened_exit_groups, item_id) || listed(plan.opened_entry_groups, item_id) ||
        std::any_of(plan.glides.begin(), plan.glides.end(), [&item_id](const auto& pair) {
            return pair.first == item_id || pair.second == item_id;
        });
    return held && now_ms < saturating_add(started_ms, plan.total_ms);
}

bool transition_holds_item(const ModelState& state, const RunningTransition& t, const Item& item,
                           int64_t now_ms) {
    if (t.plan) {
        return plan_moves_item(*t.plan, t.started_ms, item.id, now_ms);
    }
    if (!transition_running(t, now_ms)) {
        return false;
    }
    for (const Uuid& scene : {t.from_scene, t.to_scene}) {
        std::vector<Uuid> path;
        if (scene_holds_item(state, t.canvas, scene, item.id, t.moves_layers, 0, path)) {
            return true;
        }
    }
    return false;
}

bool source_node_settled(const ModelState& state, const Uuid& node_id, int64_t now_ms,
                         const SettleSample& sample) {
    return !sample.busy_sources.contains(node_id) &&
           filters_settled(state, node_id, now_ms, sample);
}

// Seconds from a property, clamped, in whole milliseconds.
int64_t seconds_property_ms(const PropertyBag& props, std::string_view key, double fallback,
                            double lowest, double highest) {
    const double seconds = std::max(number_property(props, key).value_or(fallback), lowest);
    if (seconds > highest) {
        return static_cast<int64_t>(std::llround(highest * 1000.0));
    }
    return static_cast<int64_t>(std::llround(seconds * 1000.0));
}

}  // namespace

SettleOutcome layer_settled(const ModelState& state, const Uuid& item_id, int64_t now_ms,
                            const SettleSample& sample) {
    const std::optional<LocatedItem> found = scene_item_lookup(state, item_id);
    if (!found) {
        return SettleOutcome::missing;
    }
    if (!found->item.visible || revision_behind(state, sample)) {
        return SettleOutcome::busy;
    }
    std::vector<Uuid> path;
    return item_settled(state, found->location.canvas, found->item, now_ms, sample, 0, path)
               ? SettleOutcome::settled
               : SettleOutcome::busy;
}

SettleOutcome scene_settled(const ModelState& state, const Uuid& scene_id, int64_t now_ms,
                            const SettleSample& sample) {
    if (find_scene(state, scene_id) == nullptr) {
        return SettleOutcome::missing;
    }
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return SettleOutcome::busy;
    }
    const Uuid* on_air = state.program.find(main->id);
    if (on_air == nullptr || *on_air != scene_id || revision_behind(state, sample)) {
        return SettleOutcome::busy;
    }
    const bool switching = std::any_of(
        sample.transitions.begin(), sample.transitions.end(), [&](const RunningTransition& t) {
            return t.canvas == main->id && transition_running(t, now_ms);
        });
    if (switching) {
        return SettleOutcome::busy;
    }
    std::vector<Uuid> path;
    return scene_content_settled(state, main->id, scene_id, now_ms, sample, 0, path)
               ? SettleOutcome::settled
               : SettleOutcome::busy;
}

bool scene_content_settled(const ModelState& state, const Uuid& canvas, const Uuid& scene_id,
                           int64_t now_ms, const SettleSample& sample, int depth,
                           std::vector<Uuid>& path) {
    if (depth > max_settle_depth || on_path(path, scene_id)) {
        return true;
    }
    if (!filters_settled(state, scene_id, now_ms, sample)) {
        return false;
    }
    const Scene* scene = find_scene(state, scene_id);
    const SceneLayout* layout = scene == nullptr ? nullptr : layout_for(*scene, canvas);
    if (layout == nullptr) {
        return true;
    }
    const PathEntry entry(path, scene_id);
    for (const Item& item : layout->items) {
        if (std::holds_alternative<item_contents::Divider>(item.content) ||
            is_sound_only(state, item)) {
            continue;
        }
        const bool settled = item.visible
                                 ? item_settled(state, canvas, item, now_ms, sample, depth, path)
                                 : !reveal_running(item.reveal, false, now_ms);
        if (!settled) {
            return false;
        }
    }
    return true;
}

bool item_settled(const ModelState& state, const Uuid& canvas, const Item& item, int64_t now_ms,
                  const SettleSample& sample, int depth, std::vector<Uuid>& path) {
    if (reveal_running(item.reveal, false, now_ms) || reveal_running(item.reveal, true, now_ms)) {
        return false;
    }
    for (const RunningTransition& t : sample.transitions) {
        if (t.canvas == canvas && transition_holds_item(state, t, item, now_ms)) {
            return false;
        }
    }
    if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
        return scene_content_settled(state, canvas, nested->scene, now_ms, sample, depth + 1, path);
    }
    const auto* source = std::get_if<item_contents::Source>(&item.content);
    if (source == nullptr) {
        return true;  // a divider
    }
    if (!source_node_settled(state, source->source, now_ms, sample)) {
        return false;
    }
    const std::optional<Uuid> target = resolve_link_target(state, source->source);
    return !target || source_node_settled(state, *target, now_ms, sample);
}

bool filters_settled(const ModelState& state, const Uuid& node_id, int64_t now_ms,
                     const SettleSample& sample) {
    const std::vector<Filter>* filters = filters_of(state, node_id);
    if (filters == nullptr) {
        return true;
    }
    for (const Filter& filter : *filters) {
        if (!filter.enabled) {
            continue;
        }
        for (const auto& [key, fade] : filter.fades) {
            if (now_ms < end_of(fade.started_ms, fade.duration_ms)) {
                return false;
            }
        }
        if (filter.type_id != develop_filter_type) {
            continue;
        }
        const auto window = sample.developing.find(filter.id);
        if (window != sample.developing.end() &&
            now_ms < end_of(window->second.started_ms, window->second.length_ms)) {
            return false;
        }
        if (develop_busy(state, filter, now_ms)) {
            return false;
        }
    }
    return true;
}

bool develop_busy(const ModelState& state, const Filter& filter, int64_t now_ms) {
    if (state.filter_rewinds.contains(filter.id)) {
        return true;
    }
    const int64_t* started = state.filter_replays.find(filter.id);
    if (started == nullptr) {
        return false;
    }
    const int64_t delay_ms = seconds_property_ms(filter.props, "delay", 0.0, 0.0, 30.0);
    const int64_t duration_ms = seconds_property_ms(filter.props, "duration", 3.0, 0.2, 120.0);
    return now_ms < saturating_add(saturating_add(*started, delay_ms), duration_ms);
}

bool text_revealing(const ModelState& state, const Uuid& source_id, int64_t now_ms,
                    const SettleSample& sample) {
    const Source* source = find_source(state, source_id);
    if (source == nullptr) {
        return false;
    }
    const PropertyText* text = property_if<ValueKind::text>(source->props, "text");
    const std::string_view current = text == nullptr ? std::string_view() : text->text;
    const Typing* typing = state.typing.find(source_id);
    if (typing != nullptr && typing->text == current &&
        now_ms < end_of(typing->started_ms, typing->length_ms)) {
        return true;
    }
    if (sample.busy_sources.contains(source_id)) {
        return true;
    }
    const std::optional<std::string_view> reveal = text_property(source->props, "reveal");
    return revision_behind(state, sample) && reveal && !reveal->empty() && *reveal != "none";
}

bool scene_holds_item(const ModelState& state, const Uuid& canvas, const Uuid& scene_id,
                      const Uuid& item_id, bool moving, int depth, std::vector<Uuid>& path) {
    if (depth > max_settle_depth || on_path(path, scene_id)) {
        return false;
    }
    const Scene* scene = find_scene(state, scene_id);
    const SceneLayout* layout = scene == nullptr ? nullptr : layout_for(*scene, canvas);
    if (layout == nullptr) {
        return false;
    }
    const PathEntry entry(path, scene_id);
    for (const Item& item : layout->items) {
        if (moving) {
            const auto marked = scene->move_items.find(item.id);
            if (marked != scene->move_items.end() && marked->second.skip) {
                continue;
            }
        }
        if (item.id == item_id) {
            return true;
        }
        const auto* nested = std::get_if<item_contents::Scene>(&item.content);
        if (nested != nullptr &&
            scene_holds_item(state, canvas, nested->scene, item_id, moving, depth + 1, path)) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra
