// A sink's packet flow from the encode's side with a lane of the test's own standing in for the
// sink's thread: the start floor of the keyframe wait, the pause splice, the video span, a
// recording's lane that is waited on, and drops counted apart before a pushed stream went live.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "output/sink/start/sink_feed.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

constexpr int32_t flow_video_den = 30;
constexpr int32_t flow_sound_den = 1000;

PacketPtr made_packet(int64_t pts, int64_t duration, bool key) {
    PacketPtr packet{av_packet_alloc()};
    av_new_packet(packet.get(), 100);
    packet->pts = pts;
    packet->dts = pts;
    packet->duration = duration;
    if (key) {
        packet->flags |= AV_PKT_FLAG_KEY;
    }
    return packet;
}

struct FlowLane {
    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    std::shared_ptr<std::atomic<uint64_t>> offered = std::make_shared<std::atomic<uint64_t>>(0);
    std::optional<PacketReceiver> receiver;
    std::optional<SinkFeed> feed;

    explicit FlowLane(size_t packets = 1200, SinkFeedMode mode = {}) {
        PacketChannel channel = make_packet_channel(0, packets);
        receiver.emplace(std::move(channel.receiver));
        feed.emplace(slots_of_taken({true, true}), std::move(channel.sender), status, offered,
                     mode);
    }
    void video(int64_t frame, bool key = false) {
        PacketPtr p = made_packet(frame, 1, key);
        feed->offer(*p, 0, 1, flow_video_den);
    }
    void sound(int64_t ms) {
        PacketPtr p = made_packet(ms, 20, false);
        feed->offer(*p, 1, 1, flow_sound_den);
    }
    // The slots and times taken, in order.
    std::vector<std::pair<uint64_t, int64_t>> taken() {
        std::vector<std::pair<uint64_t, int64_t>> out;
        while (auto next = receiver->try_recv()) {
            out.emplace_back(next->slot, next->packet->pts);
        }
        return out;
    }
    SinkStatus status_now() { return *lock_sink_status(*status); }
};

using Taken = std::vector<std::pair<uint64_t, int64_t>>;

TEST(SinkFlow, AKeyframeBeforeTheStartFloorOrWithoutATimeDoesNotEndTheWait) {
    FlowLane lane;
    lane.feed->set_start_floor(5);
    lane.video(3, true);
    PacketPtr timeless = made_packet(0, 1, true);
    timeless->pts = AV_NOPTS_VALUE;
    lane.feed->offer(*timeless, 0, 1, flow_video_den);
    EXPECT_TRUE(lane.feed->awaiting_keyframe());
    EXPECT_TRUE(lane.taken().empty());
    lane.video(5, true);
    EXPECT_FALSE(lane.feed->awaiting_keyframe());
    EXPECT_EQ(lane.taken(), (Taken{{0, 5}}));
    EXPECT_EQ(lane.status_now().dropped, 0u) << "waiting for the first keyframe drops nothing";
}

TEST(SinkFlow, APausedAndResumedSinkSendsOneContinuousStream) {
    FlowLane lane;
    for (int64_t i = 0; i < 10; ++i) {
        lane.video(i, i == 0);
    }
    for (int64_t t = 0; t <= 320; t += 20) {
        lane.sound(t);
    }
    ASSERT_EQ(lane.taken().size(), 27u);
    EXPECT_TRUE(lane.feed->set_paused(true, 10));
    EXPECT_TRUE(lane.status_now().paused);
    for (int64_t i = 10; i < 100; ++i) {
        lane.video(i, i % 30 == 0);
    }
    lane.sound(340);
    EXPECT_TRUE(lane.taken().empty()) << "everything after the pause is dropped";
    EXPECT_FALSE(lane.feed->set_paused(false, 100));
    EXPECT_FALSE(lane.status_now().paused);
    lane.sound(3340);  // waits for the video's keyframe
    lane.video(100);   // not a keyframe
    EXPECT_TRUE(lane.taken().empty());
    lane.video(101, true);
    lane.video(102);
    lane.sound(3380);
    // The video continues at picture 10. Shifted by the same 91 pictures, the sound resumes at
    // 3373 ms: the queued packet at 3340 lies before that (less half a packet) and is dropped,
    // the one at 3380 continues the sound at exactly its last end, 340 ms.
    EXPECT_EQ(lane.taken(), (Taken{{0, 10}, {0, 11}, {1, 340}}));
    EXPECT_EQ(lane.status_now().dropped, 0u);
}

TEST(SinkFlow, PausingTwiceEmptiesTheSpliceOnceAndResumingARunningSinkOnlySaysSo) {
    FlowLane lane;
    lane.video(0, true);
    EXPECT_FALSE(lane.feed->set_paused(false, 5));
    EXPECT_FALSE(lane.feed->splice().resuming);
    EXPECT_TRUE(lane.feed->set_paused(true, 1));
    EXPECT_TRUE(lane.feed->set_paused(true, 7));
    EXPECT_EQ(lane.feed->splice().pause_origin, 1);
}

TEST(SinkFlow, TheVideoSpanRunsFromTheFirstPictureToTheEndOfTheLatest) {
    FlowLane lane;
    lane.sound(0);
    lane.video(4, true);
    EXPECT_EQ(lane.status_now().media_span, 1u);
    lane.video(6);
    lane.video(5);
    EXPECT_EQ(lane.status_now().media_span, 3u);  // 4 to the end of 6
    EXPECT_EQ(lane.feed->video_span(), (std::pair<int64_t, int64_t>{4, 7}));
}

TEST(SinkFlow, ARecordingsLaneIsWaitedOnAndLosesNothing) {
    FlowLane lane(2, SinkFeedMode{.blocking = true});
    lane.video(0, true);
    lane.video(1);
    std::atomic<bool> done{false};
    std::thread engine([&] {
        lane.video(2);  // waits for room
        lane.video(3);
        done.store(true);
    });
    std::vector<int64_t> seen;
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (seen.size() < 4 && std::chrono::steady_clock::now() < until) {
        if (auto next = lane.receiver->recv_timeout(100ms)) {
            seen.push_back(next->packet->pts);
        }
    }
    engine.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(lane.status_now().dropped, 0u);
    EXPECT_FALSE(lane.feed->awaiting_keyframe());
}

TEST(SinkFlow, APushedStreamCountsItsDropsBeforeItWentLiveApart) {
    FlowLane lane(1, SinkFeedMode{.bounded_close = true});
    lane.video(0, true);
    lane.video(1);  // full
    EXPECT_EQ(lane.status_now().start_dropped, 1u);
    EXPECT_EQ(lane.status_now().dropped, 0u);
    lock_sink_status(*lane.status)->went_live = true;
    lane.video(2);  // waiting for a keyframe: counted, now as a plain drop
    EXPECT_EQ(lane.status_now().start_dropped, 1u);
    EXPECT_EQ(lane.status_now().dropped, 1u);
    FlowLane plain(1);
    plain.video(0, true);
    plain.video(1);
    EXPECT_EQ(plain.status_now().start_dropped, 0u);
    EXPECT_EQ(plain.status_now().dropped, 1u);
}

}  // namespace
}  // namespace tandra::output
