#include "output/start/sound_track_feeds.h"

#include <system_error>
#include <thread>
#include <utility>

#include "base/thread.h"

namespace tandra {

SoundTrackPlan plan_sound_tracks(std::span<const uint64_t> tracks) {
    SoundTrackPlan plan;
    std::vector<uint64_t> others;
    for (uint64_t track : tracks) {
        if (track == vod_mix_track) {
            plan.vod_mix = true;
        } else {
            others.push_back(track);
        }
    }
    if (plan.vod_mix && others.empty()) {
        return plan;
    }
    if (tracks.empty()) {
        others.push_back(0);
    }
    for (uint64_t track : others) {
        plan.feeds.push_back({track, "tandra-sound-track" + std::to_string(track + 1)});
    }
    return plan;
}

Result<void> start_sound_tracks(std::span<const uint64_t> tracks,
                                const SoundFeedStarters& starters) {
    SoundTrackPlan plan = plan_sound_tracks(tracks);
    std::string refused;
    auto note = [&refused](std::string text) {
        if (!refused.empty()) {
            refused += "; ";
        }
        refused += text;
    };
    if (plan.vod_mix) {
        if (Result<void> started = starters.start_vod_mix(); !started) {
            note("the VOD-safe mix has no sound feed (" + started.error().message + ")");
        }
    }
    for (const SoundTrackFeed& feed : plan.feeds) {
        if (Result<void> started = starters.start_track(feed); !started) {
            note("track " + std::to_string(feed.track) + " has no sound feed (" +
                 started.error().message + ")");
        }
    }
    if (!refused.empty()) {
        return fail(refused);
    }
    return {};
}

Result<void> start_detached_feed(const std::string& name, std::function<void()> body) {
    try {
        std::thread thread([os_name = os_thread_name(name), body = std::move(body)] {
            set_current_thread_name(os_name);
            body();
        });
        thread.detach();
    } catch (const std::system_error& error) {
        return fail("the thread " + name + " couldn't start: " + error.what());
    }
    return {};
}

}  // namespace tandra
