// A track's catalog details and a publisher session's send statistics.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace quillet::publish {

struct TrackMeta {
    std::string display_name{};
    std::string group_id{};  // the mixing group of an audio track
    std::string group_name{};
    double default_volume = std::numeric_limits<double>::quiet_NaN();  // NaN (or infinite): unset
    int32_t default_muted = -1;     // -1 unset, 0 false, other values true
    int32_t exclude_from_vod = -1;  // -1 unset, 0 false, other values true
    std::string source_id{};
    std::string audio_visibility{};
    std::string role{};
};

struct SessionStats {
    uint64_t frames_published = 0;
    uint64_t dropped_not_subscribed = 0;
    uint64_t dropped_keyframe_wait = 0;
    uint64_t dropped_after_loss = 0;
    uint64_t dropped_backpressure = 0;
    uint64_t dropped_open = 0;
    uint64_t dropped_write = 0;
    uint64_t pending_bytes = 0;
    uint64_t peak_pending_bytes = 0;
    uint64_t groups_opened = 0;
    uint64_t tails_in_order = 0;
};

}  // namespace quillet::publish
