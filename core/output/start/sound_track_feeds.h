#pragma once
// The sound feeds an output's audio tracks get when it starts: the VOD-safe mix (track 99) by its
// own feed, every other track by a detached thread that passes the track's tap on to the output.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace tandra {

// The track number that stands for the VOD-safe mix.
inline constexpr uint64_t vod_mix_track = 99;

struct SoundTrackFeed {
    uint64_t track = 0;
    std::string thread_name;  // "tandra-sound-track" and track + 1: track 0 runs on "...track1"
};

struct SoundTrackPlan {
    bool vod_mix = false;
    std::vector<SoundTrackFeed> feeds;  // in the list's order
};

// The feeds a track list asks for: the mix when 99 is in it; the other tracks in order, or track
// 0 alone when the list is empty. A list of only 99s asks for the mix alone.
SoundTrackPlan plan_sound_tracks(std::span<const uint64_t> tracks);

// How the feeds start: each answers a failure when its feed could not be started.
struct SoundFeedStarters {
    std::function<Result<void>()> start_vod_mix;
    std::function<Result<void>(const SoundTrackFeed&)> start_track;
};

// Starts every feed of the plan, each whether or not another was refused. A refused feed is a
// failure naming every track left without sound (an output that silently lost a track would
// stream or record without it); the feeds that did start keep running.
Result<void> start_sound_tracks(std::span<const uint64_t> tracks,
                                const SoundFeedStarters& starters);

// Runs `body` on a detached thread named `name`; a thread the system refuses is a failure that
// names it, never an exception.
Result<void> start_detached_feed(const std::string& name, std::function<void()> body);

}  // namespace tandra
