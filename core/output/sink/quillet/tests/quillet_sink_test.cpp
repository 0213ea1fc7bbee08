#include "output/sink/quillet/quillet_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "output/sink/publish/tests/test_packet.h"
#include "output/sink/quillet/quillet_status.h"
#include "output/sink/quillet/tests/fake_quillet.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using publish_test::test_packet;
using quillet_test::QuilletCalls;
using quillet_test::SentFrame;
using quillet_test::SentRecord;
using Bytes = std::vector<uint8_t>;

constexpr auto hang = 30s;
const Bytes parameters = {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xce};

struct Rig {
    std::shared_ptr<QuilletCalls> calls = std::make_shared<QuilletCalls>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    std::shared_ptr<MetaBoard> board = std::make_shared<MetaBoard>();
    std::shared_ptr<std::atomic<uint8_t>> encoder_request =
        std::make_shared<std::atomic<uint8_t>>(0);
    std::shared_ptr<std::atomic<bool>> outside = std::make_shared<std::atomic<bool>>(false);
    PacketSender sender;

    QuilletSinkJob job(std::chrono::nanoseconds delay = 0s) {
        auto channel = make_packet_channel(0, 64);
        sender = channel.sender;
        QuilletSinkJob job;
        job.packets = std::move(channel.receiver);
        job.status = status;
        job.start = quillet_test::fake_quillet_start(calls);
        job.delay = delay;
        // Slot 0: video track 0; slot 1: audio track 0; slot 2: audio track 1.
        job.tracks = {{PublishTrackKind::Video, 0},
                      {PublishTrackKind::Audio, 0},
                      {PublishTrackKind::Audio, 1}};
        job.video_parameters = {parameters};
        job.metadata_tracks = {"captions", "scores"};
        job.keyframe_request = encoder_request;
        job.outside_request = outside;
        job.metadata = board;
        job.clock = clock;
        return job;
    }
    void send(EncodedPacket packet) { ASSERT_TRUE(sender.try_send(std::move(packet))); }
    SinkStatus now() { return *lock_sink_status(*status); }
};

TEST(QuilletSink, PacketsGoToTheirTracksWithTheirTimesAndUnmappedSlotsAreDropped) {
    Rig rig;
    QuilletSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    rig.send(test_packet(0, {1, 30}, 90, {0, 0, 1, 0x65, 0x88}, true));
    rig.send(test_packet(1, {1, 48000}, 960, {0xfc, 0x01}));
    rig.send(test_packet(2, {1, 48000}, 1920, {0xfc, 0x02}));
    rig.send(test_packet(7, {1, 30}, 91, {0, 0, 1, 0x41}));
    rig.send(test_packet(0, {1, 30}, 93, {0, 0, 0, 2, 0x41, 0x9a}));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(run.round());
    }
    std::lock_guard hold(rig.calls->lock);
    Bytes key = parameters;
    key.insert(key.end(), {0, 0, 0, 1, 0x65, 0x88});
    const std::vector<SentFrame> expected = {
        {true, 0, key, 3000000, true},
        {false, 0, {0xfc, 0x01}, 20000, false},
        {false, 1, {0xfc, 0x02}, 40000, false},
        {true, 0, {0, 0, 0, 1, 0x41, 0x9a}, 3100000, false},
    };
    EXPECT_EQ(rig.calls->frames, expected);
}

TEST(QuilletSink, KeyframeRequestsPassBothWays) {
    Rig rig;
    QuilletSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    QuilletPublisher* publisher = rig.calls->publisher;
    ASSERT_NE(publisher, nullptr);
    publisher->keyframe_wanted.store(true);
    rig.send(test_packet(1, {1, 48000}, 960, {1}));
    ASSERT_TRUE(run.round());
    EXPECT_EQ(rig.encoder_request->load(), 1);
    EXPECT_FALSE(publisher->keyframe_wanted.load());
    EXPECT_FALSE(publisher->keyframe_request.load());
    rig.outside->store(true);
    rig.send(test_packet(1, {1, 48000}, 1920, {1}));
    ASSERT_TRUE(run.round());
    EXPECT_TRUE(publisher->keyframe_request.load());
    EXPECT_FALSE(rig.outside->load());
}

TEST(QuilletSink, MetadataIsHeldBackByTheStreamDelayAndSentToTheTrackOfItsName) {
    Rig rig;
    QuilletSinkRun run(rig.job(3s));
    ASSERT_TRUE(run.begin());
    EXPECT_EQ(rig.now().phase, std::nullopt);  // a delay of 3 s shows no "delayed"
    rig.board->post({{"scores", {1}}, {"nobody", {2}}, {"captions", {3}}});
    rig.send(test_packet(1, {1, 48000}, 960, {1}));
    ASSERT_TRUE(run.round());
    rig.clock->advance(2999ms);
    rig.send(test_packet(1, {1, 48000}, 1920, {1}));
    ASSERT_TRUE(run.round());
    {
        std::lock_guard hold(rig.calls->lock);
        EXPECT_TRUE(rig.calls->records.empty());
    }
    rig.clock->advance(1ms);
    rig.send(test_packet(1, {1, 48000}, 2880, {1}));
    ASSERT_TRUE(run.round());
    std::lock_guard hold(rig.calls->lock);
    const std::vector<SentRecord> expected = {{1, {"scores", {1}}}, {0, {"captions", {3}}}};
    EXPECT_EQ(rig.calls->records, expected);
}

TEST(QuilletSink, FiguresArePolledEvery200MsIntoTheStatus) {
    Rig rig;
    {
        std::lock_guard hold(rig.calls->lock);
        rig.calls->figures.state = QuilletState::Live;
        rig.calls->figures.rtt_ms = 42.0;
        rig.calls->figures.video_frames_sent = 12;
        rig.calls->figures.network = "eth0";
    }
    QuilletSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    rig.send(test_packet(0, {1, 30}, 1, {0, 0, 1, 0x65}, true));
    ASSERT_TRUE(run.round());
    EXPECT_EQ(rig.calls->polls, 0);
    rig.clock->advance(199ms);
    rig.send(test_packet(1, {1, 48000}, 960, {1, 2, 3}));
    ASSERT_TRUE(run.round());
    EXPECT_EQ(rig.calls->polls, 0);
    rig.clock->advance(1ms);
    rig.send(test_packet(1, {1, 48000}, 1920, {1, 2, 3}));
    ASSERT_TRUE(run.round());
    EXPECT_EQ(rig.calls->polls, 1);
    const SinkStatus status = rig.now();
    EXPECT_EQ(status.phase, "live");
    EXPECT_TRUE(status.went_live);
    EXPECT_EQ(status.rtt_ms, 42.0);
    EXPECT_EQ(status.frames_published, 12u);
    EXPECT_EQ(status.network, "eth0");
    EXPECT_EQ(status.packets, 3u);
    EXPECT_EQ(status.video_frames, 1u);
    EXPECT_EQ(status.bytes, 4u + 3u + 3u);
    EXPECT_FALSE(status.finished);
}

TEST(QuilletSink, APublisherThatEndsByItselfEndsTheSinkWithItsReason) {
    Rig rig;
    QuilletSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    {
        std::lock_guard hold(rig.calls->lock);
        rig.calls->figures.state = QuilletState::Failed;
        rig.calls->figures.reason = "the service ended the stream";
    }
    rig.clock->advance(200ms);
    rig.send(test_packet(1, {1, 48000}, 960, {1}));
    EXPECT_FALSE(run.round());
    const SinkStatus status = rig.now();
    EXPECT_EQ(status.error, "the service ended the stream");
    EXPECT_EQ(status.phase, "failed");
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(sink_state(status), SinkState::Failed);
    EXPECT_EQ(rig.calls->closes, 1);
    EXPECT_EQ(rig.calls->publisher, nullptr);
}

TEST(QuilletSink, TheChannelsCloseClosesThePublisherAndSetsFinishedLast) {
    Rig rig;
    QuilletSinkRun run(rig.job());
    ASSERT_TRUE(run.begin());
    rig.send(test_packet(0, {1, 30}, 1, {0, 0, 1, 0x65}, true));
    rig.sender.close();
    EXPECT_TRUE(run.round());  // what was queued still goes out
    auto changes = subscribe_sink_status(*rig.status);
    EXPECT_FALSE(run.round());
    EXPECT_EQ(rig.calls->closes, 1);
    EXPECT_EQ(rig.calls->frames.size(), 1u);
    const SinkStatus status = rig.now();
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.phase, "stopped");
    EXPECT_EQ(status.error, std::nullopt);
    EXPECT_EQ(status.packets, 1u);
    auto last = changes.changes.try_recv();
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, SinkState::Stopped);
}

TEST(QuilletSink, AStreamDelayOfTwentySecondsReadsDelayedForFifteenThenConnecting) {
    Rig rig;
    auto thread = start_quillet_sink(rig.job(20s));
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

TEST(QuilletSink, TheChannelsCloseDuringTheDelayEndsTheSinkWithoutAPublisher) {
    Rig rig;
    auto thread = start_quillet_sink(rig.job(20s));
    ASSERT_TRUE(thread);
    rig.sender.close();
    rig.sender = {};
    thread->join();
    EXPECT_EQ(rig.calls->starts, 0);
    EXPECT_TRUE(rig.now().finished);
}

TEST(QuilletSink, TheThreadEndsOnceItsChannelCloses) {
    Rig rig;
    auto thread = start_quillet_sink(rig.job());
    ASSERT_TRUE(thread);
    rig.send(test_packet(0, {1, 30}, 1, {0, 0, 1, 0x65}, true));
    rig.sender.close();
    rig.sender = {};
    thread->join();
    EXPECT_TRUE(rig.now().finished);
    EXPECT_EQ(rig.calls->frames.size(), 1u);
    EXPECT_EQ(rig.calls->closes, 1);
}

TEST(QuilletSink, GivingUpEndsTheSinkAtItsNextRound) {
    Rig rig;
    QuilletSinkJob job = rig.job();
    auto abort = job.abort;
    QuilletSinkRun run(std::move(job));
    ASSERT_TRUE(run.begin());
    abort->store(true);
    EXPECT_FALSE(run.round());
    EXPECT_TRUE(rig.now().finished);
    EXPECT_EQ(rig.calls->closes, 1);
}

TEST(QuilletStatus, AReconnectingPublisherShowsItsErrorAndWait) {
    QuilletFigures figures;
    figures.state = QuilletState::Reconnecting;
    figures.last_error = "the connection was lost";
    figures.reconnect_in_ms = 2500;
    figures.reconnects = 3;
    SinkStatus status;
    quillet_status_to_sink_status(figures, status);
    EXPECT_EQ(status.phase, "reconnecting");
    EXPECT_EQ(status.note, "the connection was lost; trying again in 2.5 s");
    EXPECT_EQ(status.reconnects, 3u);
    EXPECT_EQ(status.error, std::nullopt);
    EXPECT_EQ(sink_state(status), SinkState::Reconnecting);
}

}  // namespace
}  // namespace tandra::output
