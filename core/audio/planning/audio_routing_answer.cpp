#include "audio/planning/audio_routing_answer.h"

#include <algorithm>
#include <string>
#include <vector>
#include <utility>

#include "base/fatal.h"
#include "json/record_io.h"
#include "model/audio/audio_channels.h"
#include "model/edit/audio/audio_route_lists.h"
#include "model/setup_records/track_plan.h"

namespace tandra {
namespace {

json::Value vod_track_value(const AudioTrackPlan& plan) {
    std::vector<std::string> in_vod;
    std::vector<std::string> excluded;
    for (size_t i = 0; i < plan.placements.size() && i < plan.channels.size(); ++i) {
        if (plan.placements[i].to_vod) {
            in_vod.push_back(uuid_text(plan.placements[i].id));
        } else {
            excluded.push_back(plan.channels[i].name);
        }
    }
    std::ranges::sort(in_vod);
    std::ranges::sort(excluded);
    json::Object track;
    track["empty"] = in_vod.empty();
    track["identical"] = excluded.empty();
    json::Array sources;
    for (std::string& id : in_vod) {
        sources.emplace_back(std::move(id));
    }
    json::Array names;
    for (std::string& name : excluded) {
        names.emplace_back(std::move(name));
    }
    track["sources"] = std::move(sources);
    track["excluded"] = std::move(names);
    return track;
}

}  // namespace

json::Value audio_routing_value(const ModelState& state, bool stems) {
    const AudioTrackPlan channels = audio_channels(state, stems);
    auto plan = json::to_document(track_plan_of(channels, stems));
    if (!plan || !plan->is_object()) {
        // Every member of the plan is a plain record: this cannot happen.
        fatal("the track plan does not write");
    }
    json::Value answer = std::move(*plan);
    (*answer.if_object())["twitch_vod"] = vod_track_value(audio_channels(state, false));
    return answer;
}

std::vector<AudioRoute> audio_setup_rows(const ModelState& state) {
    return route_descriptions(state, audio_channels(state).placements);
}

std::optional<AudioRoute> audio_setup_row(const ModelState& state, const Uuid& channel) {
    const AudioTrackPlan plan = audio_channels(state);
    for (const ChannelPlacement& placement : plan.placements) {
        if (placement.id == channel) {
            std::vector<AudioRoute> rows = route_descriptions(state, {&placement, 1});
            if (!rows.empty()) {
                return std::move(rows.front());
            }
        }
    }
    return std::nullopt;
}

}  // namespace tandra
