#pragma once
// The viewers' mix the core plans for a stream whose viewers mix the sound themselves, as the
// front end reads it: one row per source with sound, where it goes in the viewers' mix, whether
// it stays in the VOD and whether it is recorded as a stem.

#include <concepts>
#include <cstdint>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/audio/audio_channels.h"

namespace tandra {

namespace viewer_routes {
struct OwnSlider {};
struct Send {
    Uuid group;  // the send group, which has one slider for all its members
    friend bool operator==(const Send&, const Send&) = default;
};
struct NoSlider {};
struct Other {};  // all viewer sliders were taken: it shares the "Other" slider
struct NotSent {};
inline bool operator==(const OwnSlider&, const OwnSlider&) { return true; }
inline bool operator==(const NoSlider&, const NoSlider&) { return true; }
inline bool operator==(const Other&, const Other&) { return true; }
inline bool operator==(const NotSent&, const NotSent&) { return true; }
template <std::same_as<Send> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("group", &Self::group));
}
}  // namespace viewer_routes

using ViewerRoute = std::variant<viewer_routes::OwnSlider, viewer_routes::Send,
                                 viewer_routes::NoSlider, viewer_routes::Other,
                                 viewer_routes::NotSent>;
namespace viewer_routes {
template <std::same_as<ViewerRoute> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "ViewerRoute", "route", json::unit_variant<OwnSlider>("own_slider", "OwnSlider"),
        json::struct_variant<Send>("send", "Send"),
        json::unit_variant<NoSlider>("no_slider", "NoSlider"),
        json::unit_variant<Other>("other", "Other"),
        json::unit_variant<NotSent>("not_sent", "NotSent"));
}
}  // namespace viewer_routes

struct SourceRoute {
    Uuid source;  // or transitions_channel_id
    ViewerRoute route;
    bool in_vod = false;
    bool stem = false;  // only when the caller asked for stems
    friend bool operator==(const SourceRoute&, const SourceRoute&) = default;
};
template <std::same_as<SourceRoute> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("SourceRoute", json::required("source", &Self::source),
                        json::required("route", &Self::route),
                        json::required("in_vod", &Self::in_vod),
                        json::required("stem", &Self::stem));
}

struct TrackPlan {
    std::vector<SourceRoute> routes;  // in the mixer's order
    uint64_t sliders_used = 0;        // own sliders plus one per send group with one; at most 8
    uint64_t stems = 0;               // rows whose stem is true
    friend bool operator==(const TrackPlan&, const TrackPlan&) = default;
};
template <std::same_as<TrackPlan> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("TrackPlan", json::required("routes", &Self::routes),
                        json::required("sliders_used", &Self::sliders_used),
                        json::required("stems", &Self::stems));
}

// The mixer's track plan as viewers meet it: each of the eight tracks is a viewer slider. A row
// is a stem when stems were asked for, the channel wants one and it got a track of its own.
TrackPlan track_plan_of(const AudioTrackPlan& plan, bool with_stems);

}  // namespace tandra
