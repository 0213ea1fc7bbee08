#pragma once
// The checks a running Quillet session gets from the link thread: silent audio tracks primed
// once video reaches the ingest, the video delivery watch with its keyframe requests, stall
// warning and fresh-session decision, the state the link shows, the statistics line and the
// refresh of the send figures. All on the link thread; times on the link's clock.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillet/lib/link_shared.h"

namespace tandra::quillet {

using Nanos = std::chrono::nanoseconds;

struct VideoWatch {
    Nanos progress_at{0};
    Nanos asked_at{0};
    uint64_t published = 0;
    uint64_t non_keyframes_then = 0;
    uint64_t bare_keyframes_then = 0;
    bool warned = false;
};

struct RateSample {
    uint64_t bytes = 0;
    uint64_t video_frames = 0;
    Nanos at{0};
};

// One session's watch, made when it comes up.
struct DeliveryWatch {
    Nanos session_up{0};
    uint64_t keyframes_at_up = 0;                      // video track 0's pacer's, then
    std::vector<std::optional<uint64_t>> audio_start;  // frames in, then; none: done
    std::optional<Nanos> first_publish;
    std::vector<VideoWatch> video;
    PublishStats previous_line;
};

DeliveryWatch start_delivery_watch(LinkShared& shared, Nanos now);

// The three bytes of one silent 20 ms Opus frame, stereo when the identification header says so.
std::vector<uint8_t> silent_opus_frame(const std::vector<uint8_t>& init);

void prime_silent_audio(LinkShared& shared, Nanos prime_after, DeliveryWatch& watch, Nanos now);

struct VideoPass {
    Nanos longest_stall{0};
    bool wants_keyframe = false;
    std::optional<std::string> fresh;  // the session ends for a fresh one, with this text
};

struct StallTimes {
    Nanos keyframe_retry;
    Nanos stall_warning;
    Nanos stall_limit;
};

VideoPass watch_video(LinkShared& shared, const StallTimes& times, DeliveryWatch& watch, Nanos now);

std::string stall_diagnosis(const LinkShared& shared, size_t track, const VideoWatch& watch,
                            bool registered, bool started);

// Live or WaitingForVideo, once a second.
void set_running_state(LinkShared& shared, const DeliveryWatch& watch, Nanos longest_stall,
                       Nanos stall_warning);

// The send figures into the status; false when the session is gone from the library.
bool refresh_send_stats(LinkShared& shared, QuilletSession* session,
                        std::optional<RateSample>& sample, Nanos now);

// The statistics line of the last five seconds (without its line end); updates `previous`.
std::string statistics_line(const QuilletLinkStatus& status, PublishStats& previous);

}  // namespace tandra::quillet
