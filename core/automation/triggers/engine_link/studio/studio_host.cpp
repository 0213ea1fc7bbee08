#include "automation/triggers/engine_link/studio/studio_host.h"

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "clock/animation_signals.h"
#include "clock/clock_shared.h"
#include "clock/media_link.h"
#include "live/core_outputs.h"
#include "live/live_control.h"
#include "live/recording_control.h"
#include "live/replay_control.h"
#include "live/vcam_control.h"
#include "model/state/model_state.h"

namespace tandra {
namespace {

using SharedClock = std::shared_ptr<clock::ClockShared>;

SharedClock held(NamedLock<std::weak_ptr<clock::ClockShared>>& slot) {
    return slot.strict()->lock();
}

const char* output_name(OutputKind kind) {
    switch (kind) {
        case OutputKind::stream:
            return "streaming";
        case OutputKind::record:
            return "recording";
        case OutputKind::replay_buffer:
            return "the replay buffer";
        case OutputKind::virtual_camera:
            return "the virtual camera";
    }
    return "the output";
}

// An answer's "error" text, when it has one that is not null.
std::expected<void, std::string> outcome_of(const json::Value& answer) {
    const json::Value* error = answer.find("error");
    const std::string* text = error != nullptr ? error->if_string() : nullptr;
    if (text != nullptr) {
        return std::unexpected(*text);
    }
    return {};
}

std::optional<double> number(const json::Value& value, std::string_view member) {
    const json::Value* found = value.find(member);
    if (found == nullptr) {
        return std::nullopt;
    }
    if (const auto* n = std::get_if<uint64_t>(&found->data)) {
        return double(*n);
    }
    if (const auto* n = std::get_if<int64_t>(&found->data)) {
        return double(*n);
    }
    if (const auto* n = std::get_if<double>(&found->data)) {
        return *n;
    }
    return std::nullopt;
}

int64_t unix_now_ms() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

std::optional<bool> StudioHost::output_on(OutputKind kind) {
    const std::shared_ptr<live::CoreOutputs> outputs = outputs_.lock();
    if (!outputs) {
        return std::nullopt;
    }
    switch (kind) {
        case OutputKind::stream:
            return outputs->live && live::is_live(*outputs->live);
        case OutputKind::record: {
            const SharedClock clock = held(outputs->recording_clock);
            return clock && live::recording_running(*clock);
        }
        case OutputKind::replay_buffer: {
            const SharedClock clock = held(outputs->replay_clock);
            return clock && live::replay_running(*clock);
        }
        case OutputKind::virtual_camera: {
            const SharedClock clock = held(outputs->vcam_clock);
            return clock && clock->vcam.strict()->on;
        }
    }
    return std::nullopt;
}

std::expected<void, std::string> StudioHost::set_output(OutputKind kind, bool on) {
    const std::shared_ptr<live::CoreOutputs> outputs = outputs_.lock();
    if (!outputs) {
        return std::unexpected(std::string("Studio is closing"));
    }
    const std::optional<bool> running = output_on(kind);
    if (running && *running == on) {
        return {};
    }
    if (!on) {
        if (kind == OutputKind::stream) {
            return outcome_of(live::live_stop(*outputs->live, false));
        }
        const SharedClock clock = held(kind == OutputKind::record ? outputs->recording_clock
                                       : kind == OutputKind::replay_buffer ? outputs->replay_clock
                                                                           : outputs->vcam_clock);
        if (!clock) {
            return {};  // it went off meanwhile
        }
        if (kind == OutputKind::record) {
            const json::Value answer = live::recording_stop(*clock);
            if (outcome_of(answer)) {
                live::tell_recording(*outputs, false);
            }
            return outcome_of(answer);
        }
        return outcome_of(kind == OutputKind::replay_buffer ? live::replay_stop(*clock)
                                                            : live::vcam_stop(*clock));
    }
    // The virtual camera's settings are the collection's; the other outputs start with what
    // the user chose in Studio's window, which the core does not keep.
    if (kind == OutputKind::virtual_camera) {
        const SharedClock clock = held(outputs->program_clock);
        const std::shared_ptr<const ModelState> model = snapshot_ ? snapshot_() : nullptr;
        if (!clock || !model) {
            return std::unexpected(
                std::string("the virtual camera needs Studio's program running"));
        }
        const json::Value answer = live::vcam_start(*clock, *model);
        if (answer.find("ok") != nullptr) {
            *outputs->vcam_clock.strict() = clock;
        }
        return outcome_of(answer);
    }
    return std::unexpected(std::string("Studio starts ") + output_name(kind) +
                           " with the settings of its window: start it there");
}

std::expected<void, std::string> StudioHost::restart_media(const Uuid& source) {
    const std::shared_ptr<const ModelState> model = snapshot_ ? snapshot_() : nullptr;
    const auto* found = model ? model->sources.find(source) : nullptr;
    if (found == nullptr || *found == nullptr) {
        return std::unexpected(std::string("the media source is gone"));
    }
    if ((*found)->type_id != "tandra.media") {
        return std::unexpected(std::string((*found)->name.text()) + " isn't a media source");
    }
    MediaRestart restart = *restart_.strict();
    if (!restart) {
        return std::unexpected(std::string("restarting media needs Studio's program running"));
    }
    if (!restart(source)) {
        return std::unexpected(std::string("the program's media players didn't take the restart"));
    }
    return {};
}

void StudioHost::restart_media_with(MediaRestart restart) {
    MediaRestart before;
    {
        auto slot = restart_.strict();
        before = std::exchange(*slot, std::move(restart));
    }
}

std::optional<MediaSample> StudioHost::media_status(const Uuid& source) {
    const std::shared_ptr<live::CoreOutputs> outputs = outputs_.lock();
    const SharedClock clock = outputs ? held(outputs->program_clock) : nullptr;
    if (!clock) {
        return std::nullopt;
    }
    std::optional<json::Value> status;
    std::optional<uint64_t> pass;
    {
        auto registry = clock->media.strict();
        if (!*registry) {
            return std::nullopt;
        }
        status = (*registry)->status_of(source);
        pass = (*registry)->pass_of(source);
    }
    return status ? media_sample_of(*status, pass, unix_now_ms()) : std::nullopt;
}

std::optional<bool> StudioHost::transition_running() {
    return clock::animation_signals().transition_running.load();
}

std::optional<json::Value> StudioHost::plugin_schema(std::string_view type_id) {
    if (!plugins_) {
        return std::nullopt;
    }
    json::Object request;
    request.emplace("op", std::string("schema"));
    request.emplace("type_id", std::string(type_id));
    const json::Value answer = plugins_(json::Value(std::move(request)));
    if (!answer.is_object() || answer.find("error") != nullptr) {
        return std::nullopt;
    }
    const json::Value* schema = answer.find("schema");
    if (schema == nullptr || !schema->is_object()) {
        return std::nullopt;  // still starting ("loading"), or an answer without one
    }
    return *schema;
}

std::expected<void, std::string> StudioHost::trigger_plugin_action(const Uuid& source,
                                                                   const std::string& key) {
    if (!plugins_) {
        return std::unexpected(std::string("no plugin host is running"));
    }
    json::Object request;
    request.emplace("op", std::string("press"));
    request.emplace("source", uuid_text(source));
    request.emplace("key", key);
    const json::Value answer = plugins_(json::Value(std::move(request)));
    if (!answer.is_object()) {
        return std::unexpected(std::string("the plugin host gave no answer"));
    }
    if (const json::Value* error = answer.find("error"); error != nullptr) {
        const std::string* text = error->if_string();
        return std::unexpected(text != nullptr ? *text : std::string("the plugin refused it"));
    }
    return {};
}

std::optional<MediaSample> media_sample_of(const json::Value& status, std::optional<uint64_t> pass,
                                           int64_t now_ms) {
    const json::Value* state = status.find("state");
    const std::string* state_text = state != nullptr ? state->if_string() : nullptr;
    const std::optional<double> position_ms = number(status, "position_ms");
    if (state_text == nullptr || !position_ms) {
        return std::nullopt;
    }
    MediaSample sample;
    if (const std::optional<double> duration_ms = number(status, "duration_ms")) {
        sample.length = *duration_ms / 1000;
    }
    const json::Value* on_air = status.find("on_air");
    sample.on_air = on_air != nullptr && on_air->if_bool() != nullptr && *on_air->if_bool();
    sample.playing = *state_text == "playing";
    sample.ended = *state_text == "ended";
    const std::optional<double> speed = number(status, "speed");
    sample.speed = speed && std::isfinite(*speed) && *speed > 0 ? *speed : 1;
    sample.passes = pass.value_or(0);
    // The record's position was true at its time; it has run on since while playing on air.
    double position = *position_ms;
    const std::optional<double> at_ms = number(status, "at_ms");
    if (sample.playing && sample.on_air && at_ms && double(now_ms) > *at_ms) {
        position += (double(now_ms) - *at_ms) * sample.speed;
    }
    if (sample.length) {
        position = std::min(position, *sample.length * 1000);
    }
    sample.position = position / 1000;
    return sample;
}

}  // namespace tandra
