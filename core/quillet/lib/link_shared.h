#pragma once
// What a Quillet link's handle, its thread, its feeder and its pacers share: the tracks and
// their pacers, the current session's tables, the status, the audio tracks' details and the
// counters and flags that pass between them.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/named_lock.h"
#include "quillet/lib/link_settings.h"
#include "quillet/lib/link_status.h"
#include "quillet/lib/track_pacer.h"

namespace tandra::quillet {

inline constexpr int64_t no_base_time = std::numeric_limits<int64_t>::min();

struct LinkTables {
    std::vector<int32_t> video_handles;  // 0 while not registered in this session
    std::vector<int32_t> audio_handles;
    std::vector<std::chrono::nanoseconds> catalog_resends;  // on the link's clock
    std::vector<uint8_t> video_started;                     // 1 once fed a keyframe in this session
    std::shared_ptr<QuilletSession> session;
};

struct LinkShared {
    LinkShared(std::vector<VideoTrackSpec> video, std::vector<AudioTrackSpec> audio,
               std::shared_ptr<const Clock> clock);

    std::chrono::nanoseconds now() const { return clock->monotonic_ns(); }

    const std::shared_ptr<const Clock> clock;
    const std::vector<VideoTrackSpec> video_tracks;
    const std::vector<AudioTrackSpec> audio_tracks;
    std::vector<std::unique_ptr<TrackPacer>> video_pacers;
    std::vector<std::unique_ptr<TrackPacer>> audio_pacers;
    std::vector<std::atomic<uint64_t>> last_arrival_ms;  // ms since started_at + 1; 0: none
    std::vector<std::atomic<uint64_t>> non_keyframes;
    std::vector<std::atomic<uint64_t>> bare_keyframes;
    const std::chrono::nanoseconds started_at;
    NamedLock<std::vector<TrackDetails>> details{"quillet meta"};
    std::atomic<int64_t> base_time{no_base_time};
    NamedLock<LinkTables> tables{"quillet link"};
    NamedLock<QuilletLinkStatus> status{"quillet status"};
    std::atomic<uint64_t> unsent{0};
    std::atomic<int64_t> start_drop_mark{-1};
    std::atomic<uint64_t> audio_progress{0};
    std::atomic<bool> keyframe_wanted{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> reconnect{false};
};

// Sets keyframe_wanted and counts the request.
void request_keyframe(LinkShared& shared);

// Lowers base_time to `time_us` when it is smaller and gives the time relative to it (never
// negative).
uint64_t relative_time(LinkShared& shared, int64_t time_us);

}  // namespace tandra::quillet
