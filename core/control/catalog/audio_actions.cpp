// The audio actions on one source's sound in the studio's own mix: its volume, its mute, its
// recording tracks, its headphone monitoring and when it is heard there, and its monitor sends.
// Each reads the source's settings from one snapshot and sends one "set_audio" edit only when the
// wanted value differs; the answer is built from the wanted value either way.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/unicode.h"

#include "control/catalog/action_groups.h"
#include "control/catalog/action_readers.h"
#include "control/catalog/remote_edit.h"
#include "control/codec/references.h"
#include "control/controller/session/controller.h"
#include "model/audio/imported_app_audio.h"
#include "model/commands/commands_audio.h"

namespace tandra::control {

namespace {

json::Value finite_or_null(double value) {
    return std::isfinite(value) ? json::Value(value) : json::Value();
}

// The edit when it is needed, then the answer.
ActionResult set_audio_then(const ActionCall& call, const AudioInput& input, bool changed,
                            std::string label, AudioField field, json::Object answer) {
    if (changed) {
        auto sent = run_edit(call.context, call.caller, std::move(label),
                             {Command{commands::SetAudio{.source = input.source,
                                                         .field = std::move(field)}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    answer.emplace("input", uuid_text(input.source));
    return json::Value(std::move(answer));
}

// Answered under "muted", the member the catalog's result schema names.
ActionResult audio_mute(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    const bool wanted = mode_wanted(call.mode, input->audio.muted);
    return set_audio_then(call, *input, wanted != input->audio.muted, wanted ? "Mute" : "Unmute",
                          audio_fields::Muted{wanted}, json::Object{{"muted", wanted}});
}

ActionResult audio_track(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    uint32_t track = 1;
    if (const json::Value* given = call.params.find("track")) {
        if (const auto* whole = std::get_if<uint64_t>(&given->data)) {
            track = static_cast<uint32_t>(std::clamp<uint64_t>(*whole, 1, 6));
        }
    }
    const uint32_t bit = 1u << (track - 1);
    const bool present = (input->audio.tracks & bit) != 0;
    const bool wanted = mode_wanted(call.mode, present);
    const uint32_t tracks = wanted ? (input->audio.tracks | bit) : (input->audio.tracks & ~bit);
    return set_audio_then(call, *input, wanted != present,
                          wanted ? "Put on a track" : "Take off a track",
                          audio_fields::Tracks{tracks},
                          json::Object{{"on", wanted}, {"track", uint64_t{track}}});
}

std::string_view monitor_word(Monitor monitor) {
    switch (monitor) {
        case Monitor::off:
            return "off";
        case Monitor::monitor_only:
            return "monitor_only";
        case Monitor::monitor_and_output:
            return "monitor_and_output";
    }
    return "off";
}

ActionResult audio_monitor(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    const Monitor present = input->audio.monitor;
    Monitor wanted = present == Monitor::off ? Monitor::monitor_and_output : Monitor::off;
    for (Monitor word : {Monitor::off, Monitor::monitor_only, Monitor::monitor_and_output}) {
        if (call.mode == monitor_word(word)) {
            wanted = word;
        }
    }
    return set_audio_then(call, *input, wanted != present, "Monitoring",
                          audio_fields::MonitorMode{wanted},
                          json::Object{{"monitor", std::string(monitor_word(wanted))}});
}

ActionResult audio_monitor_when(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    const std::string word = param_text(call.params, "when").value_or("");
    std::optional<MonitorWhen> wanted;
    if (word == "setting") {
        wanted = MonitorWhen::setting;
    } else if (word == "always") {
        wanted = MonitorWhen::always;
    } else if (word == "on_air") {
        wanted = MonitorWhen::on_air;
    } else {
        return invalid_params_error("when is setting, always or on_air");
    }
    return set_audio_then(call, *input, *wanted != input->audio.monitor_when, "Monitor when",
                          audio_fields::MonitorWhenField{*wanted}, json::Object{{"when", word}});
}

// 60 × log10 of the fraction; silent at 0 and wherever that falls below -100 dB.
std::optional<float> gain_of_percent(double percent) {
    if (percent <= 0) {
        return std::nullopt;
    }
    const double db = 60.0 * std::log10(std::min(percent, 100.0) / 100.0);
    if (db < -100.00000381469727) {
        return std::nullopt;
    }
    return static_cast<float>(db);
}

ActionResult audio_volume(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    const std::optional<double> db = param_number(call.params, "db");
    const std::optional<double> percent = param_number(call.params, "percent");
    const std::optional<double> step = param_number(call.params, "step_db");
    if (int(db.has_value()) + int(percent.has_value()) + int(step.has_value()) != 1) {
        return invalid_params_error("give exactly one of db, percent or step_db");
    }
    const std::optional<float> present = input->audio.gain_db;
    std::optional<float> wanted;
    if (db) {
        wanted = static_cast<float>(*db);
    } else if (percent) {
        wanted = gain_of_percent(*percent);
    } else {
        const double base = present ? static_cast<double>(*present) : -100.0;
        wanted = static_cast<float>(std::clamp(base + *step, -100.0, 26.0));
    }
    const bool changed = wanted.has_value() != present.has_value() ||
                         (wanted && !(*wanted == *present));
    json::Object answer;
    if (wanted) {
        const double level = static_cast<double>(*wanted);
        answer.emplace("volume_db", finite_or_null(level));
        answer.emplace("volume_percent",
                       finite_or_null(std::clamp(100.0 * std::pow(10.0, level / 60.0), 0.0, 100.0)));
    } else {
        answer.emplace("volume_db", json::Value());
        answer.emplace("volume_percent", 0.0);
    }
    return set_audio_then(call, *input, changed, "Volume", audio_fields::GainDb{wanted},
                          std::move(answer));
}

ActionResult audio_monitor_send(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    uint8_t bus = 1;
    if (const json::Value* given = call.params.find("bus")) {
        if (const auto* whole = std::get_if<uint64_t>(&given->data)) {
            bus = static_cast<uint8_t>(std::clamp<uint64_t>(*whole, 1, 4));
        }
    }
    std::array<float, 4> sends{input->audio.monitor != Monitor::off ? 1.0f : 0.0f, 0.0f, 0.0f,
                               0.0f};
    if (input->audio.monitor_sends) {
        sends = *input->audio.monitor_sends;
    }
    const float present = sends[bus - 1];
    const std::optional<double> level = param_number(call.params, "level");
    const float wanted = level ? static_cast<float>(*level) : present;
    return set_audio_then(
        call, *input, level.has_value() && !(wanted == present), "Monitor send",
        audio_fields::MonitorSend{audio_fields::BusLevel{.bus = bus, .level = wanted}},
        json::Object{{"bus", uint64_t{bus}}, {"level", finite_or_null(wanted)}});
}

// A monitor bus of this computer: the front end stores and applies what was given and answers the
// bus's settings.
ActionResult audio_monitor_bus(const ActionCall& call) {
    uint32_t bus = 1;
    if (const json::Value* given = call.params.find("bus")) {
        if (const auto* whole = std::get_if<uint64_t>(&given->data)) {
            bus = static_cast<uint32_t>(std::min<uint64_t>(*whole, UINT32_MAX));
        }
    }
    std::optional<double> volume;
    if (std::optional<double> given = param_number(call.params, "volume")) {
        volume = static_cast<double>(static_cast<float>(*given));
    }
    std::optional<bool> enabled;
    if (const json::Value* given = call.params.find("enabled"); given && given->if_bool()) {
        enabled = *given->if_bool();
    }
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    HostAnswer answer = call.context.host->set_monitor_bus(
        bus, param_text(call.params, "device"), volume, enabled);
    if (!answer) {
        return refused_error(answer.error());
    }
    return *std::move(answer);
}

bool lower_equal(std::string_view a, std::string_view b) {
    return to_lower(a) == to_lower(b);
}

ActionResult avatar_lipsync(const ActionCall& call) {
    const std::string pairing(trim_white_space(param_text(call.params, "pairing").value_or("")));
    const SwitchState wanted = call.mode == "toggle" ? SwitchState::Toggle
                               : mode_wanted(call.mode, false) ? SwitchState::On
                                                               : SwitchState::Off;
    if (call.context.host == nullptr) {
        return not_now_error("Avatars is turned off (Settings › Advanced › Avatars)");
    }
    const json::Object avatars = call.context.host->avatars_state();
    const auto feature = avatars.find("feature");
    if (feature == avatars.end() || !(feature->second == json::Value(true))) {
        return not_now_error("Avatars is turned off (Settings › Advanced › Avatars)");
    }
    bool listed = false;
    if (const auto items = avatars.find("items");
        items != avatars.end() && items->second.if_object() != nullptr) {
        for (const auto& [id, item] : *items->second.if_object()) {
            const json::Value* name = item.find("name");
            const bool named = name != nullptr && name->if_string() != nullptr &&
                               (*name->if_string() == pairing ||
                                lower_equal(*name->if_string(), pairing));
            if (id == pairing || named) {
                listed = true;
                break;
            }
        }
    }
    if (!listed) {
        return action_error(action_code::not_found, "there's no lip-sync pairing \"" + pairing +
                                                        "\" (the avatars topic lists them)");
    }
    HostAnswer answer = call.context.host->set_lipsync(pairing, wanted);
    if (!answer) {
        return not_now_error(answer.error());
    }
    if (call.context.controller != nullptr) {
        (void)call.context.controller->tick_wake.try_send(Wake{});
    }
    return *std::move(answer);
}

// The file name of an application text: after its last slash or backslash.
std::string executable_file_name(std::string_view application) {
    const size_t cut = application.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? application : application.substr(cut + 1));
}

// The application's volume and mute, read from the host at most once per request.
struct AppVolumeReading {
    ControlHost& host;
    const std::string& application;
    std::optional<std::pair<double, bool>> read = std::nullopt;

    std::expected<std::pair<double, bool>, ActionError> current() {
        if (!read) {
            HostAnswer answer = host.apply_app_volume(application, std::nullopt, MuteChange::Leave);
            if (!answer) {
                return std::unexpected(action_failure(action_code::not_now, answer.error()));
            }
            const std::optional<double> volume = param_number(*answer, "volume");
            const json::Value* muted = answer->find("muted");
            read = std::pair<double, bool>{volume.value_or(1.0),
                                           muted != nullptr && *muted == json::Value(true)};
        }
        return *read;
    }
};

uint64_t count_member(const json::Value& answer, std::string_view key) {
    const json::Value* member = answer.find(key);
    const auto* whole = member != nullptr ? std::get_if<uint64_t>(&member->data) : nullptr;
    return whole != nullptr ? *whole : 0;
}

// Answered with "muted", the member the catalog's result schema names.
ActionResult audio_app_volume(const ActionCall& call) {
    const std::optional<std::string> input = param_text(call.params, "input");
    std::optional<std::string> executable;
    if (const std::optional<std::string> given = param_text(call.params, "executable")) {
        if (!trim_white_space(*given).empty()) {
            executable = std::string(trim_white_space(*given));
        }
    }
    if (!input && !executable) {
        return invalid_params_error(
            "give input (an application-audio source) or executable (such as Discord.exe)");
    }
    if (input && executable) {
        return invalid_params_error("give input or executable, not both");
    }
    std::string application;
    json::Value source_id;
    json::Value keeps_level;
    if (input) {
        const std::shared_ptr<const ModelState> state = action_model_snapshot(call.context);
        if (state == nullptr) {
            return not_now_error("no collection is open");
        }
        const auto id = resolve_source_ref(*state, *input, false);
        if (!id) {
            return action_error(action_code::not_found, id.error());
        }
        const Source& source = **state->sources.find(*id);
        const std::optional<std::string> captured = application_executable(source);
        if (!captured) {
            return invalid_params_error(std::string(source.name.text()) +
                                        " doesn't capture an application (choose an "
                                        "application-audio source, or give executable)");
        }
        application = *captured;
        source_id = uuid_text(*id);
        keeps_level = ignore_app_volume(source);
    } else {
        application = *executable;
    }
    const std::optional<double> percent = param_number(call.params, "percent");
    const std::optional<double> step = param_number(call.params, "step");
    if (percent && step) {
        return invalid_params_error("give percent or step, not both");
    }
    const std::optional<std::string> mode = param_text(call.params, "mode");
    if (call.context.host == nullptr) {
        return not_now_error("Studio isn't running");
    }
    AppVolumeReading reading{.host = *call.context.host, .application = application};
    std::optional<double> volume;
    if (percent) {
        volume = static_cast<double>(static_cast<float>(std::clamp(*percent, 0.0, 100.0) / 100.0));
    } else if (step) {
        auto current = reading.current();
        if (!current) {
            return std::unexpected(std::move(current.error()));
        }
        const double shown = std::round(std::clamp(current->first, 0.0, 1.0) * 100.0);
        volume = static_cast<double>(static_cast<float>(std::clamp(shown + *step, 0.0, 100.0) / 100.0));
    }
    MuteChange mute = MuteChange::Leave;
    if (mode == "toggle") {
        auto current = reading.current();
        if (!current) {
            return std::unexpected(std::move(current.error()));
        }
        mute = current->second ? MuteChange::Unmute : MuteChange::Mute;
    } else if (mode) {
        mute = mode_wanted(*mode, false) ? MuteChange::Mute : MuteChange::Unmute;
    }
    HostAnswer answer = call.context.host->apply_app_volume(application, volume, mute);
    if (!answer) {
        return not_now_error(answer.error());
    }
    if ((volume || mode) && call.context.controller != nullptr) {
        if (std::optional<json::Value> topic = topic_snapshot(*call.context.controller, "app_volume")) {
            publish_topic(call.context.controller->shared, "app_volume", std::move(*topic), false);
        }
    }
    const json::Value* named = answer->find("executable");
    const json::Value* muted = answer->find("muted");
    const json::Value* outputs = answer->find("outputs");
    const double level = std::clamp(param_number(*answer, "volume").value_or(0.0), 0.0, 1.0);
    return json::Object{
        {"executable", named != nullptr ? *named : json::Value(executable_file_name(application))},
        {"input", source_id},
        {"muted", muted != nullptr && muted->if_bool() != nullptr ? *muted : json::Value(false)},
        {"outputs", outputs != nullptr && outputs->is_array() ? *outputs : json::Value(json::Array{})},
        {"processes", count_member(*answer, "processes")},
        {"sessions", count_member(*answer, "sessions")},
        {"stream_keeps_level", keeps_level},
        {"volume_percent", std::isfinite(level) ? json::Value(static_cast<int64_t>(std::round(level * 100.0)))
                                                : json::Value()}};
}

}  // namespace

ActionBody audio_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"audio.volume", &audio_volume},
        {"audio.mute", &audio_mute},
        {"audio.track", &audio_track},
        {"audio.monitor", &audio_monitor},
        {"audio.monitor_when", &audio_monitor_when},
        {"audio.monitor_send", &audio_monitor_send},
        {"audio.monitor_bus", &audio_monitor_bus},
        {"avatar.lipsync", &avatar_lipsync},
        {"audio.app_volume", &audio_app_volume},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
