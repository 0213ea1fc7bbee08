#include "model/edit/audio/audio_route_lists.h"

#include <optional>
#include <utility>

#include "model/edit/audio/catalog_tracks.h"

namespace tandra {
namespace {

AudioRoute transitions_route(const ModelState& state) {
    // An unset visibility is how a new collection treats the transitions' sound: heard by the
    // streamer only, kept in the recording.
    const RouteChoice choice =
        route_choice_of(state.transition_audio.value_or(AudioVisibility::hidden_keep_vod), true);
    return AudioRoute{.source = transitions_channel_id,
                      .name = std::string(transitions_channel_name),
                      .type_id = "tandra.transitions",
                      .kind = "transitions",
                      .current = choice,
                      .suggested = choice,
                      .send = std::nullopt,
                      .music = false};
}

std::optional<std::string> send_group_name(const ModelState& state,
                                           const ChannelPlacement& placement) {
    if (placement.kind != ChannelPlacementKind::in_send_group) {
        return std::nullopt;
    }
    const Shared<AudioGroup>* group = state.audio_groups.find(placement.group);
    return group != nullptr ? std::optional<std::string>((*group)->name) : std::nullopt;
}

}  // namespace

std::vector<Uuid> route_ids_of_kind_4(std::span<const MixEntry> entries) {
    std::vector<Uuid> ids;
    for (const MixEntry& entry : entries) {
        if (entry.kind == MixEntryKind::excluded) {
            ids.push_back(entry.source);
        }
    }
    return ids;
}

std::vector<std::string> route_labels(std::span<const MixTrack> tracks) {
    std::vector<std::string> labels;
    for (const MixTrack& track : tracks) {
        if (!track_in_vod_mix(track)) {
            continue;
        }
        labels.push_back(track_label(track));
    }
    return labels;
}

std::vector<AudioRoute> route_descriptions(const ModelState& state,
                                           std::span<const ChannelPlacement> placements) {
    std::vector<AudioRoute> rows;
    rows.reserve(placements.size());
    for (const ChannelPlacement& placement : placements) {
        std::optional<AudioRoute> row = placement.id == transitions_channel_id
                                            ? std::optional(transitions_route(state))
                                            : source_audio_route(state, placement.id);
        if (!row) {
            continue;
        }
        row->send = send_group_name(state, placement);
        rows.push_back(*std::move(row));
    }
    return rows;
}

}  // namespace tandra
