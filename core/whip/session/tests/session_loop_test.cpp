#include "whip/session/session_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "whip/session/tests/fake_session.h"

namespace tandra::whip {
namespace {

using namespace std::chrono_literals;
using output::WhipMessage;
using output::WhipMessageKind;

WhipMessage video(uint64_t layer, bool keyframe, uint64_t time = 0) {
    WhipMessage message;
    message.kind = WhipMessageKind::Video;
    message.layer = layer;
    message.keyframe = keyframe;
    message.time = time;
    message.bytes = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
    return message;
}

WhipMessage audio(uint64_t time = 0) {
    WhipMessage message;
    message.kind = WhipMessageKind::Audio;
    message.time = time;
    message.bytes = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{9});
    return message;
}

class SessionLoopTest : public ::testing::Test {
  public:
    SessionLoopTest() : clock(0, 100s), record(std::make_shared<test::FakeRecord>()) {
        auto ends = make_channel<WhipMessage>(240);
        sender.emplace(std::move(ends.sender));
        receiver = std::move(ends.receiver);
    }

    void use(size_t layers, bool with_audio = true) {
        session = test::fake_session(record, clock, layers, with_audio);
    }

    std::optional<std::string> run() {
        SessionLoopJob job;
        job.session = &session;
        job.status = &status;
        job.queue = &receiver;
        job.stop = &stop;
        job.keyframe_request = &keyframe;
        job.reconnect_request = &reconnect;
        job.clock = &clock;
        job.debug_receiver_reports = debug;
        job.log = [this](std::string_view line) { lines.emplace_back(line); };
        return run_session_loop(job);
    }

    void queue(WhipMessage message) { ASSERT_TRUE(sender->try_send(std::move(message))); }
    void close_queue() { sender.reset(); }
    // A new queue whose sending end has gone, for another run of the same session.
    void closed_queue() { receiver = std::move(make_channel<WhipMessage>(240).receiver); }
    Instant at(std::chrono::nanoseconds since_start) const { return Instant(100s + since_start); }
    // Stops the loop once the clock reaches `limit` after the start.
    void stop_after(std::chrono::nanoseconds limit) {
        record->on_time = [this, limit](test::FakeRecord&, Instant now) {
            if (now >= at(limit)) {
                stop = true;
            }
        };
    }

    ManualClock clock;
    std::shared_ptr<test::FakeRecord> record;
    std::optional<Sender<WhipMessage>> sender;
    MediaReceiver receiver;
    WhipSession session;
    WhipStatusCell status;
    std::atomic<bool> stop{false};
    std::atomic<bool> keyframe{false};
    std::atomic<bool> reconnect{false};
    bool debug = false;
    std::vector<std::string> lines;
};

TEST_F(SessionLoopTest, BeforeTheConnectionVideoIsCountedAsDroppedAndSoundIsNot) {
    use(2);
    queue(video(0, true));
    queue(video(1, false));
    queue(video(5, true));  // no such section: not counted
    queue(audio());
    close_queue();
    EXPECT_EQ(run(), std::nullopt);
    const WhipStatus seen = status.snapshot();
    EXPECT_EQ(seen.frames_dropped, 2u);
    EXPECT_TRUE(record->written.empty());
}

TEST_F(SessionLoopTest, TheConnectedEventMakesItLiveAndAsksForAKeyframe) {
    use(1);
    status.update([](WhipStatus& s) { s.last_error = "old trouble"; });
    record->event(SessionConnected{});
    close_queue();
    EXPECT_EQ(run(), std::nullopt);
    const WhipStatus seen = status.snapshot();
    EXPECT_EQ(seen.state.kind, WhipStateKind::Live);
    EXPECT_EQ(seen.last_error, std::nullopt);
    EXPECT_TRUE(keyframe.load());
    ASSERT_TRUE(session.connected_at);
    EXPECT_EQ(*session.connected_at, at(0s));
}

TEST_F(SessionLoopTest, EachLayerStartsFromAKeyframeAfterTheConnection) {
    use(2);
    record->event(SessionConnected{});
    queue(video(0, false, 0));
    queue(video(1, false, 0));
    queue(video(0, true, 3000));
    queue(video(0, false, 6000));
    queue(video(1, true, 6000));
    queue(audio(960));
    close_queue();
    keyframe = false;
    EXPECT_EQ(run(), std::nullopt);
    ASSERT_EQ(record->written.size(), 4u);
    EXPECT_EQ(record->written[0].target.section, 0u);
    EXPECT_TRUE(record->written[0].keyframe);
    EXPECT_EQ(record->written[0].payload_type, 96);
    EXPECT_EQ(record->written[0].media_time, 3000u);
    EXPECT_EQ(record->written[0].clock_rate, 90000u);
    EXPECT_EQ(record->written[1].target.section, 0u);
    EXPECT_FALSE(record->written[1].keyframe);
    EXPECT_EQ(record->written[2].target.section, 1u);
    EXPECT_TRUE(record->written[3].target.audio);
    EXPECT_EQ(record->written[3].payload_type, 111);
    EXPECT_EQ(record->written[3].clock_rate, 48000u);
    const WhipStatus seen = status.snapshot();
    EXPECT_EQ(seen.frames_dropped, 2u);
    EXPECT_EQ(seen.video_frames_sent, 2u);  // layer 0 only
    EXPECT_EQ(seen.audio_frames_sent, 1u);
    EXPECT_TRUE(keyframe.load());
}

TEST_F(SessionLoopTest, FramesShareOneOriginOfWallClockTime) {
    use(1);
    record->event(SessionConnected{});
    queue(video(0, true, 90000));  // 1 s in
    queue(audio(96000));           // 2 s in
    close_queue();
    EXPECT_EQ(run(), std::nullopt);
    ASSERT_EQ(record->written.size(), 2u);
    EXPECT_EQ(record->written[0].wall_time, at(0s));
    EXPECT_EQ(record->written[1].wall_time, at(1s));
}

TEST_F(SessionLoopTest, SoundIsNotSentWhenItsWriterIsNotUsable) {
    use(1);
    session.audio_writer_usable = false;
    record->event(SessionConnected{});
    queue(audio());
    close_queue();
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(record->written.empty());
    EXPECT_EQ(status.snapshot().frames_dropped, 0u);
}

TEST_F(SessionLoopTest, ASessionThatNeverConnectsEndsTenSecondsAfterTheAnswer) {
    use(1);
    EXPECT_EQ(run(), "the connection didn't come up (no route to the server's media port?)");
    EXPECT_GT(clock.monotonic_ns(), 110s);
    EXPECT_LT(clock.monotonic_ns(), 110s + 10ms);
}

TEST_F(SessionLoopTest, ADisconnectionOfTwoSecondsIsRiddenOut) {
    use(1);
    record->event(SessionConnected{});
    record->on_time = [this](test::FakeRecord& fake, Instant now) {
        if (now >= at(1s) && !session.disconnected_since && now < at(2s)) {
            fake.event(IceChanged{IceConnection::disconnected});
        }
        if (now >= at(3s) && session.disconnected_since) {
            fake.event(IceChanged{IceConnection::connected});
        }
        if (now >= at(6s)) {
            stop = true;
        }
    };
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_FALSE(session.disconnected_since);
}

TEST_F(SessionLoopTest, ADisconnectionOfMoreThanThreeSecondsEndsTheSession) {
    use(1);
    record->event(SessionConnected{});
    record->event(IceChanged{IceConnection::disconnected});
    record->event(IceChanged{IceConnection::disconnected});  // the first instant holds
    EXPECT_EQ(run(), "the connection to the server was lost");
    EXPECT_GT(clock.monotonic_ns(), 103s);
    EXPECT_LT(clock.monotonic_ns(), 103s + 10ms);
}

TEST_F(SessionLoopTest, AFrameForASectionWithoutH264EndsTheSession) {
    use(2);
    session.sections[1].h264_accepted = false;
    record->event(SessionConnected{});
    queue(video(1, true));
    EXPECT_EQ(run(), "the server closed the connection");
}

TEST_F(SessionLoopTest, AFrameWithoutAWriterEndsTheSession) {
    use(1);
    record->writers.clear();
    record->event(SessionConnected{});
    queue(video(0, true));
    EXPECT_EQ(run(), "the server closed the connection");
}

TEST_F(SessionLoopTest, AnInactiveSectionsFramesAreDiscardedUncounted) {
    use(2);
    session.sections[1].active = false;
    record->event(SessionConnected{});
    queue(video(1, true));
    close_queue();
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(record->written.empty());
    EXPECT_EQ(status.snapshot().frames_dropped, 0u);
}

struct EndCase {
    const char* name;
    std::function<void(SessionLoopTest&)> setup;
    const char* text;
};

TEST_F(SessionLoopTest, WaysASessionEnds) {
    const std::vector<EndCase> cases = {
        {"dead session", [](SessionLoopTest& t) { t.record->dead = true; },
         "the server closed the connection"},
        {"reconnect asked", [](SessionLoopTest& t) { t.reconnect = true; }, "reconnect asked"},
        {"card lost",
         [](SessionLoopTest& t) {
             t.session.card_lost = make_card_lost_slot();
             *t.session.card_lost->strict() = "eth0 lost its link";
         },
         "eth0 lost its link"},
        {"session error",
         [](SessionLoopTest& t) { t.record->outputs.emplace_back(fail("DTLS alert")); },
         "the connection broke: DTLS alert"},
        {"input error", [](SessionLoopTest& t) { t.record->input_error = "bad state"; },
         "the connection broke: bad state"},
        {"receive error",
         [](SessionLoopTest& t) { t.record->receive_error = "Network is unreachable"; },
         "network error: Network is unreachable"},
        {"video write error",
         [](SessionLoopTest& t) {
             t.record->event(SessionConnected{});
             t.record->write_error = "no keys yet";
             t.queue(video(0, true));
         },
         "couldn't send video: no keys yet"},
        {"audio write error",
         [](SessionLoopTest& t) {
             t.record->event(SessionConnected{});
             t.record->write_error = "no keys yet";
             t.queue(audio());
         },
         "couldn't send audio: no keys yet"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        record = std::make_shared<test::FakeRecord>();
        use(1);
        reconnect = false;
        while (receiver.try_recv()) {
        }
        c.setup(*this);
        EXPECT_EQ(run(), c.text);
    }
    EXPECT_FALSE(reconnect.load());  // taken by the loop
}

TEST_F(SessionLoopTest, TheCardWatchsReasonIsTakenOutOfItsSlot) {
    use(1);
    session.card_lost = make_card_lost_slot();
    *session.card_lost->strict() = "wlan0 disconnected";
    EXPECT_EQ(run(), "wlan0 disconnected");
    EXPECT_EQ(*session.card_lost->strict(), std::nullopt);
}

TEST_F(SessionLoopTest, TheStopFlagEndsTheLoopWithoutAnError) {
    use(1);
    stop_after(50ms);
    EXPECT_EQ(run(), std::nullopt);
}

TEST_F(SessionLoopTest, ReceivedPacketsReachTheSessionWithTheLocalAddress) {
    use(1);
    record->incoming.push_back({0x16, 0xFE, 0xFD});
    record->incoming.push_back({0xFF});  // not a packet: dropped
    record->incoming.push_back({0x80, 0x60});
    stop_after(20ms);
    EXPECT_EQ(run(), std::nullopt);
    ASSERT_EQ(record->received.size(), 2u);
    EXPECT_EQ(record->received[0], (std::vector<uint8_t>{0x16, 0xFE, 0xFD}));
    EXPECT_EQ(record->received[1], (std::vector<uint8_t>{0x80, 0x60}));
    EXPECT_EQ(record->received_local[0], test::local_address());
}

TEST_F(SessionLoopTest, DatagramsTheSessionGivesAreSent) {
    use(1);
    record->outputs.emplace_back(
        SessionOutput{OutgoingDatagram{test::server_address(), {0x00, 0x01}}});
    close_queue();
    EXPECT_EQ(run(), std::nullopt);
    ASSERT_EQ(record->sent.size(), 1u);
    EXPECT_EQ(record->sent[0], (std::vector<uint8_t>{0x00, 0x01}));
}

TEST_F(SessionLoopTest, ThePendingEstimateResetRunsOnce) {
    use(1);
    session.estimate_reset_kbps = 20000;
    close_queue();
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(record->estimate_resets, (std::vector<uint64_t>{20000}));
    EXPECT_FALSE(session.estimate_reset_kbps);
}

TEST_F(SessionLoopTest, TheServersKeyframeRequestsAreCountedAndPassedOn) {
    use(1);
    record->event(KeyframeAsked{});
    record->event(KeyframeAsked{});
    close_queue();
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(keyframe.load());
    EXPECT_EQ(status.snapshot().keyframe_requests, 2u);
}

EgressStatistics report(uint32_t lost, uint64_t highest, size_t section = 0) {
    EgressStatistics figures;
    figures.section = section;
    figures.report = ReceiverReportFigures{lost, highest};
    figures.rtt_seconds = 0.0125;
    figures.packets_sent = highest;
    figures.nacks = lost;
    figures.bytes_sent = highest * 1000;
    return figures;
}

TEST_F(SessionLoopTest, TheLossFractionFollowsTheBaseLayersReports) {
    use(2);
    debug = true;
    record->event(report(10, 1000));
    record->event(report(500, 900, 1));  // another section: not counted
    close_queue();
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(status.snapshot().loss_known, 0u);

    closed_queue();
    record->event(report(15, 1100));
    EXPECT_EQ(run(), std::nullopt);
    WhipStatus seen = status.snapshot();
    EXPECT_EQ(seen.loss_known, 1u);
    EXPECT_FLOAT_EQ(seen.loss_fraction, 0.05F);

    closed_queue();
    record->event(report(15, 1200));
    EXPECT_EQ(run(), std::nullopt);
    seen = status.snapshot();
    EXPECT_FLOAT_EQ(seen.loss_fraction, 0.035F);
    ASSERT_TRUE(seen.rtt_ms);
    EXPECT_DOUBLE_EQ(*seen.rtt_ms, 12.5);
    EXPECT_EQ(seen.nacks, 15u);
    EXPECT_EQ(seen.bytes_sent, 1200000u);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"rr: lost 10 highest 1000 packets sent 1000 nacks 10\n",
                                        "rr: lost 15 highest 1100 packets sent 1100 nacks 15\n",
                                        "rr: lost 15 highest 1200 packets sent 1200 nacks 15\n"}));
}

TEST_F(SessionLoopTest, EstimatesFromRembCountOnlyWithoutTransportWideFeedback) {
    use(1);
    session.transport_wide = true;
    record->event(SendRateEstimate{EstimateSource::transport_wide, 2'000'000});
    record->event(SendRateEstimate{EstimateSource::remb, 500'000});
    close_queue();
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(status.snapshot().bandwidth_estimate, 2'000'000u);

    closed_queue();
    session.transport_wide = false;
    record->event(SendRateEstimate{EstimateSource::remb, 500'000});
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(status.snapshot().bandwidth_estimate, 500'000u);
}

TEST_F(SessionLoopTest, WhileLiveTheConnectedTimeAndTheLayersAreKept) {
    use(3);
    record->event(SessionConnected{});
    stop_after(2500ms);
    EXPECT_EQ(run(), std::nullopt);
    const WhipStatus seen = status.snapshot();
    ASSERT_TRUE(seen.connected_for);
    EXPECT_GE(*seen.connected_for, 2400ms);
    EXPECT_EQ(seen.active_layers, (std::vector<bool>{true, true, true}));
}

TEST_F(SessionLoopTest, ABaseLayerAloneNeverStepsTheLadder) {
    use(1);
    record->event(SessionConnected{});
    stop_after(1500ms);
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(status.snapshot().active_layers.empty());
}

TEST_F(SessionLoopTest, LossDropsTheTopLayerAfterTenSteps) {
    use(3);
    record->event(SessionConnected{});
    status.update([](WhipStatus& s) {
        s.loss_known = 1;
        s.loss_fraction = 0.05F;
    });
    stop_after(9500ms);
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(status.snapshot().layers_dropped, 1u);
    EXPECT_FALSE(session.sections[2].active);
    EXPECT_EQ(status.snapshot().active_layers, (std::vector<bool>{true, true, false}));
}

}  // namespace
}  // namespace tandra::whip
