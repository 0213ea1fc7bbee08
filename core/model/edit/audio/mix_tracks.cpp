#include "model/edit/audio/mix_tracks.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/unicode.h"
#include "model/edit/audio/audio_route_lists.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

std::string_view catalog_word(AudioVisibility visibility) {
    switch (visibility) {
        case AudioVisibility::public_: return "public";
        case AudioVisibility::public_drop_vod: return "publicDropVod";
        case AudioVisibility::hidden_keep_vod: return "hiddenKeepVod";
        case AudioVisibility::hidden_drop_vod: return "hiddenDropVod";
        case AudioVisibility::not_sent: return "excludedFromStream";
    }
    return "public";
}

struct Mixing {
    const ModelState& state;
    Uuid transition_id;

    const Source* source(const Uuid& id) const {
        const auto* found = state.sources.find(id);
        return found != nullptr ? found->get() : nullptr;
    }

    std::string display_name(const Uuid& id) const {
        if (id == transition_id) {
            return "Transitions";
        }
        const Source* s = source(id);
        return s != nullptr ? std::string(s->name.text()) : std::string();
    }

    AudioVisibility visibility(const Uuid& id) const {
        if (id == transition_id) {
            return state.transition_audio.value_or(AudioVisibility::hidden_keep_vod);
        }
        const Source* s = source(id);
        return s != nullptr && s->audio ? s->audio->visibility : AudioVisibility::public_;
    }

    // The track of one source: its name, group, id and visibility; everything else is the
    // caller's.
    MixTrack source_track(std::string name, const Uuid& id) const {
        MixTrack track;
        track.track_name = std::move(name);
        track.display_name = display_name(id);
        const Source* s = source(id);
        if (s != nullptr && s->audio && s->audio->group) {
            if (const auto* group = state.audio_groups.find(*s->audio->group)) {
                track.group_id = uuid_text((*group)->id);
                track.group_name = (*group)->name;
            }
        }
        track.source_id = "uuid:" + uuid_text(id);
        track.audio_visibility = std::string(catalog_word(visibility(id)));
        track.members = std::vector<Uuid>{id};
        return track;
    }
};

MixTrack bucket(std::string name, std::string display, std::string_view visibility,
                bool exclude, MixTrackKind kind) {
    MixTrack track;
    track.track_name = std::move(name);
    track.display_name = std::move(display);
    track.audio_visibility = std::string(visibility);
    track.exclude_from_vod = exclude;
    track.members = std::vector<Uuid>{};
    track.kind = kind;
    return track;
}

// "A, B, C and 2 more", from the members' trimmed names without repeats.
std::string bucket_name(const Mixing& mixing, const MixTrack& track) {
    std::vector<std::string> names;
    for (const Uuid& id : *track.members) {
        std::string name(trim_white_space(mixing.display_name(id)));
        if (!name.empty() && std::ranges::find(names, name) == names.end()) {
            names.push_back(std::move(name));
        }
    }
    std::string text;
    if (names.empty()) {
        text = "Stingers";
    }
    for (size_t i = 0; i < names.size() && i < 3; ++i) {
        text += (i > 0 ? ", " : "") + names[i];
    }
    if (names.size() > 3) {
        text += " and " + std::to_string(names.size() - 3) + " more";
    }
    if (track.exclude_from_vod == true) {
        text += " (not in VOD)";
    }
    return text;
}

MixEntryKind mix_entry_kind(ChannelPlacementKind kind) {
    switch (kind) {
        case ChannelPlacementKind::own_stem: return MixEntryKind::own_track;
        case ChannelPlacementKind::in_send_group: return MixEntryKind::send;
        case ChannelPlacementKind::hidden: return MixEntryKind::hidden_bucket;
        case ChannelPlacementKind::no_stem_left: return MixEntryKind::other_bucket;
        case ChannelPlacementKind::not_sent: return MixEntryKind::excluded;
    }
    return MixEntryKind::excluded;
}

}  // namespace

std::vector<MixEntry> live_mix_entries(const ModelState& state, bool stems,
                                       const ChannelRanks& rank) {
    const AudioTrackPlan plan = audio_channels(state, stems, rank);
    std::vector<MixEntry> entries;
    entries.reserve(plan.placements.size());
    for (const ChannelPlacement& placement : plan.placements) {
        MixEntry entry;
        entry.keep = placement.to_vod;
        entry.stem = placement.stem_unmet;
        entry.kind = mix_entry_kind(placement.kind);
        if (placement.kind == ChannelPlacementKind::in_send_group) {
            entry.send = placement.group;
        }
        entry.source = placement.id;
        entries.push_back(entry);
    }
    return entries;
}

std::vector<MixTrack> mix_track_info(const ModelState& state, bool stems,
                                     std::span<const std::string> names, int64_t now_ms) {
    std::vector<MixTrack> tracks = build_mix_tracks(state, live_mix_entries(state, stems),
                                                    transition_has_audio(state), now_ms);
    std::unordered_map<std::string_view, size_t> by_name;
    for (size_t at = 0; at < tracks.size(); ++at) {
        by_name.emplace(tracks[at].track_name, at);
    }
    std::vector<MixTrack> asked;
    for (const std::string& name : names) {
        if (const auto found = by_name.find(name); found != by_name.end()) {
            asked.push_back(tracks[found->second]);
        }
    }
    return asked;
}

std::vector<MixTrack> build_mix_tracks(const ModelState& state, std::span<const MixEntry> entries,
                                       bool transition_sound, int64_t now_ms) {
    const Mixing mixing{state, *parse_uuid_opt(transition_sound_id_text)};
    const std::vector<Uuid> left_out = route_ids_of_kind_4(entries);
    const std::set<Uuid> excluded(left_out.begin(), left_out.end());

    MixTrack program;
    program.track_name = "program-mix";
    program.display_name = "Stream Mix";
    program.role = "program";
    program.bit_rate_kbps = 128;
    program.kind = MixTrackKind::program;
    // With nothing left out, the stream mix carries everything and lists no members.
    if (!excluded.empty()) {
        program.members.emplace();
        for (const auto& [id, source] : state.sources) {
            if (source->audio && (source->audio->tracks & 1) != 0 && !excluded.contains(id)) {
                program.members->push_back(id);
            }
        }
        if (transition_sound && !excluded.contains(mixing.transition_id)) {
            program.members->push_back(mixing.transition_id);
        }
    }
    std::vector<MixTrack> tracks{std::move(program)};
    std::unordered_map<std::string, size_t> index;

    size_t n = 0;
    for (const MixEntry& entry : entries) {
        switch (entry.kind) {
            case MixEntryKind::own_track: {
                MixTrack track = mixing.source_track(
                    "src-" + std::to_string(n) + "-uuid:" + uuid_text(entry.source), entry.source);
                const Source* s = mixing.source(entry.source);
                if (s != nullptr && s->audio) {
                    const double volume = std::clamp<double>(s->audio->viewer_volume, 0.0, 1.0);
                    if (std::abs(volume - 1.0) >= 0.0001) {
                        track.default_volume = std::round(volume * 100) / 100;
                    }
                    if (s->audio->viewer_muted) {
                        track.default_muted = true;
                    }
                }
                track.exclude_from_vod = track.audio_visibility == "publicDropVod";
                track.kind = MixTrackKind::source;
                tracks.push_back(std::move(track));
                ++n;
                break;
            }
            case MixEntryKind::send: {
                const Uuid group_id = entry.send.value_or(Uuid{});
                const auto* group = state.audio_groups.find(group_id);
                add_to_named_track(
                    tracks, index, "send-" + uuid_text(group_id),
                    [&] {
                        const AudioVisibility v = group != nullptr ? (*group)->send_visibility
                                                                   : AudioVisibility::public_;
                        return bucket("send-" + uuid_text(group_id),
                                      group != nullptr ? (*group)->name : std::string(),
                                      catalog_word(v),
                                      v == AudioVisibility::public_drop_vod ||
                                          v == AudioVisibility::hidden_drop_vod ||
                                          v == AudioVisibility::not_sent,
                                      MixTrackKind::send);
                    },
                    entry.source);
                break;
            }
            case MixEntryKind::hidden_bucket: {
                const std::string name =
                    entry.keep ? "bucket-hidden-vod-keep" : "bucket-hidden-vod-drop";
                add_to_named_track(
                    tracks, index, name,
                    [&] {
                        return entry.keep ? bucket(name, "Stingers", "hiddenKeepVod", false,
                                                   MixTrackKind::hidden)
                                          : bucket(name, "Stingers (VOD-excluded)",
                                                   "hiddenDropVod", true, MixTrackKind::hidden);
                    },
                    entry.source);
                break;
            }
            case MixEntryKind::other_bucket: {
                const std::string name = entry.keep ? "src-overflow-other" : "src-overflow-other-novod";
                add_to_named_track(
                    tracks, index, name,
                    [&] {
                        return entry.keep ? bucket(name, "Other", "public", false, MixTrackKind::other)
                                          : bucket(name, "Other (not in VOD)", "publicDropVod",
                                                   true, MixTrackKind::other);
                    },
                    entry.source);
                break;
            }
            case MixEntryKind::excluded: break;
        }
    }

    size_t m = 0;
    for (const MixEntry& entry : entries) {
        if (!entry.stem) {
            continue;
        }
        MixTrack track = mixing.source_track(
            "stem-" + std::to_string(m) + "-uuid:" + uuid_text(entry.source), entry.source);
        track.role = "stem";
        track.exclude_from_vod = true;
        track.kind = MixTrackKind::stem;
        tracks.push_back(std::move(track));
        ++m;
    }

    for (MixTrack& track : tracks) {
        if (track.kind == MixTrackKind::hidden &&
            std::ranges::any_of(*track.members,
                                [&](const Uuid& id) { return id != mixing.transition_id; })) {
            track.display_name = bucket_name(mixing, track);
        }
    }

    const std::set<Uuid> on_air = on_air_sources(state, now_ms);
    for (MixTrack& track : tracks) {
        if (track.kind == MixTrackKind::source || track.kind == MixTrackKind::send ||
            track.kind == MixTrackKind::other) {
            track.on_air = !on_air.empty() &&
                           std::ranges::any_of(*track.members,
                                               [&](const Uuid& id) { return on_air.contains(id); });
        }
    }
    return tracks;
}

}  // namespace tandra
