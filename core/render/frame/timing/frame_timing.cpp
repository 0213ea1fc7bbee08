#include "render/frame/timing/frame_timing.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "model/audio/filter_property_default.h"
#include "model/records/values/property_bag.h"
#include "model/state/model_queries.h"

namespace tandra::render {
namespace {

constexpr std::string_view text_type = "tandra.text";

void raise(ReplayPairs& pairs, const Uuid& source, const ItemStamps& stamps) {
    auto [entry, fresh] = pairs.try_emplace(source, stamps.shown, stamps.restart);
    if (!fresh) {
        entry->second.first = std::max(entry->second.first, stamps.shown);
        entry->second.second = std::max(entry->second.second, stamps.restart);
    }
}

DevelopTrigger develop_trigger(const PropertyBag& props) {
    const std::optional<std::string_view> trigger = text_property(props, "trigger");
    if (trigger == "shown") {
        return DevelopTrigger::Shown;
    }
    return trigger == "replay" ? DevelopTrigger::Replay : DevelopTrigger::OnProgram;
}

TimedFilter timed_filter(const ModelState& model, const Filter& filter, const Uuid& owner,
                         int64_t frame_time_ms) {
    TimedFilter timed;
    timed.id = filter.id;
    timed.owner = owner;
    timed.type_id = filter.type_id;
    timed.enabled = filter.enabled;
    timed.rewound = model.filter_rewinds.find(filter.id) != nullptr;
    if (const int64_t* replayed = model.filter_replays.find(filter.id)) {
        timed.replayed_at = *replayed;
    }
    timed.trigger = develop_trigger(filter.props);
    // Read as the frame shows them: a setting being faded counts at the frame's time.
    timed.delay_s = property_bag_get(filter, "delay", frame_time_ms);
    timed.duration_s = property_bag_get(filter, "duration", frame_time_ms);
    const std::optional<std::string_view> idle = text_property(filter.props, "idle_flicker");
    timed.flickers =
        switch_property(filter.props, "flicker_on").value_or(false) || (idle && *idle != "off");
    return timed;
}

}  // namespace

IdSet lit_tube_borders(const ModelState& model, const Uuid& canvas, const Uuid& scene) {
    IdSet lit;
    const auto* found = model.scenes.find(scene);
    if (found == nullptr || (*found)->layouts.empty()) {
        return lit;
    }
    const auto on_canvas = (*found)->layouts.find(canvas);
    const SceneLayout& layout = on_canvas != (*found)->layouts.end()
                                    ? on_canvas->second
                                    : (*found)->layouts.begin()->second;
    for (const Item& item : layout.items) {
        if (item.visible && item.look && item.look->border &&
            item.look->border->style == BorderStyle::tube) {
            lit.insert(item.id);
        }
    }
    return lit;
}

bool any_flickering_tube(const ModelState& model) {
    for (const auto& [id, scene] : model.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                const std::optional<Border>& border =
                    item.look ? item.look->border : std::optional<Border>{};
                if (border && border->style == BorderStyle::tube &&
                    (border->flicker_on || border->idle_flicker != IdleFlicker::off)) {
                    return true;
                }
            }
        }
    }
    return false;
}

ReplayPairs source_counter_maxima(const ModelState& model) {
    ReplayPairs maxima;
    for (const auto& [layer, counters] : model.item_stamps) {
        const std::optional<LocatedItem> found = scene_item_lookup(model, layer);
        if (!found || !found->item.visible) {
            continue;
        }
        const auto* shows = std::get_if<item_contents::Source>(&found->item.content);
        if (shows == nullptr) {
            continue;
        }
        raise(maxima, shows->source, counters);
        raise(maxima, source_link_target(model, shows->source).value_or(shows->source), counters);
    }
    return maxima;
}

std::vector<TimedFilter> timed_filters(const ModelState& model, int64_t frame_time_ms) {
    std::vector<TimedFilter> filters;
    for (const auto& [id, source] : model.sources) {
        for (const Filter& filter : source->filters) {
            filters.push_back(timed_filter(model, filter, id, frame_time_ms));
        }
    }
    for (const auto& [id, scene] : model.scenes) {
        for (const Filter& filter : scene->filters) {
            filters.push_back(timed_filter(model, filter, id, frame_time_ms));
        }
    }
    return filters;
}

IdSet timed_text_holds(const ModelState& model, int64_t frame_time_ms) {
    IdSet held;
    for (const auto& [id, typing] : model.typing) {
        const auto* source = model.sources.find(id);
        if (source == nullptr || (*source)->type_id != text_type) {
            continue;
        }
        // The end in 128 bits: a start near the top of the range plus a long typing stays exact.
        const __int128 end = static_cast<__int128>(typing.started_ms) + typing.length_ms;
        if (end > frame_time_ms) {
            held.insert(id);
        }
    }
    return held;
}

void hold_develops_until_decoded(ShownSources& shown, const ModelState& model,
                                 int64_t frame_time_ms,
                                 const std::function<bool(const Source&)>& decoded) {
    auto move_up = [&](std::unordered_map<Uuid, int64_t, TimingIdHash>& times, const Uuid& id) {
        if (const auto found = times.find(id); found != times.end()) {
            found->second = std::max(found->second, frame_time_ms);
        }
    };
    for (const auto& [id, source] : model.sources) {
        if (source->type_id != "tandra.image" || !decoded) {
            continue;
        }
        const bool develops = std::ranges::any_of(source->filters, [](const Filter& filter) {
            return filter.enabled && filter.type_id == "tandra.filter.develop";
        });
        if (develops && !decoded(*source)) {
            move_up(shown.shown_on_program_at, id);
            move_up(shown.shown_at, id);
        }
    }
}

void update_text_reveals(FrameTiming& timing, const ModelState& model, int64_t frame_time_ms,
                         const TextRevealReaders& readers) {
    timing.held_texts = timed_text_holds(model, frame_time_ms);
    IdSet seen;
    for (const auto& [id, source] : model.sources) {
        if (source->type_id != text_type || !readers.rule) {
            continue;
        }
        const std::optional<TextRevealRule> rule = readers.rule(*source);
        if (!rule) {
            continue;
        }
        seen.insert(id);
        const std::string text = readers.current_text ? readers.current_text(*source) : "";
        const auto on_air = timing.shown.shown_on_program_at.find(id);
        const bool came_on_air =
            on_air != timing.shown.shown_on_program_at.end() && on_air->second == frame_time_ms;
        update_text_reveal(timing.text_reveals[id], text, rule->trigger, came_on_air,
                           timing.held_texts.contains(id), frame_time_ms, rule->complete);
    }
    std::erase_if(timing.text_reveals,
                  [&](const auto& entry) { return !seen.contains(entry.first); });
}

}  // namespace tandra::render
