#pragma once
// The catalog details of one Quillet track, and the library's eleven send counters of a session.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tandra::quillet {

inline constexpr uint8_t on_air_unset = 2;

struct TrackDetails {
    std::optional<std::string> display_name;                           // "displayName"
    std::optional<std::string> group_id;                               // "groupId"
    std::optional<std::string> group_name;                             // "groupName"
    std::optional<std::string> source_id;                              // "sourceId"
    std::optional<std::string> audio_visibility;                       // "audioVisibility"
    std::optional<std::string> role;                                   // "role"
    double default_volume = std::numeric_limits<double>::quiet_NaN();  // NaN: unset
    int32_t default_muted = -1;                                        // -1 unset, 0 false, 1 true
    int32_t exclude_from_vod = -1;                                     // -1 unset, 0 false, 1 true
    uint8_t on_air = on_air_unset;  // 0 false, 1 true, 2 unset; sent only through set_on_air

    // Equal texts (absent equals only absent), flags and on-air byte; volumes equal or both NaN.
    friend bool operator==(const TrackDetails& a, const TrackDetails& b) {
        const bool volumes = a.default_volume == b.default_volume ||
                             (std::isnan(a.default_volume) && std::isnan(b.default_volume));
        return a.display_name == b.display_name && a.group_id == b.group_id &&
               a.group_name == b.group_name && a.source_id == b.source_id &&
               a.audio_visibility == b.audio_visibility && a.role == b.role && volumes &&
               a.default_muted == b.default_muted && a.exclude_from_vod == b.exclude_from_vod &&
               a.on_air == b.on_air;
    }
};

// The on-air value the library takes: 1 on air, 0 off air, -1 unknown.
inline int32_t on_air_value(uint8_t on_air) {
    return on_air == 1 ? 1 : on_air == 0 ? 0 : -1;
}

// The library's counters, in its order.
struct PublishStats {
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
    friend bool operator==(const PublishStats&, const PublishStats&) = default;
};

// What the library counts of a session's delivery.
struct DeliveryCounts {
    uint64_t published = 0;
    uint64_t lost = 0;
    int32_t subscribed = 0;
    friend bool operator==(const DeliveryCounts&, const DeliveryCounts&) = default;
};

}  // namespace tandra::quillet
