#include "output/sink/whip/whip_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "output/sink/publish/tests/test_packet.h"
#include "output/sink/whip/tests/fake_whip.h"
#include "output/sink/whip/whip_status.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using publish_test::test_packet;
using whip_test::WhipCalls;
using Bytes = std::vector<uint8_t>;

constexpr auto hang = 30s;
const Bytes parameters = {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xce};

struct Rig {
    std::shared_ptr<WhipCalls> calls = std::make_shared<WhipCalls>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    std::shared_ptr<std::atomic<uint8_t>> encoder_request =
        std::make_shared<std::atomic<uint8_t>>(0);
    std::shared_ptr<std::atomic<bool>> outside = std::make_shared<std::atomic<bool>>(false);
    PacketSender sender;

    WhipSinkJob job(std::chrono::nanoseconds delay = 0s) {
        auto channel = make_packet_channel(0, 64);
        sender = channel.sender;
        WhipSinkJob job;
        job.packets = std::move(channel.receiver);
        job.status = status;
        job.start = whip_test::fake_whip_start(calls);
        job.delay = delay;
        // Slot 0: the base layer; slot 1: the first extra layer; slot 2: the sound.
        job.tracks = {{PublishTrackKind::Video, 0},
                      {PublishTrackKind::Video, 1},
                      {PublishTrackKind::Audio, 0}};
        job.video_parameters = {parameters, {0, 0, 0, 1, 0x67, 0x4d}};
        job.keyframe_request = encoder_request;
        job.outside_request = outside;
        job.clock = clock;
        return job;
    }
    void send(EncodedPacket packet) { ASSERT_TRUE(sender.try_send(std::move(packet))); }
    SinkStatus now() { return *lock_sink_status(*status); }
    void set(const WhipStatus& whip) {
        std::lock_guard hold(calls->lock);
        calls->status = whip;
    }
};

TEST(WhipSink, PacketsBecomeMediaMessagesOnTheirLayersAndUnmappedSlotsAreDropped) {
    Rig rig;
    WhipSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    rig.send(test_packet(0, {1, 30}, 30, {0, 0, 1, 0x65, 0x88}, true));
    rig.send(test_packet(1, {1, 30}, 30, {0, 0, 1, 0x65, 0x99}, true));
    rig.send(test_packet(2, {1, 48000}, 960, {0xfc, 0x01}));
    rig.send(test_packet(9, {1, 48000}, 1920, {0xfc, 0x02}));
    rig.send(test_packet(0, {1, 30}, -3, {0, 0, 0, 1, 0x41}));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(run.round());
    }
    std::lock_guard hold(rig.calls->lock);
    const auto& sent = rig.calls->messages;
    ASSERT_EQ(sent.size(), 4u);
    Bytes base = parameters;
    base.insert(base.end(), {0, 0, 0, 1, 0x65, 0x88});
    EXPECT_EQ(sent[0].kind, WhipMessageKind::Video);
    EXPECT_TRUE(sent[0].keyframe);
    EXPECT_EQ(sent[0].layer, 0u);
    EXPECT_EQ(sent[0].time, 90000u);
    EXPECT_EQ(*sent[0].bytes, base);
    EXPECT_EQ(sent[1].layer, 1u);
    EXPECT_EQ(*sent[1].bytes, (Bytes{0, 0, 0, 1, 0x67, 0x4d, 0, 0, 0, 1, 0x65, 0x99}));
    EXPECT_EQ(sent[2].kind, WhipMessageKind::Audio);
    EXPECT_EQ(sent[2].time, 960u);
    EXPECT_EQ(*sent[2].bytes, (Bytes{0xfc, 0x01}));
    EXPECT_EQ(sent[3].kind, WhipMessageKind::Video);
    EXPECT_FALSE(sent[3].keyframe);
    EXPECT_EQ(sent[3].time, 0u);  // a negative time
}

TEST(WhipSink, KeyframeRequestsReachTheEncoderAndOutsideRequestsAReconnect) {
    Rig rig;
    WhipSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    WhipPublisher* publisher = rig.calls->publisher;
    ASSERT_NE(publisher, nullptr);
    publisher->keyframe_request.store(true);
    rig.send(test_packet(2, {1, 48000}, 960, {1}));
    ASSERT_TRUE(run.round());
    EXPECT_EQ(rig.encoder_request->load(), 1);
    EXPECT_FALSE(publisher->keyframe_request.load());
    EXPECT_FALSE(publisher->reconnect_request.load());
    rig.outside->store(true);
    rig.send(test_packet(2, {1, 48000}, 1920, {1}));
    ASSERT_TRUE(run.round());
    EXPECT_TRUE(publisher->reconnect_request.load());
    EXPECT_FALSE(rig.outside->load());
}

TEST(WhipSink, TheStatusIsCopiedEvery200MsAndTheRatesAfterAWholeSecond) {
    Rig rig;
    WhipStatus whip;
    whip.state = whip_test::state_of(WhipStateKind::Live);
    whip.rtt_ms = 35.5;
    whip.loss_known = 1;
    whip.loss_fraction = 0.25f;
    whip.active_layers = {true, false};
    rig.set(whip);
    WhipSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    rig.send(test_packet(2, {1, 48000}, 960, {1}));
    ASSERT_TRUE(run.round());
    EXPECT_EQ(rig.calls->snapshots, 0);
    rig.clock->advance(200ms);
    rig.send(test_packet(2, {1, 48000}, 1920, {1}));
    ASSERT_TRUE(run.round());
    EXPECT_EQ(rig.calls->snapshots, 1);
    SinkStatus status = rig.now();
    EXPECT_EQ(status.phase, "live");
    EXPECT_EQ(status.rtt_ms, 35.5);
    EXPECT_EQ(status.loss, 0.25f);
    EXPECT_EQ(status.active_tracks, 1u);
    EXPECT_EQ(status.send_bps, std::nullopt);
    // The window started at the first snapshot: no rate before a second has passed since.
    whip.bytes_sent = 125000;
    whip.video_frames_sent = 30;
    rig.set(whip);
    rig.clock->advance(800ms);
    rig.send(test_packet(2, {1, 48000}, 2880, {1}));
    ASSERT_TRUE(run.round());
    EXPECT_EQ(rig.now().send_bps, std::nullopt);
    rig.clock->advance(200ms);
    rig.send(test_packet(2, {1, 48000}, 3840, {1}));
    ASSERT_TRUE(run.round());
    status = rig.now();
    EXPECT_EQ(status.send_bps, 1000000u);
    ASSERT_TRUE(status.fps);
    EXPECT_DOUBLE_EQ(*status.fps, 30.0);
    // The counts are the publication's: what went out, not what was queued.
    EXPECT_EQ(status.bytes, 125000u);
    EXPECT_EQ(status.video_frames, 30u);
    EXPECT_EQ(status.packets, 30u);
}

// A server that is down: every message is queued, none reaches the peer; the publication drops
// the video frames while it isn't connected, and the sink's figures say so to the end.
TEST(WhipSink, APublicationThatNeverConnectedEndsHavingSentNothing) {
    Rig rig;
    WhipStatus whip;
    whip.state = whip_test::state_of(WhipStateKind::Reconnecting);
    whip.last_error = "couldn't reach the server";
    rig.set(whip);
    WhipSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    for (int64_t i = 0; i < 6; ++i) {
        rig.send(test_packet(0, {1, 30}, i, {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x21}, i == 0));
        rig.send(test_packet(2, {1, 48000}, 1600 * i, {0xfc, 0x01, 0x02}));
        whip.frames_dropped = static_cast<uint64_t>(i + 1);
        rig.set(whip);
        rig.clock->advance(200ms);
        ASSERT_TRUE(run.round());
        ASSERT_TRUE(run.round());
    }
    rig.sender.close();
    EXPECT_FALSE(run.round());
    EXPECT_EQ(rig.calls->messages.size(), 12u);
    const SinkStatus status = rig.now();
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.bytes, 0u);
    EXPECT_EQ(status.video_frames, 0u);
    EXPECT_EQ(status.packets, 0u);
    EXPECT_EQ(status.frames_published, 0u);
    EXPECT_EQ(status.frames_dropped, 6u);
    EXPECT_FALSE(status.went_live);
}

// Each session counts its bytes from 0; the sink's count goes on over a reconnection.
TEST(WhipSink, TheBytesSentAddUpOverReconnections) {
    Rig rig;
    WhipStatus whip;
    whip.state = whip_test::state_of(WhipStateKind::Live);
    WhipSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    const auto poll_with = [&](uint64_t session_bytes, WhipStateKind kind) {
        whip.state = whip_test::state_of(kind);
        whip.bytes_sent = session_bytes;
        rig.set(whip);
        rig.clock->advance(200ms);
        rig.send(test_packet(2, {1, 48000}, 960, {1}));
        ASSERT_TRUE(run.round());
    };
    poll_with(4000, WhipStateKind::Live);
    poll_with(9000, WhipStateKind::Live);
    EXPECT_EQ(rig.now().bytes, 9000u);
    poll_with(0, WhipStateKind::Reconnecting);
    EXPECT_EQ(rig.now().bytes, 9000u);
    poll_with(1500, WhipStateKind::Live);
    EXPECT_EQ(rig.now().bytes, 10500u);
}

TEST(WhipSink, ARefusalEndsTheSinkWithItsText) {
    Rig rig;
    WhipSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    WhipStatus whip;
    whip.state = whip_test::state_of(WhipStateKind::Refused);
    whip.state.refusal = "HTTP 403: no such stream key";
    rig.set(whip);
    rig.clock->advance(200ms);
    rig.send(test_packet(2, {1, 48000}, 960, {1}));
    EXPECT_FALSE(run.round());
    const SinkStatus status = rig.now();
    EXPECT_EQ(status.error, "the server refused the stream (HTTP 403: no such stream key)");
    EXPECT_EQ(status.phase, "refused");
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(sink_state(status), SinkState::Failed);
    EXPECT_EQ(rig.calls->finishes, 1);
    EXPECT_EQ(rig.calls->publisher, nullptr);
}

TEST(WhipSink, APublicationThatStoppedByItselfEndsTheSink) {
    Rig rig;
    WhipSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    WhipStatus whip;
    whip.state = whip_test::state_of(WhipStateKind::Stopped);
    whip.last_error = "the publisher failed";
    rig.set(whip);
    rig.clock->advance(200ms);
    rig.send(test_packet(2, {1, 48000}, 960, {1}));
    EXPECT_FALSE(run.round());
    const SinkStatus status = rig.now();
    EXPECT_EQ(status.phase, "stopped");
    EXPECT_EQ(status.note, "the publisher failed");
    EXPECT_TRUE(status.finished);
}

TEST(WhipSink, ConnectionLossesDoNotEndTheSink) {
    Rig rig;
    WhipSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    WhipStatus whip;
    whip.state = whip_test::state_of(WhipStateKind::Reconnecting);
    whip.state.delay_ms = 2000;
    whip.state.attempt = 2;
    whip.last_error = "the connection timed out";
    whip.failed_retries = 1;
    rig.set(whip);
    rig.clock->advance(200ms);
    rig.send(test_packet(2, {1, 48000}, 960, {1}));
    EXPECT_TRUE(run.round());
    const SinkStatus status = rig.now();
    EXPECT_EQ(status.phase, "reconnecting");
    EXPECT_EQ(status.note, "the connection timed out; trying again in 2.0 s");
    EXPECT_EQ(status.reconnect_attempt, 2u);
    EXPECT_EQ(status.reconnects, 1u);
    EXPECT_FALSE(status.finished);
}

TEST(WhipSink, TheChannelsCloseFinishesThePublicationAndSetsFinished) {
    Rig rig;
    WhipStatus whip;
    whip.video_frames_sent = 1;
    rig.set(whip);
    WhipSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    rig.send(test_packet(0, {1, 30}, 1, {0, 0, 1, 0x65}, true));
    rig.sender.close();
    EXPECT_TRUE(run.round());
    auto changes = subscribe_sink_status(*rig.status);
    EXPECT_FALSE(run.round());
    EXPECT_EQ(rig.calls->finishes, 1);
    const SinkStatus status = rig.now();
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.phase, "stopped");
    EXPECT_EQ(status.video_frames, 1u);
    auto last = changes.changes.try_recv();
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, SinkState::Stopped);
}

TEST(WhipSink, AStreamDelayOfTwentySecondsReadsDelayedForFifteenThenConnecting) {
    Rig rig;
    auto thread = start_whip_sink(rig.job(20s));
    ASSERT_TRUE(thread);
    const auto phase_becomes = [&](const char* word) {
        const auto until = std::chrono::steady_clock::now() + hang;
        while (std::chrono::steady_clock::now() < until) {
            if (rig.now().phase == word) {
                return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    };
    ASSERT_TRUE(phase_becomes("delayed"));
    rig.clock->advance(14999ms);
    std::this_thread::sleep_for(150ms);  // time for a look at the clock; nothing may change
    EXPECT_EQ(rig.now().phase, "delayed");
    EXPECT_EQ(rig.calls->starts, 0);
    rig.clock->advance(1ms);
    ASSERT_TRUE(phase_becomes("connecting"));
    rig.sender.close();
    rig.sender = {};
    thread->join();
    EXPECT_EQ(rig.calls->starts, 1);
    EXPECT_TRUE(rig.now().finished);
}

TEST(WhipSink, TheThreadEndsOnceItsChannelCloses) {
    Rig rig;
    auto thread = start_whip_sink(rig.job());
    ASSERT_TRUE(thread);
    rig.send(test_packet(2, {1, 48000}, 960, {1}));
    rig.sender.close();
    rig.sender = {};
    thread->join();
    EXPECT_TRUE(rig.now().finished);
    EXPECT_EQ(rig.calls->messages.size(), 1u);
    EXPECT_EQ(rig.calls->finishes, 1);
}

TEST(WhipSendBps, NeverBelowZeroAndSaturated) {
    EXPECT_EQ(whip_send_bps(100, 50, 1.0), 0u);
    EXPECT_EQ(whip_send_bps(0, 1000, 2.0), 4000u);
    EXPECT_EQ(whip_send_bps(0, 0, 0.0), 0u);
    EXPECT_EQ(whip_send_bps(0, std::numeric_limits<uint64_t>::max(), 1.0),
              std::numeric_limits<uint64_t>::max());
}

}  // namespace
}  // namespace tandra::output
