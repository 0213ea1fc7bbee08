// What a stream's end counts of the frames its viewers lack, against what the server really got:
// the frames nginx's copy lacks over its length at the stream's rate, whatever made them go
// missing (a canvas that drew nothing, an encoder that took nothing and had its pictures dropped
// on the way in, a link that took nothing at the start), each counted once and under its cause.
// Pushed to nginx with its RTMP module started by the test; the copy read back with ffprobe.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "held_encoder.h"
#include "json/write.h"
#include "live/live_control.h"
#include "test_peers.h"
#include "testing/throttled_relay.h"

namespace tandra::live::missing_frames {

using namespace std::chrono_literals;
using held::counter;
using held::fps;
using held::frame_interval;
using held::HeldEncoder;
using held::height;
using held::OneStream;
using held::picture;
using held::small_ask;
using held::start_destination;
using held::video_time_line;
using held::VideoTimeLine;
using held::width;
namespace peers = output::stream::test;

constexpr uint64_t pictures = 5 * fps;

// What the test does to the run at a frame step: false leaves that step's picture undrawn.
struct TestRun {
    HeldEncoder& encoder;
    tandra::testing::ThrottledRelay& relay;
};
using Step = std::function<bool(TestRun&, uint64_t index)>;

struct MissingCase {
    const char* name;
    Step step;
    // Where the end's answer counts the copy's missing frames: its figure and what is taken off
    // it ("encoder_lost" less "not_drawn" for the encoder's own).
    const char* counted_in;
    const char* less;
    bool some_missing;
    bool link_held_at_start = false;
};

TEST(MissingFrames, TheEndCountsWhatTheServersCopyLacksOnceUnderItsCause) {
    const MissingCase cases[] = {
        {"the canvas drew nothing for 1.5 s",
         [](TestRun&, uint64_t index) { return index < 45 || index >= 90; }, "not_drawn", nullptr,
         true},
        {"the canvas drew one frame in two: the held picture fills in, none is missing",
         [](TestRun&, uint64_t index) { return index < 30 || index >= 90 || index % 2 == 0; },
         "not_drawn", nullptr, false},
        {"the encoder took nothing for 1.5 s: the pictures after the first few were dropped",
         [](TestRun& run, uint64_t index) {
             if (index == 45) {
                 run.encoder.hold();
             } else if (index == 90) {
                 run.encoder.release();
             }
             return true;
         },
         "encoder_lost", "not_drawn", true},
        {"the link took nothing for 2 s at the start: the copy begins later, lacking nothing",
         [](TestRun& run, uint64_t index) {
             if (index == 60) {
                 run.relay.hold(false);
             }
             return true;
         },
         "lost_frames", nullptr, false, true},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeldEncoder encoder;
        peers::NginxRtmp nginx;
        ASSERT_NO_FATAL_FAILURE(nginx.start());
        tandra::testing::ThrottledRelay relay(nginx.port, 50'000'000);
        ASSERT_NE(relay.port(), 0);
        relay.hold(c.link_held_at_start);
        TestRun run{encoder, relay};

        LiveControl live;
        OneStream started;
        ASSERT_NO_FATAL_FAILURE(start_destination(
            live, small_ask(), "rtmp://127.0.0.1:" + std::to_string(relay.port()) + "/live/copy",
            started));

        const auto start = std::chrono::steady_clock::now();
        for (uint64_t index = 0; index < pictures; ++index) {
            std::this_thread::sleep_until(start + index * frame_interval);
            if (c.step(run, index)) {
                offer_linked_picture(*started.encode, index, picture(index), false);
            }
        }
        encoder.release();
        const json::Value answer = live_stop(live, false);
        const json::Value* canvases = answer.find("canvases");
        ASSERT_TRUE(canvases != nullptr && canvases->if_array() &&
                    canvases->if_array()->size() == 1)
            << json::to_compact_text(answer);
        const json::Value& ended = (*canvases->if_array())[0];
        const std::string shown = json::to_compact_text(ended);
        const auto deadline = std::chrono::steady_clock::now() + peers::long_bound;
        while (relay.relaying() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        nginx.process.stop(SIGQUIT);

        const VideoTimeLine copy = video_time_line(nginx.recording("copy"));
        ASSERT_GT(copy.frames, 0u) << shown;
        const int64_t lacking = copy.lacking();
        EXPECT_EQ(lacking > 0, c.some_missing) << lacking << " missing\n" << shown;
        EXPECT_EQ(static_cast<int64_t>(counter(ended, "lost_frames")), lacking)
            << copy.frames << " frames over " << copy.seconds << " s\n" << shown;
        const uint64_t less = c.less != nullptr ? counter(ended, c.less) : 0;
        EXPECT_EQ(static_cast<int64_t>(counter(ended, c.counted_in) - less), lacking) << shown;
    }
}

}  // namespace tandra::live::missing_frames
