// The viewer-mix actions: where a source's sound goes for viewers who mix it themselves, where
// their slider starts, its folder or send, its stem, its place among the eight sliders, where
// the stingers' sound goes, smart first choices, the folders and sends themselves, how the studio
// sends to Orbisk, and how many sliders are taken. Each source method compares the wanted value
// with the source's sound settings in one snapshot and edits only on a difference.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "control/catalog/action_groups.h"
#include "control/catalog/action_readers.h"
#include "control/catalog/remote_edit.h"
#include "model/audio/audio_channels.h"
#include "model/commands/commands_audio.h"
#include "model/commands/commands_program.h"
#include "model/edit/audio/audio_smart_defaults.h"
#include "model/records/values/new_id.h"
#include "model/setup_records/track_plan.h"

namespace tandra::control {

namespace {

std::string_view visibility_word(AudioVisibility visibility) {
    switch (visibility) {
        case AudioVisibility::public_:
            return "public";
        case AudioVisibility::public_drop_vod:
            return "public_drop_vod";
        case AudioVisibility::hidden_keep_vod:
            return "hidden_keep_vod";
        case AudioVisibility::hidden_drop_vod:
            return "hidden_drop_vod";
        case AudioVisibility::not_sent:
            return "not_sent";
    }
    return "public";
}

// The edit of one sound field when it is needed, then the answer with the source's id.
ActionResult set_mix_field(const ActionCall& call, const AudioInput& input, bool changed,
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

ActionResult quillet_stem(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    const bool wanted = mode_wanted(call.mode, input->audio.stem);
    return set_mix_field(call, *input, wanted != input->audio.stem,
                         wanted ? "Record as a stem" : "Don't record as a stem",
                         audio_fields::Stem{wanted}, json::Object{{"stem", wanted}});
}

ActionResult quillet_group(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    std::optional<Uuid> wanted;
    if (const std::optional<std::string> group = param_text(call.params, "group")) {
        auto found = resolve_audio_bus(call.context, *group);
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        wanted = *found;
    }
    return set_mix_field(call, *input, wanted != input->audio.group,
                         wanted ? "Into the group" : "Out of the group",
                         audio_fields::Group{wanted},
                         json::Object{{"group", wanted ? json::Value(uuid_text(*wanted))
                                                       : json::Value()}});
}

ActionResult quillet_visibility(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    const std::string word = param_text(call.params, "visibility").value_or("public");
    const AudioVisibility present = input->audio.visibility;
    AudioVisibility wanted = present;
    if (word == "toggle_vod") {
        switch (present) {
            case AudioVisibility::public_:
                wanted = AudioVisibility::public_drop_vod;
                break;
            case AudioVisibility::public_drop_vod:
                wanted = AudioVisibility::public_;
                break;
            case AudioVisibility::hidden_keep_vod:
                wanted = AudioVisibility::hidden_drop_vod;
                break;
            case AudioVisibility::hidden_drop_vod:
                wanted = AudioVisibility::hidden_keep_vod;
                break;
            case AudioVisibility::not_sent:
                return invalid_params_error(
                    "a source that isn't sent isn't in the VOD either: choose where it goes first");
        }
    } else if (const std::optional<AudioVisibility> parsed = parse_send_visibility(word)) {
        wanted = *parsed;
    } else {
        return invalid_params_error("unknown visibility");
    }
    return set_mix_field(call, *input, wanted != present, "What viewers get",
                         audio_fields::Visibility{wanted},
                         json::Object{{"visibility", std::string(visibility_word(wanted))}});
}

int64_t whole_percent(double fraction) {
    return static_cast<int64_t>(std::round(static_cast<double>(static_cast<float>(fraction)) * 100.0));
}

ActionResult quillet_viewer_start(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    std::optional<float> volume;
    if (const std::optional<double> percent = param_number(call.params, "volume_percent")) {
        volume = static_cast<float>(std::clamp(*percent / 100.0, 0.0, 1.0));
    }
    std::optional<bool> muted;
    if (const json::Value* given = call.params.find("muted"); given && given->if_bool()) {
        muted = *given->if_bool();
    }
    if (!volume && !muted) {
        return invalid_params_error("give volume_percent, muted, or both");
    }
    std::vector<Command> commands;
    if (volume && std::abs(*volume - input->audio.viewer_volume) > 1.1920929e-7f) {
        commands.push_back(commands::SetAudio{.source = input->source,
                                              .field = audio_fields::ViewerVolume{*volume}});
    }
    if (muted && *muted != input->audio.viewer_muted) {
        commands.push_back(commands::SetAudio{.source = input->source,
                                              .field = audio_fields::ViewerMuted{*muted}});
    }
    if (!commands.empty()) {
        auto sent = run_edit(call.context, call.caller, "Where viewers start", std::move(commands));
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"input", uuid_text(input->source)},
                        {"muted", muted.value_or(input->audio.viewer_muted)},
                        {"volume_percent", whole_percent(volume.value_or(input->audio.viewer_volume))}};
}

ActionResult quillet_slider_order(const ActionCall& call) {
    auto input = resolve_audio_input(call.context, call.params);
    if (!input) {
        return std::unexpected(std::move(input.error()));
    }
    int32_t wanted = 0;
    if (const json::Value* order = call.params.find("order")) {
        if (const auto* whole = std::get_if<uint64_t>(&order->data)) {
            wanted = static_cast<int32_t>(std::min<uint64_t>(*whole, 999));
        }
    }
    return set_mix_field(call, *input, wanted != input->audio.sort_order, "Slider order",
                         audio_fields::SortOrder{wanted},
                         json::Object{{"order", static_cast<int64_t>(wanted)}});
}

ActionResult quillet_transitions(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const std::optional<AudioVisibility> wanted =
        parse_send_visibility(param_text(call.params, "visibility").value_or(""));
    if (!wanted) {
        return invalid_params_error("unknown visibility");
    }
    if (*wanted != (*state)->transition_audio.value_or(AudioVisibility::hidden_keep_vod)) {
        auto sent = run_edit(call.context, call.caller, "Stinger sounds for viewers",
                             {Command{commands::SetTransitionAudio{.visibility = *wanted}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"has_stinger", transition_has_audio(**state)},
                        {"visibility", std::string(visibility_word(*wanted))}};
}

ActionResult quillet_smart_defaults(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    std::vector<Uuid> sources;
    if (param_text(call.params, "input")) {
        auto input = resolve_audio_input(**state, call.params);
        if (!input) {
            return std::unexpected(std::move(input.error()));
        }
        sources.push_back(input->source);
    }
    const json::Value* folders = call.params.find("folders");
    std::vector<Command> commands = plan_audio_smart_defaults(
        **state, sources, folders != nullptr && *folders == json::Value(true));
    uint64_t changed = 0;
    uint64_t made = 0;
    for (const Command& command : commands) {
        changed += std::holds_alternative<commands::SetAudio>(command) ? 1 : 0;
        made += std::holds_alternative<commands::CreateAudioGroup>(command) ? 1 : 0;
    }
    if (!commands.empty()) {
        auto sent = run_edit(call.context, call.caller, "Smart defaults", std::move(commands));
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"changed", changed}, {"folders_made", made}};
}

// "public" when missing; none for anything but public or public_drop_vod.
std::optional<AudioVisibility> send_slider_visibility(const json::Value& params) {
    const std::optional<AudioVisibility> parsed =
        parse_send_visibility(param_text(params, "send_visibility").value_or("public"));
    if (parsed != AudioVisibility::public_ && parsed != AudioVisibility::public_drop_vod) {
        return std::nullopt;
    }
    return parsed;
}

ActionResult quillet_create_group(const ActionCall& call) {
    const std::string name(trim_white_space(param_text(call.params, "name").value_or("")));
    const AudioGroupKind kind =
        param_text(call.params, "kind") == "send" ? AudioGroupKind::send : AudioGroupKind::folder;
    const std::optional<AudioVisibility> visibility = send_slider_visibility(call.params);
    if (!visibility) {
        return invalid_params_error("send_visibility is public or public_drop_vod");
    }
    const Uuid id = new_id();
    auto sent = run_edit(call.context, call.caller, "New audio group",
                         {Command{commands::CreateAudioGroup{
                             .id = id, .name = name, .kind = kind, .send_visibility = *visibility}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return json::Object{{"group", uuid_text(id)}, {"name", name}};
}

ActionResult quillet_update_group(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto id = resolve_audio_bus(**state, param_text(call.params, "group").value_or(""));
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    const Shared<AudioGroup>* record = (*state)->audio_groups.find(*id);
    if (record == nullptr) {
        return action_error(action_code::not_found, "that group is gone");
    }
    AudioGroup group = **record;
    if (const std::optional<std::string> name = param_text(call.params, "name")) {
        group.name = std::string(trim_white_space(*name));
    }
    if (const std::optional<std::string> kind = param_text(call.params, "kind")) {
        if (*kind == "send") {
            group.kind = AudioGroupKind::send;
        } else if (*kind == "folder") {
            group.kind = AudioGroupKind::folder;
        }
    }
    if (param_text(call.params, "send_visibility")) {
        const std::optional<AudioVisibility> visibility = send_slider_visibility(call.params);
        if (!visibility) {
            return invalid_params_error("send_visibility is public or public_drop_vod");
        }
        group.send_visibility = *visibility;
    }
    if (!(group == **record)) {
        auto sent = run_edit(call.context, call.caller, "Change audio group",
                             {Command{commands::UpdateAudioGroup{.group = group}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"group", uuid_text(*id)}, {"name", group.name}};
}

ActionResult quillet_delete_group(const ActionCall& call) {
    auto id = resolve_audio_bus(call.context, param_text(call.params, "group").value_or(""));
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    auto sent = run_edit(call.context, call.caller, "Delete audio group",
                         {Command{commands::DeleteAudioGroup{.id = *id}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return json::Object{{"group", uuid_text(*id)}};
}

ActionResult quillet_send_with(const ActionCall& call) {
    const std::optional<std::string> protocol = param_text(call.params, "protocol");
    std::optional<uint32_t> layers;
    if (const json::Value* given = call.params.find("layers")) {
        if (const auto* whole = std::get_if<uint64_t>(&given->data)) {
            layers = static_cast<uint32_t>(std::min<uint64_t>(*whole, 4));
        }
    }
    if (!protocol && !layers) {
        return invalid_params_error("give protocol, layers, or both");
    }
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    auto answer = host_value(call.context.host->set_orbisk_send(protocol, layers));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    const auto member = [&](std::string_view key) {
        const json::Value* found = answer->find(key);
        return found != nullptr ? *found : json::Value();
    };
    return json::Object{{"layers", member("layers")}, {"protocol", member("protocol")}};
}

ActionResult quillet_sliders(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const size_t used = track_plan_of(audio_channels(**state), false).sliders_used;
    return json::Object{{"slider_limit", uint64_t{8}},
                        {"sliders_used", static_cast<uint64_t>(std::min<size_t>(used, 8))}};
}

}  // namespace

ActionBody viewer_mix_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"quillet.visibility", &quillet_visibility},
        {"quillet.viewer_start", &quillet_viewer_start},
        {"quillet.stem", &quillet_stem},
        {"quillet.group", &quillet_group},
        {"quillet.slider_order", &quillet_slider_order},
        {"quillet.transitions", &quillet_transitions},
        {"quillet.smart_defaults", &quillet_smart_defaults},
        {"quillet.create_group", &quillet_create_group},
        {"quillet.update_group", &quillet_update_group},
        {"quillet.delete_group", &quillet_delete_group},
        {"quillet.send_with", &quillet_send_with},
        {"quillet.sliders", &quillet_sliders},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
