#include "output/sink/publish/live_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using Instant = std::chrono::steady_clock::time_point;

const Instant zero{1000s};
const PublishTrackMap with_video{{PublishTrackKind::Video, 0}, {PublishTrackKind::Audio, 0}};

EncodedPacket picture_at(std::optional<Instant> shown) {
    EncodedPacket packet;
    packet.shown_at = shown;
    return packet;
}

// What the sink's thread does, in order: pictures handed over (their stamps) and polls (whether
// the publication said it was live).
struct Step {
    std::optional<Instant> picture;
    bool poll_live = false;
    bool poll = false;
};

Step picture(Instant at) { return Step{at, false, false}; }
Step poll(bool live) { return Step{std::nullopt, live, true}; }

// A publication is known to be live only at a poll: the first picture handed over since the poll
// before counts (so its own time, not the poll's), or the next one when none came in between; a
// later poll, live again after a reconnection, leaves it.
TEST(LiveStart, ThePublicationsFirstPictureIsTheOneHandedOverAsItWentLive) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<Instant> first;
    };
    const Case cases[] = {
        {"not live yet", {picture(zero), poll(false), picture(zero + 1s)}, std::nullopt},
        {"live between two polls",
         {picture(zero), poll(false), picture(zero + 1s), picture(zero + 2s), poll(true)},
         zero + 1s},
        {"live before any picture came since the last poll",
         {picture(zero), poll(false), poll(true), picture(zero + 3s), picture(zero + 4s)},
         zero + 3s},
        {"a reconnection later moves nothing",
         {poll(false), picture(zero), poll(true), poll(false), picture(zero + 9s), poll(true)},
         zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SinkStatusCell cell;
        LiveStart start(with_video);
        for (const Step& step : c.steps) {
            if (!step.poll) {
                start.picture_handed(picture_at(step.picture), cell);
                continue;
            }
            SinkStatusGuard status = lock_sink_status(cell);
            status->went_live = status->went_live || step.poll_live;
            start.polled(*status);
        }
        EXPECT_EQ(lock_sink_status(cell)->first_picture_at, c.first);
    }
}

// A picture the feed could not place, or a publication of sound alone, went out when it was seen.
TEST(LiveStart, WithoutAPicturesOwnTimeItIsWhenItWasSeen) {
    for (const bool sound_alone : {false, true}) {
        SCOPED_TRACE(sound_alone ? "sound alone" : "a picture without its time");
        SinkStatusCell cell;
        LiveStart start(sound_alone ? PublishTrackMap{{PublishTrackKind::Audio, 0}} : with_video);
        const Instant before = std::chrono::steady_clock::now();
        if (!sound_alone) {
            start.picture_handed(picture_at(std::nullopt), cell);
        }
        SinkStatusGuard status = lock_sink_status(cell);
        status->went_live = true;
        start.polled(*status);
        ASSERT_TRUE(status->first_picture_at);
        EXPECT_GE(*status->first_picture_at, before);
        EXPECT_LE(*status->first_picture_at, std::chrono::steady_clock::now());
    }
}

}  // namespace
}  // namespace tandra::output
