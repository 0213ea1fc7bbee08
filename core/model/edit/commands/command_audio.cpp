// The audio commands. The source commands are undone by set_source_raw with the whole source as
// it was; the scene flag and the groups are undone by their own commands.

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "base/unicode.h"
#include "model/audio/audio_placement_guess.h"
#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_rules.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/automation/media_point.h"

namespace tandra::command_handlers {

namespace {

// A float as the sender wrote it: the shortest digits that read back to the float itself, so
// 0.3 shows as 0.3 rather than the digits of the double nearest it.
std::string shown(float number) {
    if (!std::isfinite(number)) {
        return plain_decimal(number);
    }
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                   std::chars_format::fixed);
    return std::string(buffer.data(), end.ptr);
}

// False for NaN, which fails every range check.
bool within(double value, double low, double high) { return value >= low && value <= high; }

std::unexpected<CommandError> out_of_range(std::string text) {
    return std::unexpected(CommandError{command_errors::ValueOutOfRange{std::move(text)}});
}

// The source record as it is, for the inverse, and write access to the stored copy.
struct SourceEdit {
    Source before;
    Source* source = nullptr;
};

std::expected<SourceEdit, CommandError> edit_source(ModelState& state, const Uuid& id) {
    const Shared<Source>* held = state.sources.find(id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    Source before = **held;
    Source* source = TRY(source_mut(state, id));
    return SourceEdit{.before = std::move(before), .source = source};
}

CommandApplied source_changed(Source before, bool report) {
    CommandApplied applied;
    if (report) {
        applied.events.emplace_back(AudioChangedEvent{.source = before.id});
    }
    applied.inverse.push_back(commands::SetSourceRaw{.source = std::move(before)});
    return applied;
}

AudioSettings default_audio(AudioVisibility visibility) {
    AudioSettings audio;
    audio.gain_db = 0.0f;
    audio.visibility = visibility;
    return audio;
}

// Only these two give every listener a slider, which a send needs.
bool send_visibility_allowed(AudioVisibility visibility) {
    return visibility == AudioVisibility::public_ ||
           visibility == AudioVisibility::public_drop_vod;
}

std::expected<void, CommandError> set_field(const ModelState& state, AudioSettings& audio,
                                            const AudioField& field) {
    using namespace audio_fields;
    return std::visit(
        [&]<typename F>(const F& f) -> std::expected<void, CommandError> {
            if constexpr (std::is_same_v<F, GainDb>) {
                if (f.value && !within(*f.value, min_gain_db, max_gain_db)) {
                    return out_of_range("gain " + shown(*f.value) + " dB");
                }
                audio.gain_db = f.value;
            } else if constexpr (std::is_same_v<F, Pan>) {
                if (!within(f.value, 0, 1)) {
                    return out_of_range("pan " + shown(f.value));
                }
                audio.pan = f.value;
            } else if constexpr (std::is_same_v<F, Muted>) {
                audio.muted = f.value;
            } else if constexpr (std::is_same_v<F, Mono>) {
                audio.mono = f.value;
            } else if constexpr (std::is_same_v<F, SyncOffset>) {
                if (!within(f.value, -max_sync_offset_s, max_sync_offset_s)) {
                    return out_of_range("sync offset " + plain_decimal(f.value) + " s");
                }
                audio.sync_offset = f.value;
            } else if constexpr (std::is_same_v<F, Tracks>) {
                audio.tracks = f.value;
            } else if constexpr (std::is_same_v<F, MonitorMode>) {
                audio.monitor = f.value;
                // Bus 1 follows the mode: silent when off, heard when monitoring starts.
                if (audio.monitor_sends) {
                    float& bus1 = (*audio.monitor_sends)[0];
                    if (f.value == Monitor::off) {
                        bus1 = 0;
                    } else if (!(bus1 > 0)) {
                        bus1 = 1;
                    }
                }
            } else if constexpr (std::is_same_v<F, MonitorSend>) {
                const auto [bus, level] = f.value;
                if (bus < 1 || bus > 4 || !within(level, 0, 1)) {
                    return out_of_range("monitor bus " + std::to_string(bus) + ", level " +
                                        shown(level));
                }
                if (!audio.monitor_sends) {
                    const float bus1 = audio.monitor == Monitor::off ? 0.0f : 1.0f;
                    audio.monitor_sends = std::array<float, 4>{bus1, 0, 0, 0};
                }
                (*audio.monitor_sends)[bus - 1] = level;
            } else if constexpr (std::is_same_v<F, MonitorWhenField>) {
                audio.monitor_when = f.value;
            } else if constexpr (std::is_same_v<F, Visibility>) {
                audio.visibility = f.value;
            } else if constexpr (std::is_same_v<F, Group>) {
                if (f.value && !state.audio_groups.contains(*f.value)) {
                    return std::unexpected(command_errors::UnknownNode{*f.value});
                }
                audio.group = f.value;
            } else if constexpr (std::is_same_v<F, Stem>) {
                audio.stem = f.value;
            } else if constexpr (std::is_same_v<F, SortOrder>) {
                audio.sort_order = f.value;
            } else if constexpr (std::is_same_v<F, ViewerVolume>) {
                if (!within(f.value, 0, 1)) {
                    return out_of_range("viewer volume " + shown(f.value));
                }
                audio.viewer_volume = f.value;
            } else {
                static_assert(std::is_same_v<F, ViewerMuted>);
                audio.viewer_muted = f.value;
            }
            return {};
        },
        field);
}

bool marked_silent(const AudioPresence& presence) {
    return std::holds_alternative<audio_presences::MarkedSilent>(presence);
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::SetAudio&& command, const Clock&) {
    SourceEdit edit = TRY(edit_source(state, command.source));
    if (!edit.source->audio) {
        return std::unexpected(command_errors::WrongKind{"source with audio"});
    }
    TRY(set_field(state, *edit.source->audio, command.field));
    return source_changed(std::move(edit.before), true);
}

CommandOutcome apply(ModelState& state, commands::SetSourceNoAudio&& command, const Clock&) {
    SourceEdit edit = TRY(edit_source(state, command.source));
    if (command.no_audio) {
        edit.source->audio_presence = audio_presences::MarkedSilent{};
    } else if (marked_silent(edit.source->audio_presence)) {
        edit.source->audio_presence = audio_presences::Unknown{};
    }
    return source_changed(std::move(edit.before), true);
}

CommandOutcome apply(ModelState& state, commands::AddAudio&& command, const Clock&) {
    SourceEdit edit = TRY(edit_source(state, command.source));
    const bool adds = !edit.source->audio;
    if (adds) {
        edit.source->audio = default_audio(AudioVisibility::public_);
    }
    return source_changed(std::move(edit.before), adds);
}

CommandOutcome apply(ModelState& state, commands::SetCaptureSound&& command, const Clock&) {
    const Shared<Source>* held = state.sources.find(command.source);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{command.source});
    }
    if (!is_window_or_game_capture((*held)->type_id)) {
        return std::unexpected(command_errors::WrongKind{"game or window capture"});
    }
    SourceEdit edit = TRY(edit_source(state, command.source));
    Source& source = *edit.source;
    bool changed = false;
    if (!command.on && source.audio) {
        source.audio.reset();
        changed = true;
    } else if (command.on && !source.audio) {
        source.audio =
            default_audio(guess_audio_placement(source.type_id, source.name.text()).visibility);
        changed = true;
    }
    return source_changed(std::move(edit.before), changed);
}

CommandOutcome apply(ModelState& state, commands::SetAudioPresence&& command, const Clock&) {
    SourceEdit edit = TRY(edit_source(state, command.source));
    // The user's own mark outranks any check's finding.
    if (!marked_silent(edit.source->audio_presence)) {
        edit.source->audio_presence = std::move(command.presence);
    }
    return source_changed(std::move(edit.before), true);
}

CommandOutcome apply(ModelState& state, commands::SetSceneNoAudio&& command, const Clock&) {
    Scene* scene = TRY(scene_mut(state, command.scene));
    const bool before = scene->no_audio;
    scene->no_audio = command.no_audio;
    CommandApplied applied;
    applied.events.emplace_back(
        PropertiesChangedEvent{.node = command.scene, .keys = {"no_audio"}});
    applied.inverse.push_back(
        commands::SetSceneNoAudio{.scene = command.scene, .no_audio = before});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::CreateAudioGroup&& command, const Clock&) {
    if (node_kind(state, command.id) != NodeKind::none ||
        state.audio_groups.contains(command.id)) {
        return std::unexpected(command_errors::DuplicateId{command.id});
    }
    std::string name(trim_white_space(command.name));
    if (name.empty()) {
        return std::unexpected(command_errors::InvalidName{"a group needs a name"});
    }
    const AudioVisibility visibility = command.send_visibility.value_or(AudioVisibility::public_);
    if (!send_visibility_allowed(visibility)) {
        return out_of_range("a send always has a slider (Public or Public, not in VOD)");
    }
    const auto sort_order = static_cast<int32_t>(state.audio_groups.size() + 1);
    state.audio_groups.insert_or_assign(command.id, share(AudioGroup{.id = command.id,
                                                                     .name = std::move(name),
                                                                     .kind = command.kind,
                                                                     .send_visibility = visibility,
                                                                     .sort_order = sort_order}));
    CommandApplied applied;
    applied.events.emplace_back(NodeCreatedEvent{.id = command.id});
    applied.inverse.push_back(commands::DeleteAudioGroup{.id = command.id});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::UpdateAudioGroup&& command, const Clock&) {
    const Uuid id = command.group.id;
    const Shared<AudioGroup>* held = state.audio_groups.find(id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    if (trim_white_space(command.group.name).empty()) {
        return std::unexpected(command_errors::InvalidName{"a group needs a name"});
    }
    if (!send_visibility_allowed(command.group.send_visibility)) {
        return out_of_range("a send always has a slider");
    }
    AudioGroup before = **held;
    state.audio_groups.insert_or_assign(id, share(std::move(command.group)));
    CommandApplied applied;
    applied.events.emplace_back(PropertiesChangedEvent{.node = id, .keys = {"audio_group"}});
    applied.inverse.push_back(commands::UpdateAudioGroup{.group = std::move(before)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::DeleteAudioGroup&& command, const Clock&) {
    const Shared<AudioGroup>* held = state.audio_groups.find(command.id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{command.id});
    }
    AudioGroup group = **held;
    state.audio_groups.remove(command.id);
    CommandApplied applied;
    std::vector<Uuid> members;
    for (const auto& [id, source] : state.sources) {
        if (source->audio && source->audio->group == command.id) {
            members.push_back(id);
        }
    }
    // The source map is ordered by id, so the members come in ascending id order.
    for (const Uuid& id : members) {
        Source* source = TRY(source_mut(state, id));
        source->audio->group.reset();
        applied.events.emplace_back(AudioChangedEvent{.source = id});
    }
    applied.events.emplace_back(NodeDeletedEvent{.id = command.id});
    applied.inverse.push_back(
        commands::RestoreAudioGroup{.group = std::move(group), .members = std::move(members)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::RestoreAudioGroup&& command, const Clock&) {
    const Uuid id = command.group.id;
    // An undo after later edits may find the id taken by a node made since; two records under
    // one id would break every look-up by id.
    if (node_kind(state, id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{id});
    }
    state.audio_groups.insert_or_assign(id, share(std::move(command.group)));
    for (const Uuid& member : command.members) {
        const Shared<Source>* held = state.sources.find(member);
        if (held == nullptr || !(*held)->audio) {
            continue;  // deleted or silenced since: nothing to put back
        }
        Source* source = TRY(source_mut(state, member));
        source->audio->group = id;
    }
    CommandApplied applied;
    applied.events.emplace_back(NodeCreatedEvent{.id = id});
    applied.inverse.push_back(commands::DeleteAudioGroup{.id = id});
    return applied;
}

}  // namespace tandra::command_handlers
