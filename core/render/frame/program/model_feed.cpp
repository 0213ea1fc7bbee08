#include "render/frame/program/model_feed.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "base/saturate.h"
#include "clock/animation/collection_activity.h"
#include "clock/media_link.h"
#include "clock/sound_borders/audio_level_triggers.h"
#include "clock/sound_borders/sound_borders.h"
#include "model/collection/switcher_media_end.h"
#include "model/dynamic/switcher_drawing.h"
#include "model/sources/iso_recording.h"
#include "model/state/model_queries.h"
#include "model/state/switcher_schedule.h"
#include "render/frame/program/program_phases.h"
#include "render/lettering/text/vars/text_vars.h"

namespace tandra::clock {

namespace {

// Whether some layer of the collection has a border that follows sound (shown or not).
bool collection_has_sound_border(const ModelState& state) {
    for (const auto& [id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (item.look && item.look->border && item.look->border->audio) {
                    return true;
                }
            }
        }
    }
    return false;
}

std::optional<double> number_in(const json::Value& status, std::string_view key) {
    const json::Value* value = status.find(key);
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    return std::visit(
        [](const auto& number) -> std::optional<double> {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(number)>>) {
                return static_cast<double>(number);
            } else {
                return std::nullopt;
            }
        },
        value->data);
}

// The media registry's status records as the switchers' media watcher reads them. The players
// count no passes, so a looping member moves its switcher on only once its player says it ended.
class PlaybackOfMedia final : public MediaPlaybackRegistry {
  public:
    explicit PlaybackOfMedia(const MediaRegistry& media) : media_(media) {}
    std::optional<MediaPlaybackStatus> playback_status(const Uuid& source) const override {
        const std::optional<json::Value> status = media_.status_of(source);
        if (!status || !status->is_object()) {
            return std::nullopt;
        }
        const json::Value* state = status->find("state");
        const std::string* run = state ? state->if_string() : nullptr;
        const json::Value* on_air = status->find("on_air");
        MediaPlaybackStatus out;
        out.ended = run && *run == "ended";
        out.playing = run && *run == "playing";
        out.shown_on_air = on_air && on_air->if_bool() && *on_air->if_bool();
        const std::optional<double> taken = number_in(*status, "at_ms");
        out.taken_ms = taken && std::isfinite(*taken) ? static_cast<int64_t>(*taken) : 0;
        if (const std::optional<double> length = number_in(*status, "duration_ms")) {
            out.length_s = *length / 1000.0;
        }
        // A loop's wrap is its media's end: the pass it is on, and when that pass began, the
        // look's time less the time into it at the player's speed.
        out.pass = media_.pass_of(source).value_or(0);
        const std::optional<double> position = number_in(*status, "position_ms");
        const std::optional<double> speed = number_in(*status, "speed");
        const double into_ms = position && std::isfinite(*position)
                                   ? *position / (speed && *speed > 0 ? *speed : 1)
                                   : 0;
        out.pass_began_ms = saturating_sub(
            out.taken_ms, static_cast<int64_t>(std::llround(std::clamp(into_ms, 0.0, 1e15))));
        return out;
    }

  private:
    const MediaRegistry& media_;
};

}  // namespace

IdSet sources_on_air(const ModelState& state, int64_t unix_ms) {
    IdSet shown;
    for (const auto& [id, canvas] : state.canvases) {
        if (const std::optional<Uuid> scene = canvas_program_scene(state, id)) {
            for (const Uuid& source : scene_sources_shown(state, id, *scene, unix_ms)) {
                shown = shown.set(source, {});
            }
        }
    }
    return shown;
}

TickSnapshot tick_snapshot_of(std::shared_ptr<const ModelState> state, int64_t unix_ms,
                              const AnimationSignals& signals, const SoundOnlySources& sound_only) {
    TickSnapshot out;
    if (!state) {
        return out;
    }
    // The frame draws every switcher's member on show at its time (a copy for drawing only; the
    // published snapshot holds no member on show).
    state = apply_switchers(state, unix_ms);
    if (const Canvas* canvas = main_canvas(*state)) {
        out.canvas = MainCanvas{canvas->resolution.width, canvas->resolution.height,
                                canvas->fps.num, canvas->fps.den};
        out.main_program_scene = canvas_program_scene(*state, canvas->id);
        out.has_on_air_scene = out.main_program_scene.has_value();
    }
    // Every committed change makes a new revision, so it names what a picture shows.
    out.program_marker = state->rev;
    out.holds_source = [](const void* model, const Uuid& source) {
        return model && static_cast<const ModelState*>(model)->sources.find(source) != nullptr;
    };
    // A text showing a token moves when the token's value does, the project unchanged.
    const ShowsNoPicture no_picture = [&sound_only](const Source& source) {
        return sound_only.shows_no_picture(source);
    };
    if (const std::optional<std::string_view> cause =
            animation_cause(*state, unix_ms, signals, no_picture)) {
        out.animating_cause = *cause;
    } else if (render::text_vars_changed(*state)) {
        out.animating_cause = "token value changed";
    }
    out.animating = !out.animating_cause.empty();
    out.live_source_in_use = live_source_in_use(*state);
    out.has_vertical_canvas = active_vertical_canvas(*state) != nullptr;
    out.vertical_canvas_off = !out.has_vertical_canvas && vertical_canvas(*state) != nullptr;
    if (const Canvas* vertical = vertical_canvas(*state)) {
        if (const std::optional<Uuid> scene = canvas_program_scene(*state, vertical->id)) {
            out.vertical_program = VerticalProgram{vertical->id, *scene};
        }
    }
    out.has_studio_preview = preview_is_scene(*state);
    const Canvas* canvas = main_canvas(*state);
    if (canvas && state->vcam_scene && state->scenes.find(*state->vcam_scene)) {
        const bool moving =
            out.animating ||
            shows_moving_source(
                *state, main_canvas_scene_sources(*state, *state->vcam_scene, unix_ms), sound_only);
        out.vcam_scene = VcamOwnScene{canvas->id, *state->vcam_scene, moving};
    }
    out.model = std::move(state);
    return out;
}

std::vector<Uuid> main_canvas_scene_sources(const ModelState& state, const Uuid& scene,
                                            int64_t unix_ms) {
    const Canvas* canvas = main_canvas(state);
    if (canvas == nullptr || !state.scenes.find(scene)) {
        return {};
    }
    return scene_sources_shown(state, canvas->id, scene, unix_ms);
}

bool shows_moving_source(const ModelState& state, const std::vector<Uuid>& sources,
                         const SoundOnlySources& sound_only) {
    return std::ranges::any_of(sources, [&](const Uuid& id) {
        const Shared<Source>* source = state.sources.find(id);
        return source && source_moves_by_itself(**source) && !renderer_tells_paints(**source) &&
               !sound_only.shows_no_picture(**source);
    });
}

SourceUseInputs model_source_use(const ModelState& state, int64_t unix_ms, bool vcam_on) {
    SourceUseInputs inputs;
    if (vcam_on && state.vcam_scene) {
        inputs.vcam_scene_sources = main_canvas_scene_sources(state, *state.vcam_scene, unix_ms);
    }
    // A web page the studio-mode preview shows runs as one on air does: the renderer's step of
    // the program sees it too, whichever scene it stepped last, and tells its paints.
    if (preview_is_scene(state)) {
        for (const Uuid& id : main_canvas_scene_sources(state, *state.preview, unix_ms)) {
            const Shared<Source>* source = state.sources.find(id);
            if (source != nullptr && *source != nullptr && renderer_tells_paints(**source)) {
                inputs.always_in_use.push_back(id);
            }
        }
    }
    for (const auto& [id, source] : state.sources) {
        inputs.some_source_records_alone =
            inputs.some_source_records_alone || iso_recording_settings(*source).iso_record;
        // A timed switcher's member on show, and the one it fades from, run before they show.
        const auto switcher = switcher_state_at(state, *source, unix_ms);
        if (switcher && switcher->first.mode == SwitcherMode::timer) {
            const auto& [settings, position] = *switcher;
            inputs.switcher_sources.push_back(settings.sources[position.to]);
            if (position.fading && position.from < settings.sources.size()) {
                inputs.switcher_sources.push_back(settings.sources[position.from]);
            }
        }
    }
    // A border that follows sound is heard before anything is drawn: without this a still scene
    // would never be drawn again when the sound starts, and its border would stay still. (The
    // state outlives the tick's inputs: the tick's snapshot holds it.)
    if (collection_has_sound_border(state)) {
        inputs.layers_hear_sound = [&state](const SoundLevels& levels) {
            return any_audio_border_triggered(state, levels);
        };
    }
    // The automations' audio-level triggers hear the tick's readings (the state outlives the
    // tick's inputs: the tick's snapshot holds it).
    inputs.level_triggers_past = [&state](const SoundLevels& levels) {
        return any_audio_level_trigger_past(state, levels);
    };
    return inputs;
}

void add_meter_readings(SourceUseInputs& inputs,
                        const std::optional<render::MeterReadings>& readings) {
    inputs.has_audio_sink = readings.has_value();
    for (const render::SourceMeterReading& reading : readings.value_or(render::MeterReadings{})) {
        const std::string key = uuid_text(reading.source);
        if (reading.peak_db) {
            inputs.levels_first[key] = *reading.peak_db;
        }
        if (reading.rms_db) {
            inputs.levels_second[key] = *reading.rms_db;
        }
    }
}

SourceUseInputs ModelClockFeed::source_use(const TickSnapshot& snapshot, int64_t unix_ms,
                                           bool vcam_on) {
    const auto* state = static_cast<const ModelState*>(snapshot.model.get());
    SourceUseInputs inputs = state ? model_source_use(*state, unix_ms, vcam_on) : SourceUseInputs{};
    add_meter_readings(inputs, render::read_meter_readings());
    return inputs;
}

std::vector<Uuid> ModelClockFeed::scene_sources(const TickSnapshot& snapshot, const Uuid& scene,
                                                int64_t unix_ms) {
    const auto* state = static_cast<const ModelState*>(snapshot.model.get());
    return state ? main_canvas_scene_sources(*state, scene, unix_ms) : std::vector<Uuid>{};
}

bool ModelClockFeed::scene_moves(const TickSnapshot& snapshot, const Uuid& scene, int64_t unix_ms) {
    const auto* state = static_cast<const ModelState*>(snapshot.model.get());
    return state && shows_moving_source(*state, main_canvas_scene_sources(*state, scene, unix_ms));
}

TickSnapshot ModelClockFeed::snapshot_at(int64_t unix_ms) {
    return tick_snapshot_of(latest_(), unix_ms, signals_);
}

void ModelClockFeed::program_frame_drawn(const TickSnapshot& snapshot,
                                         std::span<const CapturePicture> pictures,
                                         const std::function<void(std::string_view)>& log) {
    const auto* state = static_cast<const ModelState*>(snapshot.model.get());
    if (sizes_ && state) {
        sizes_->after_frame(generation_, *state, pictures, log);
    }
}

void ModelClockFeed::move_switchers_on(const TickSnapshot& /*snapshot*/, int64_t unix_ms,
                                       const MediaRegistry& media) {
    if (!moves_) {
        return;
    }
    // The published state, not the tick's drawing copy: the switchers' positions are the ones
    // the collection recorded.
    const std::shared_ptr<const ModelState> state = latest_();
    if (!state) {
        return;
    }
    std::vector<commands::SwitchSource> moves = media_end_switch_commands(
        *state, unix_ms, PlaybackOfMedia(media), sources_on_air(*state, unix_ms));
    if (!moves.empty()) {
        moves_(std::move(moves));
    }
}

}  // namespace tandra::clock
