#include "model/setup_records/track_plan.h"

#include <set>

namespace tandra {
namespace {

ViewerRoute viewer_route_of(const ChannelPlacement& placement) {
    switch (placement.kind) {
        case ChannelPlacementKind::own_stem:
            return viewer_routes::OwnSlider{};
        case ChannelPlacementKind::in_send_group:
            return viewer_routes::Send{placement.group};
        case ChannelPlacementKind::hidden:
            return viewer_routes::NoSlider{};
        case ChannelPlacementKind::no_stem_left:
            return viewer_routes::Other{};
        case ChannelPlacementKind::not_sent:
            break;
    }
    return viewer_routes::NotSent{};
}

}  // namespace

TrackPlan track_plan_of(const AudioTrackPlan& plan, bool with_stems) {
    TrackPlan out;
    std::set<Uuid> groups_with_slider;
    for (size_t i = 0; i < plan.placements.size() && i < plan.channels.size(); ++i) {
        const ChannelPlacement& placement = plan.placements[i];
        const AudioChannel& channel = plan.channels[i];
        SourceRoute row{placement.id, viewer_route_of(placement), placement.to_vod, false};
        if (placement.kind == ChannelPlacementKind::own_stem) {
            ++out.sliders_used;
            row.stem = with_stems && channel.stem;
        } else if (placement.kind == ChannelPlacementKind::in_send_group &&
                   groups_with_slider.insert(placement.group).second) {
            ++out.sliders_used;
        }
        out.stems += row.stem ? 1 : 0;
        out.routes.push_back(std::move(row));
    }
    return out;
}

}  // namespace tandra
