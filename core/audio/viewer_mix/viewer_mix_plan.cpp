#include "audio/viewer_mix/viewer_mix_plan.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "base/uuid.h"
#include "json/record_io.h"
#include "model/audio/audio_channels.h"
#include "model/audio/mix_track.h"
#include "model/edit/audio/catalog_tracks.h"
#include "model/edit/audio/mix_tracks.h"
#include "model/setup_records/track_plan.h"
#include "model/state/model_queries.h"
#include "quillet/ladder/quality_ladder.h"

namespace tandra {
namespace {

const char* kind_text(MixTrackKind kind) {
    switch (kind) {
        case MixTrackKind::program: return "program";
        case MixTrackKind::source: return "source";
        case MixTrackKind::send: return "send";
        case MixTrackKind::hidden: return "hidden";
        case MixTrackKind::other: return "other";
        case MixTrackKind::stem: return "stem";
    }
    return "source";
}

const char* visibility_text(AudioVisibility visibility) {
    switch (visibility) {
        case AudioVisibility::public_: return "public";
        case AudioVisibility::public_drop_vod: return "public_drop_vod";
        case AudioVisibility::hidden_keep_vod: return "hidden_keep_vod";
        case AudioVisibility::hidden_drop_vod: return "hidden_drop_vod";
        case AudioVisibility::not_sent: return "not_sent";
    }
    return "hidden_keep_vod";
}

json::Value ids_value(const std::vector<Uuid>& ids) {
    json::Array out;
    for (const Uuid& id : ids) {
        out.emplace_back(uuid_text(id));
    }
    return json::Value(std::move(out));
}

json::Value track_value(const MixTrack& track) {
    return json::Value(json::Object{
        {"catalog", catalog_track_json(track)},
        {"in_vod", json::Value(track_in_vod_mix(track))},
        {"kind", json::Value(kind_text(track.kind))},
        {"label", track.display_name ? json::Value(*track.display_name) : json::Value(nullptr)},
        {"name", json::Value(track.track_name)},
        {"sources", track.members ? ids_value(*track.members) : json::Value(nullptr)},
    });
}

json::Value member_value(const MixerMember& member) {
    return json::Value(json::Object{
        {"in_vod", json::Value(member.in_vod)},
        {"kind", json::Value(kind_text(member.kind))},
        {"label", json::Value(member.label)},
        {"muted", json::Value(member.muted)},
        {"name", json::Value(member.track_name)},
        {"sources", ids_value(member.members)},
        {"volume", json::Value(member.volume)},
    });
}

json::Value members_value(const std::vector<MixerMember>& members) {
    json::Array rows;
    for (const MixerMember& member : members) {
        rows.push_back(member_value(member));
    }
    return json::Value(std::move(rows));
}

// The mixer viewers meet: sliders only when more than one track is offered; a muted track's
// slider starts silent.
json::Value mixer_value(const MixerLayout& layout) {
    uint64_t silent = 0;
    for (const MixerMember& member : layout.ungrouped) {
        silent += member.muted ? 1 : 0;
    }
    json::Array groups;
    for (const MixerGroup& group : layout.groups) {
        for (const MixerMember& member : group.members) {
            silent += member.muted ? 1 : 0;
        }
        groups.push_back(json::Value(json::Object{{"id", json::Value(group.id)},
                                                  {"name", json::Value(group.name)},
                                                  {"rows", members_value(group.members)}}));
    }
    json::Array vod;
    for (const std::string& label : layout.vod_labels) {
        vod.emplace_back(label);
    }
    return json::Value(json::Object{
        {"groups", json::Value(std::move(groups))},
        {"loose", members_value(layout.ungrouped)},
        {"shown", json::Value(layout.several)},
        {"silent_sliders", json::Value(silent)},
        {"sliders", json::Value(uint64_t{layout.count})},
        {"vod", json::Value(std::move(vod))},
        {"vodOutputCanvas", json::Value("main")},
    });
}

json::Value rungs_value(const std::vector<quillet::QualityRung>& ladder) {
    json::Array rungs;
    for (const quillet::QualityRung& rung : ladder) {
        rungs.push_back(json::Value(json::Object{{"fps", json::Value(uint64_t{rung.fps})},
                                                 {"height", json::Value(uint64_t{rung.height})},
                                                 {"kbps", json::Value(uint64_t{rung.kbps})},
                                                 {"label", json::Value(rung.name)},
                                                 {"width", json::Value(uint64_t{rung.width})}}));
    }
    return json::Value(std::move(rungs));
}

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

json::Value viewer_mix_plan(const ModelState& state, bool cutter_plus, uint32_t most_rungs,
                            std::optional<uint32_t> custom_kbps) {
    std::vector<quillet::QualityRung> shown;
    std::vector<quillet::QualityRung> automatic;
    if (const Canvas* canvas = main_canvas(state)) {
        const uint32_t width = canvas->resolution.width & ~1u;
        const uint32_t height = canvas->resolution.height & ~1u;
        const uint32_t fps = quillet::whole_fps(canvas->fps.num, canvas->fps.den);
        shown = quillet::build_quality_ladder(width, height, fps, most_rungs, custom_kbps);
        automatic = quillet::build_quality_ladder(width, height, fps, most_rungs, std::nullopt);
    }

    const AudioTrackPlan channels = audio_channels(state, cutter_plus);
    Result<json::Value> plan = json::to_document(track_plan_of(channels, cutter_plus));
    if (!plan || !plan->is_object()) {
        fatal("the track plan does not write");  // plain records: cannot happen
    }
    json::Object& routing = *plan->if_object();
    const std::vector<MixTrack> stems = build_mix_tracks(
        state, live_mix_entries(state, cutter_plus), transition_has_audio(state), now_ms());

    json::Array tracks;
    for (const MixTrack& stem : stems) {
        tracks.push_back(track_value(stem));
    }
    json::Array qualities;
    uint64_t total = 0;
    for (const quillet::QualityRung& rung : shown) {
        qualities.emplace_back(rung.name);
        total += rung.kbps;
    }
    json::Object bitrate{
        {"auto_kbps", json::Value(uint64_t{automatic.empty() ? 0 : automatic.front().kbps})},
        {"kbps", json::Value(uint64_t{shown.empty() ? 0 : shown.front().kbps})},
        {"max_kbps", json::Value(uint64_t{quillet::max_top_kbps})},
        {"min_kbps", json::Value(uint64_t{quillet::min_top_kbps})},
        {"mode", json::Value(custom_kbps ? "custom" : "automatic")},
        {"total_kbps", json::Value(total)},
    };
    return json::Value(json::Object{
        {"bitrate", json::Value(std::move(bitrate))},
        {"has_stinger", json::Value(transition_has_audio(state))},
        {"mixer", mixer_value(mixer_layout(stems))},
        {"qualities", json::Value(std::move(qualities))},
        {"routes", std::move(routing["routes"])},
        {"rungs", rungs_value(shown)},
        {"slider_limit", json::Value(viewer_slider_limit)},
        {"sliders_used", std::move(routing["sliders_used"])},
        {"stems", std::move(routing["stems"])},
        {"tracks", json::Value(std::move(tracks))},
        {"transition_visibility",
         json::Value(visibility_text(state.transition_audio.value_or(AudioVisibility::hidden_keep_vod)))},
        {"transitions_id", json::Value(uuid_text(transitions_channel_id))},
    });
}

}  // namespace tandra
