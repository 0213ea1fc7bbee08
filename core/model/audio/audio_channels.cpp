#include "model/audio/audio_channels.h"

#include <variant>

#include "model/audio/audio_placement_guess.h"
#include "model/audio/camera_audio.h"
#include "model/audio/sound_sources.h"
#include "model/audio/split_row.h"
#include "model/state/model_queries.h"
#include "model/usage/sort_order.h"

namespace tandra {

namespace {

bool may_sound(const Source& source) {
    if (!source.audio) {
        return false;
    }
    if (!std::holds_alternative<audio_presences::Unknown>(source.audio_presence) &&
        !std::holds_alternative<audio_presences::Present>(source.audio_presence)) {
        return false;
    }
    if (source.type_id == "tandra.chat") {
        // A chat overlay makes sound only through an alert sound it was given.
        return chat_has_alert_sound(source);
    }
    if (source.type_id == "tandra.camera") {
        return camera_audio_device(source);
    }
    return true;
}

AudioChannel transitions_channel(const ModelState& state) {
    return {.id = transitions_channel_id,
            .name = std::string(transitions_channel_name),
            .sort_order = 0,
            .class_ = transitions_channel_group,
            .visibility = state.transition_audio.value_or(AudioVisibility::hidden_keep_vod),
            .group = std::nullopt,
            .stem = true};
}

bool kept_in_vod(AudioVisibility visibility) {
    return visibility == AudioVisibility::public_ || visibility == AudioVisibility::hidden_keep_vod;
}

// Hands out the stem tracks in channel order; a send group takes one track for all its members.
class TrackPlanner {
  public:
    TrackPlanner(const ModelState& state, bool report_stems)
        : state_(state), report_stems_(report_stems) {}

    ChannelPlacement place(const AudioChannel& channel) {
        ChannelPlacement placement;
        placement.id = channel.id;
        if (channel.visibility == AudioVisibility::not_sent) {
            placement.kind = ChannelPlacementKind::not_sent;
            return placement;
        }
        if (const AudioGroup* group = send_group(channel); group != nullptr && take_group(*group)) {
            placement.kind = ChannelPlacementKind::in_send_group;
            placement.group = group->id;
            placement.to_vod = kept_in_vod(group->send_visibility);
        } else if (channel.visibility == AudioVisibility::hidden_keep_vod ||
                   channel.visibility == AudioVisibility::hidden_drop_vod) {
            placement.kind = ChannelPlacementKind::hidden;
            placement.to_vod = channel.visibility == AudioVisibility::hidden_keep_vod;
        } else {
            placement.kind =
                take_track() ? ChannelPlacementKind::own_stem : ChannelPlacementKind::no_stem_left;
            placement.to_vod = channel.visibility == AudioVisibility::public_;
        }
        if (report_stems_ && channel.stem && placement.kind != ChannelPlacementKind::own_stem) {
            placement.stem_unmet = true;
        }
        return placement;
    }

  private:
    const AudioGroup* send_group(const AudioChannel& channel) const {
        if (!channel.group) {
            return nullptr;
        }
        const Shared<AudioGroup>* group = state_.audio_groups.find(*channel.group);
        return group != nullptr && (*group)->kind == AudioGroupKind::send ? group->get() : nullptr;
    }

    // Whether the group has, or now gets, a track; a group refused once stays refused.
    bool take_group(const AudioGroup& group) {
        if (with_track_.contains(group.id)) {
            return true;
        }
        if (refused_.contains(group.id)) {
            return false;
        }
        if (take_track()) {
            with_track_.insert(group.id);
            return true;
        }
        refused_.insert(group.id);
        return false;
    }

    bool take_track() {
        if (tracks_handed_out_ >= stem_track_count) {
            return false;
        }
        ++tracks_handed_out_;
        return true;
    }

    const ModelState& state_;
    bool report_stems_;
    size_t tracks_handed_out_ = 0;
    std::set<Uuid> with_track_;
    std::set<Uuid> refused_;
};

}  // namespace

std::set<Uuid> audible_sources(const ModelState& state, const SourceSubset& split_rows) {
    std::set<Uuid> audible;
    for (const auto& [scene_id, scene] : state.scenes) {
        if (scene->no_audio) {
            continue;
        }
        for (const auto& [canvas_id, layout] : scene->layouts) {
            if (!canvas_is_active(state, canvas_id)) {
                continue;
            }
            for (const Item& item : layout.items) {
                const auto* shown = std::get_if<item_contents::Source>(&item.content);
                if (shown == nullptr) {
                    continue;
                }
                const Shared<Source>* source = state.sources.find(shown->source);
                if (source != nullptr && may_sound(**source)) {
                    audible.insert(shown->source);
                }
            }
        }
    }
    for (const auto& [id, source] : split_rows) {
        const std::optional<SplitRowSettings> row = split_row_settings(*source);
        if (row && audible.contains(row->owner) && split_row_live(*row, state)) {
            audible.insert(id);
        }
    }
    return audible;
}

bool may_be_split_row(const Source& source) {
    return source.audio && split_row_settings(source);
}

std::set<Uuid> audible_sources(const ModelState& state) {
    return audible_sources(state, source_subset(state, may_be_split_row));
}

bool transition_has_audio(const ModelState& state) {
    for (const Transition* transition : all_transitions(state)) {
        if (std::holds_alternative<Stinger>(transition->kind)) {
            return true;
        }
    }
    return false;
}

AudioTrackPlan audio_channels(const ModelState& state, bool report_stems,
                              const ChannelRanks& rank) {
    return audio_channels(state, audible_sources(state), report_stems, rank);
}

AudioTrackPlan audio_channels(const ModelState& state, const std::set<Uuid>& audible,
                              bool report_stems, const ChannelRanks& rank) {
    AudioTrackPlan plan;
    // The audible set holds only sources with audio settings, so the rows cannot be refused.
    plan.channels = audible_channel_rows(state, audible).value_or(std::vector<AudioChannel>{});
    if (transition_has_audio(state)) {
        plan.channels.push_back(transitions_channel(state));
    }
    sort_ranked_mixer_channels(
        plan.channels,
        [](const AudioChannel& channel) {
            return MixerChannelOrder{channel.sort_order, channel.class_, channel.name};
        },
        [&](const AudioChannel& channel) {
            // The heavier channel first: the bitwise complement reverses the order of every
            // int64 without the overflow of negating the smallest.
            const auto weighed = rank.find(channel.id);
            return ~(weighed != rank.end() ? weighed->second : int64_t{0});
        });
    TrackPlanner planner(state, report_stems);
    for (const AudioChannel& channel : plan.channels) {
        plan.placements.push_back(planner.place(channel));
        if (plan.placements.back().stem_unmet) {
            ++plan.stem_unmet_count;
        }
    }
    return plan;
}

}  // namespace tandra
