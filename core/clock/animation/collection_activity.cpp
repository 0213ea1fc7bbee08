#include "clock/animation/collection_activity.h"

#include <array>
#include <string_view>

#include "output/projectors/projector_registry.h"
#include "json/record_io.h"
#include "model/records/values/property_value.h"
#include "model/state/model_queries.h"
#include "model/state/switcher_schedule.h"
#include "render/frame/redraw_causes/redraw_causes.h"
#include "render/generated/chat_overlay/aurora/aurora_settings.h"

namespace tandra::clock {

namespace {

// start + a + b, where a sum past the 64-bit range ends after every time.
bool still_running(int64_t now_ms, int64_t start_ms, uint64_t a, uint64_t b) {
    int64_t end = 0;
    if (a > uint64_t{INT64_MAX} || b > uint64_t{INT64_MAX} ||
        __builtin_add_overflow(start_ms, static_cast<int64_t>(a), &end) ||
        __builtin_add_overflow(end, static_cast<int64_t>(b), &end)) {
        return true;
    }
    return now_ms < end;
}

template <typename Test>
bool any_item(const IdMap<Scene>& scenes, Test&& test) {
    for (const auto& [id, scene] : scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (test(item)) {
                    return true;
                }
            }
        }
    }
    return false;
}

template <typename Test>
bool any_filter(const ModelState& state, Test&& test) {
    for (const auto& [id, source] : state.sources) {
        for (const Filter& filter : source->filters) {
            if (test(filter)) {
                return true;
            }
        }
    }
    for (const auto& [id, scene] : state.scenes) {
        for (const Filter& filter : scene->filters) {
            if (test(filter)) {
                return true;
            }
        }
    }
    return false;
}

std::optional<std::string_view> text_setting(const PropertyBag& props, std::string_view key) {
    const auto found = props.values.find(key);
    if (found == props.values.end()) {
        return std::nullopt;
    }
    return as_text(found->second);
}

std::optional<double> number_setting(const PropertyBag& props, std::string_view key) {
    const auto found = props.values.find(key);
    if (found == props.values.end()) {
        return std::nullopt;
    }
    return as_number(found->second);
}

bool effect_moves(std::string_view effect) {
    static constexpr std::array<std::string_view, 10> moving = {
        "vhs",    "wave",   "shine",   "shake",   "pulse",
        "glitch", "reveal", "flicker", "rainbow", "hologram"};
    for (const std::string_view name : moving) {
        if (name == effect) {
            return true;
        }
    }
    return false;
}

// FNV-1a, 64 bits.
void mix_in(uint64_t& hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ULL;
    }
    hash ^= 0xff;  // ends each part, so "ab"+"c" and "a"+"bc" differ
    hash *= 0x100000001b3ULL;
}

}  // namespace

bool filter_moves_by_itself(const Filter& filter) {
    if (!filter.enabled) {
        return false;
    }
    if (filter.type_id == "tandra.filter.scroll") {
        for (const std::string_view key : {"speed_x", "speed_y"}) {
            const std::optional<double> speed = number_setting(filter.props, key);
            if (speed && *speed != 0) {
                return true;
            }
        }
        return false;
    }
    if (filter.type_id == "tandra.filter.effect") {
        const std::optional<std::string_view> effect = text_setting(filter.props, "effect");
        return effect && effect_moves(*effect);
    }
    if (filter.type_id == "tandra.filter.neon") {
        const std::optional<std::string_view> idle = text_setting(filter.props, "idle_flicker");
        return idle && (*idle == "rare" || *idle == "occasional" || *idle == "lively");
    }
    // A shader's effect may follow its `time`, and a file shader's text may change on disk
    // while the collection stays the same: the clock keeps drawing so both reach the screen.
    if (filter.type_id == "tandra.filter.shader") {
        return true;
    }
    // An ambient match's tint keys its layer's picture and keeps the clock drawing only while
    // it eases (the renderer's ambient signal): once it has settled nothing moves.
    return false;
}

bool on_air_has_input_overlay(const std::set<Uuid>& on_air, const IdMap<Source>& sources) {
    if (sources.empty()) {
        return false;
    }
    for (const Uuid& id : on_air) {
        const Shared<Source>* source = sources.find(id);
        if (source && (*source)->type_id == "tandra.input_overlay") {
            return true;
        }
    }
    return false;
}

bool source_moves_by_itself(const Source& source) {
    // An aurora drifts unless its drift is 0; one without the setting drifts at the default.
    return source_kind_is_live(source.type_id) || source.type_id == "tandra.slideshow" ||
           source.type_id == "tandra.clip_wall" || chat_overlay::aurora_is_animated(source);
}

bool collection_has_moving_source(const IdMap<Source>& sources) {
    for (const auto& [id, source] : sources) {
        if (source_moves_by_itself(*source)) {
            return true;
        }
    }
    return false;
}

namespace {

// A source of a live kind that `counts` and a layer of a scene shows.
bool live_source_shown(const ModelState& state, const std::function<bool(const Source&)>& counts) {
    std::set<Uuid> used;
    for (const auto& [id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
                    used.insert(shown->source);
                }
            }
        }
    }
    for (const auto& [id, source] : state.sources) {
        if (source_kind_is_live(source->type_id) && counts(*source) && used.contains(id)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool live_source_in_use(const ModelState& state) {
    return live_source_shown(state, [](const Source&) { return true; });
}

bool moving_live_source_in_use(const ModelState& state, const ShowsNoPicture& no_picture) {
    return live_source_shown(state, [&](const Source& source) {
        return !renderer_tells_paints(source) && !(no_picture && no_picture(source));
    });
}

bool moving_source_on_air(const ModelState& state, int64_t now_ms,
                          const ShowsNoPicture& no_picture) {
    const std::set<Uuid> on_air = on_air_sources(state, now_ms);
    // The studio-mode preview is watched too: a source moving there is drawn again.
    std::set<Uuid> previewed;
    if (preview_is_scene(state)) {
        previewed = active_source_ids(state, now_ms);
    }
    for (const auto& [id, source] : state.sources) {
        // The renderer's step sees a page on air, and one the preview shows, which runs as one
        // on air does (`model_source_use`), and tells its paints.
        if (!source_moves_by_itself(*source) || renderer_tells_paints(*source)) {
            continue;
        }
        if ((on_air.contains(id) || previewed.contains(id)) &&
            !(no_picture && no_picture(*source))) {
            return true;
        }
    }
    return false;
}

bool renderer_tells_paints(const Source& source) { return source.type_id == "tandra.browser"; }

bool items_have_animated_border(const IdMap<Scene>& scenes) {
    return any_item(scenes, [](const Item& item) {
        if (!item.visible || !item.look || !item.look->border) {
            return false;
        }
        const Border& border = *item.look->border;
        return border.motion != BorderMotion::still ||
               (border.style == BorderStyle::tube && border.idle_flicker != IdleFlicker::off);
    });
}

bool items_have_running_reveal(const IdMap<Scene>& scenes, int64_t now_ms) {
    return any_item(scenes, [now_ms](const Item& item) {
        return item.reveal &&
               still_running(now_ms, item.reveal->started_ms, item.reveal->transition.delay_ms,
                             item.reveal->transition.duration_ms);
    });
}

bool items_have_running_motion(const IdMap<Scene>& scenes, int64_t now_ms) {
    return any_item(scenes, [now_ms](const Item& item) {
        return item.motion &&
               still_running(now_ms, item.motion->started_ms, item.motion->duration_ms, 0);
    });
}

bool filters_have_running_animation(const ModelState& state, int64_t now_ms) {
    return any_filter(state, [now_ms](const Filter& filter) {
        // The renderer's rule for a fade, so the clock and the renderer agree on its end.
        for (const auto& [key, fade] : filter.fades) {
            if (render::filter_fade_running({fade.started_ms, int64_t{fade.duration_ms}}, now_ms)) {
                return true;
            }
        }
        return false;
    });
}

bool filters_have_motion_effect(const ModelState& state) {
    return any_filter(state, filter_moves_by_itself);
}

bool switcher_changes_near(const ModelState& state, int64_t now_ms, int64_t margin_ms) {
    int64_t before = 0;
    int64_t after = 0;
    if (__builtin_sub_overflow(now_ms, margin_ms, &before) ||
        __builtin_add_overflow(now_ms, margin_ms, &after)) {
        return false;
    }
    for (const auto& [id, source] : state.sources) {
        if (source->type_id != "tandra.switcher") {
            continue;
        }
        const auto early = switcher_state_at(state, *source, before);
        const auto late = switcher_state_at(state, *source, after);
        if (early.has_value() != late.has_value()) {
            return true;
        }
        if (early && late &&
            (early->second.to != late->second.to || early->second.fading != late->second.fading)) {
            return true;
        }
    }
    return false;
}

bool timed_entries_running(const ModelState& state, int64_t now_ms) {
    for (const auto& [id, typing] : state.typing) {
        if (still_running(now_ms, typing.started_ms, typing.length_ms, 0)) {
            return true;
        }
    }
    return false;
}

uint64_t timers_and_texts_fingerprint(const ModelState& state) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const auto& [id, source] : state.sources) {
        if (source->type_id != "tandra.timer" && source->type_id != "tandra.text") {
            continue;
        }
        mix_in(hash,
               std::string_view(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size()));
        mix_in(hash, source->type_id);
        const Result<std::string> settings = json::to_compact(source->props);
        mix_in(hash, settings ? *settings : std::string_view{});
        if (const Typing* typing = state.typing.find(id)) {
            mix_in(hash, typing->text);
            const std::array<int64_t, 3> times = {typing->started_ms,
                                                  static_cast<int64_t>(typing->from_index),
                                                  static_cast<int64_t>(typing->length_ms)};
            mix_in(hash,
                   std::string_view(reinterpret_cast<const char*>(times.data()), sizeof(times)));
        }
    }
    return hash;
}

}  // namespace tandra::clock
