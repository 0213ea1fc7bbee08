#include "model/edit/audio/audio_route.h"

#include "model/audio/audio_placement_guess.h"
#include "model/edit/transactions/edit_transaction.h"

namespace tandra {

namespace {

// The label of the private transaction a preview applies.
constexpr std::string_view preview_label = "Set up audio for Orbisk";

AudioVisibility transition_visibility(const ModelState& state) {
    return state.transition_audio.value_or(AudioVisibility::hidden_keep_vod);
}

// In or out of the recording, keeping the slider; none for what is not sent.
std::optional<AudioVisibility> vod_toggled(AudioVisibility visibility) {
    switch (visibility) {
        case AudioVisibility::public_:
            return AudioVisibility::public_drop_vod;
        case AudioVisibility::public_drop_vod:
            return AudioVisibility::public_;
        case AudioVisibility::hidden_keep_vod:
            return AudioVisibility::hidden_drop_vod;
        case AudioVisibility::hidden_drop_vod:
            return AudioVisibility::hidden_keep_vod;
        case AudioVisibility::not_sent:
            break;
    }
    return std::nullopt;
}

const Source* sounding_source(const ModelState& state, const Uuid& id) {
    const Shared<Source>* source = state.sources.find(id);
    return source != nullptr && (*source)->audio ? source->get() : nullptr;
}

}  // namespace

RouteChoice route_choice_of(AudioVisibility visibility, bool stem) {
    switch (visibility) {
        case AudioVisibility::public_:
            return {RouteViewers::slider, true, stem};
        case AudioVisibility::public_drop_vod:
            return {RouteViewers::slider, false, stem};
        case AudioVisibility::hidden_keep_vod:
            return {RouteViewers::no_slider, true, stem};
        case AudioVisibility::hidden_drop_vod:
            return {RouteViewers::no_slider, false, stem};
        case AudioVisibility::not_sent:
            break;
    }
    return {RouteViewers::not_sent, true, stem};
}

AudioVisibility visibility_of(const RouteChoice& choice) {
    switch (choice.viewers) {
        case RouteViewers::slider:
            return choice.in_vod ? AudioVisibility::public_ : AudioVisibility::public_drop_vod;
        case RouteViewers::no_slider:
            return choice.in_vod ? AudioVisibility::hidden_keep_vod
                                 : AudioVisibility::hidden_drop_vod;
        case RouteViewers::not_sent:
            break;
    }
    return AudioVisibility::not_sent;
}

std::optional<AudioGroup> source_audio_group(const ModelState& state, const Uuid& source_id) {
    const Source* source = sounding_source(state, source_id);
    if (source == nullptr || !source->audio->group) {
        return std::nullopt;
    }
    const Shared<AudioGroup>* group = state.audio_groups.find(*source->audio->group);
    if (group == nullptr || (*group)->kind != AudioGroupKind::send) {
        return std::nullopt;
    }
    return **group;
}

std::optional<AudioRoute> source_audio_route(const ModelState& state, const Uuid& source_id) {
    const Source* source = sounding_source(state, source_id);
    if (source == nullptr) {
        return std::nullopt;
    }
    const AudioSettings& audio = *source->audio;
    AudioRoute route;
    route.source = source->id;
    route.name = std::string(source->name.text());
    route.type_id = source->type_id;
    route.current = route_choice_of(audio.visibility, audio.stem);
    route.suggested = route.current;
    route.music = name_sounds_like_music(source->name.text());
    if (!audio.group && audio.visibility == AudioVisibility::public_) {
        const AudioPlacementGuess guess =
            guess_audio_placement(source->type_id, source->name.text());
        route.suggested = route_choice_of(guess.visibility, audio.stem);
    }
    if (std::optional<AudioGroup> group = source_audio_group(state, source_id)) {
        route.send = std::move(group->name);
    }
    return route;
}

std::vector<Command> audio_setup_commands(const ModelState& state,
                                          const std::vector<AudioSetupEntry>& entries) {
    std::vector<Command> commands;
    for (const AudioSetupEntry& entry : entries) {
        const AudioVisibility wanted = visibility_of(entry.choice);
        if (entry.node == transitions_channel_id) {
            if (wanted != transition_visibility(state)) {
                commands.push_back(commands::SetTransitionAudio{.visibility = wanted});
            }
            continue;
        }
        const Source* source = sounding_source(state, entry.node);
        if (source == nullptr) {
            continue;
        }
        if (wanted != source->audio->visibility) {
            commands.push_back(commands::SetAudio{.source = entry.node,
                                                  .field = audio_fields::Visibility{wanted}});
        }
        if (entry.choice.stem != source->audio->stem) {
            commands.push_back(commands::SetAudio{
                .source = entry.node, .field = audio_fields::Stem{entry.choice.stem}});
        }
    }
    return commands;
}

AudioTrackPlan preview_audio_setup(const ModelState& state,
                                   const std::vector<AudioSetupEntry>& entries) {
    std::vector<Command> commands = audio_setup_commands(state, entries);
    if (commands.empty()) {
        return audio_channels(state);
    }
    ModelState copy = state;
    EditHistory history;
    const TransactionResult result =
        apply_transaction(copy, history,
                          Transaction{.label = std::string(preview_label),
                                      .origin = origins::Ui{},
                                      .commands = std::move(commands),
                                      .coalesce = std::nullopt});
    if (std::holds_alternative<transaction_results::Committed>(result)) {
        return audio_channels(copy);
    }
    return audio_channels(state);
}

std::vector<Command> toggle_in_vod(const ModelState& state, const Uuid& node_id) {
    if (node_id == transitions_channel_id) {
        if (std::optional<AudioVisibility> toggled = vod_toggled(transition_visibility(state))) {
            return {commands::SetTransitionAudio{.visibility = *toggled}};
        }
        return {};
    }
    const Source* source = sounding_source(state, node_id);
    if (source == nullptr || source->audio->visibility == AudioVisibility::not_sent) {
        return {};
    }
    if (std::optional<AudioGroup> group = source_audio_group(state, node_id)) {
        std::optional<AudioVisibility> toggled = vod_toggled(group->send_visibility);
        if (!toggled) {
            return {};
        }
        group->send_visibility = *toggled;
        return {commands::UpdateAudioGroup{.group = std::move(*group)}};
    }
    if (std::optional<AudioVisibility> toggled = vod_toggled(source->audio->visibility)) {
        return {commands::SetAudio{.source = node_id, .field = audio_fields::Visibility{*toggled}}};
    }
    return {};
}

}  // namespace tandra
