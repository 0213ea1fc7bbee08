// Layers at a moment: their reveal state, the sources heard in a scene, the next reveal to start.

#include <algorithm>
#include <limits>
#include <tuple>

#include "base/saturate.h"
#include "model/state/model_queries.h"
#include "model/state/reveal_timing.h"

namespace tandra {

namespace {

int64_t reveal_start_ms(const Reveal& reveal) {
    return saturating_add(reveal.started_ms, reveal.transition.delay_ms);
}

bool makes_sound(const Source& source) {
    return source.audio && (std::holds_alternative<audio_presences::Unknown>(source.audio_presence) ||
                            std::holds_alternative<audio_presences::Present>(source.audio_presence));
}

}  // namespace

LayerPresence layer_presence_at(const Item& item, int64_t at_ms) {
    using State = LayerPresence::State;
    // A reveal that disagrees with the flag was overtaken by a change made at once.
    if (!item.reveal || item.visible != item.reveal->showing) {
        return {item.visible ? State::present : State::absent, 0};
    }
    const Reveal& reveal = *item.reveal;
    const int64_t start = reveal_start_ms(reveal);
    const int64_t end = reveal_end_ms(reveal);
    if (start <= at_ms && at_ms < end) {
        const int64_t left = std::min<int64_t>(end - at_ms, std::numeric_limits<uint32_t>::max());
        return {State::in_transition, static_cast<uint32_t>(left)};
    }
    const bool before_show = reveal.showing && at_ms < start;
    const bool after_hide = !reveal.showing && at_ms >= end;
    return {before_show || after_hide ? State::absent : State::present, 0};
}

HeardSources heard_sources(const ModelState& state, const Uuid& scene_id, int64_t at_ms) {
    struct Entry {
        bool audible = true;
        Uuid scene;
        uint32_t limit = 0;
        bool limited = false;
        auto operator<=>(const Entry&) const = default;
    };
    HeardSources result;
    std::set<Entry> walked;
    std::vector<Entry> stack{Entry{true, scene_id, 0, false}};
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        if (!walked.insert(entry).second) {
            continue;
        }
        const Shared<Scene>* scene = state.scenes.find(entry.scene);
        if (scene == nullptr || (*scene)->no_audio) {
            continue;
        }
        for (const auto& [canvas_id, layout] : (*scene)->layouts) {
            if (!canvas_is_active(state, canvas_id)) {
                continue;
            }
            for (const Item& item : layout.items) {
                const LayerPresence presence = layer_presence_at(item, at_ms);
                if (presence.state == LayerPresence::State::absent) {
                    continue;
                }
                Entry reached{entry.audible, {}, entry.limit, entry.limited};
                if (presence.state == LayerPresence::State::in_transition) {
                    reached.audible = entry.audible && item.reveal->showing;
                    reached.limited = true;
                    reached.limit = entry.limited ? std::max(presence.left_ms, entry.limit)
                                                  : presence.left_ms;
                }
                if (const auto* shown = std::get_if<item_contents::Scene>(&item.content)) {
                    reached.scene = shown->scene;
                    stack.push_back(reached);
                    continue;
                }
                const auto* shown = std::get_if<item_contents::Source>(&item.content);
                const Shared<Source>* source =
                    shown != nullptr ? state.sources.find(shown->source) : nullptr;
                if (source == nullptr || !makes_sound(**source)) {
                    continue;
                }
                if (reached.audible) {
                    result.heard.insert(shown->source);
                }
                if (reached.limited) {
                    uint32_t& kept = result.in_transition_ms[shown->source];
                    kept = std::max(kept, reached.limit);
                }
            }
        }
    }
    return result;
}

std::vector<Uuid> heard_source_list(const ModelState& state, const Uuid& scene_id, int64_t at_ms) {
    const HeardSources heard = heard_sources(state, scene_id, at_ms);
    return {heard.heard.begin(), heard.heard.end()};
}

std::optional<int64_t> next_item_change(const ModelState& state, int64_t now_ms) {
    std::optional<int64_t> next;
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas_id, layout] : scene->layouts) {
            if (!canvas_is_active(state, canvas_id)) {
                continue;
            }
            for (const Item& item : layout.items) {
                if (!item.reveal || item.visible != item.reveal->showing) {
                    continue;
                }
                const int64_t start = reveal_start_ms(*item.reveal);
                if (start > now_ms && now_ms < reveal_end_ms(*item.reveal) &&
                    (!next || start < *next)) {
                    next = start;
                }
            }
        }
    }
    return next;
}

}  // namespace tandra
