#include <gtest/gtest.h>

#include <algorithm>

#include "output/sink/publish/tests/test_packet.h"
#include "output/sink/quillet/quillet_sink.h"
#include "quillet/lib/link_publisher.h"
#include "tests/link_support.h"

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using output::publish_test::test_packet;

class LinkPublisherTest : public ::testing::Test {
  protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }

    // The Quillet sink over a link publisher, on the rig's clock.
    output::QuilletSinkJob job(std::function<void(QuilletLinkSettings&)> change = {}) {
        auto channel = output::make_packet_channel(0, 64);
        sender = channel.sender;
        output::QuilletSinkJob job;
        job.packets = std::move(channel.receiver);
        job.status = status;
        job.start = [this, change]() -> output::QuilletPublisherPtr {
            QuilletLinkSettings settings = rig.settings();
            if (change) {
                change(settings);
            }
            return std::make_unique<LinkPublisher>(std::move(settings), board);
        };
        job.tracks = {{output::PublishTrackKind::Video, 0}, {output::PublishTrackKind::Audio, 0}};
        job.video_parameters = {annexb({test_sps, test_pps})};
        job.keyframe_request = encoder_request;
        job.clock = rig.clock;
        return job;
    }

    output::SinkStatus sink() { return *output::lock_sink_status(*status); }

    // Rounds of the sink until its status passes the check, a round's clock step apart.
    template <typename Check>
    bool rounds_until(output::QuilletSinkRun& run, Check check) {
        return wait_for([&] {
            rig.clock->advance(200ms);
            run.round();
            return check(sink());
        });
    }

    LinkRig rig;
    std::shared_ptr<output::SinkStatusCell> status = std::make_shared<output::SinkStatusCell>();
    std::shared_ptr<MetaBoard> board = std::make_shared<MetaBoard>();
    std::shared_ptr<std::atomic<uint8_t>> encoder_request =
        std::make_shared<std::atomic<uint8_t>>(0);
    output::PacketSender sender;
};

TEST_F(LinkPublisherTest, TheSinkFeedsTheLinkAndShowsItsStatus) {
    output::QuilletSinkRun run(job());
    ASSERT_TRUE(sender.try_send(test_packet(0, {1, 30}, 0, keyframe_unit(), true)));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(tracks_reach(2));
    // The new session wants a keyframe from the encoder.
    ASSERT_TRUE(wait_for([&] {
        run.round();
        return encoder_request->load() == 1;
    }));
    ASSERT_TRUE(sender.try_send(test_packet(0, {1, 30}, 3, keyframe_unit(), true)));
    ASSERT_TRUE(sender.try_send(test_packet(1, {1, 48000}, 960, {0xFC, 7})));
    ASSERT_TRUE(rounds_until(run, [](const output::SinkStatus& s) { return s.phase == "live"; }));
    const output::SinkStatus live = sink();
    EXPECT_TRUE(live.went_live);
    EXPECT_EQ(live.sessions, 1u);
    EXPECT_GE(live.video_frames, 1u);
    {
        fake::Locked library;
        ASSERT_GE(library->frames.size(), 2u);
        // The sink's Annex B keyframe with its parameter sets, as length-prefixed units: the first
        // on the video track (the tracks are handed on apart, so the sound may come first).
        const auto key_at = std::ranges::find(library->frames, 2, &fake::Frame::track);
        ASSERT_NE(key_at, library->frames.end());
        const fake::Frame& key = *key_at;
        EXPECT_EQ(key.data,
                  annexb_to_length_prefixed(annexb({test_sps, test_pps, {0x65, 0x88, 0x84}})));
    }

    // Details from the board reach the library.
    TrackDetails off_air = rig.settings().audio_tracks[0].details;
    off_air.on_air = 0;
    board->publish_details({{"mic", off_air}, {"other", TrackDetails{}}});
    ASSERT_TRUE(rounds_until(run, [](const output::SinkStatus&) {
        fake::Locked library;
        return !library->calls.empty() && library->calls.back().what == "set_track_on_air 1 0";
    }));

    // Refused twice: the sink ends, saying why.
    ASSERT_TRUE(fake::emit(4));
    ASSERT_TRUE(connects_reach(2));
    ASSERT_TRUE(fake::emit(4));
    ASSERT_TRUE(wait_for([&] {
        rig.clock->advance(200ms);
        return !run.round();
    }));
    const output::SinkStatus end = sink();
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.phase, "refused");
    EXPECT_EQ(end.error, "the server refused the stream (the ingest refused the stream key)");
}

TEST_F(LinkPublisherTest, ASinkWhoseLinkCouldNotStartEndsSayingSo) {
    output::QuilletSinkRun run(job([](QuilletLinkSettings& settings) {
        settings.start_thread =
            [](std::string, std::function<void()>) -> std::expected<NamedThread, std::string> {
            return std::unexpected(std::string("Resource temporarily unavailable"));
        };
    }));
    ASSERT_TRUE(sender.try_send(test_packet(0, {1, 30}, 0, keyframe_unit(), true)));
    StderrCapture capture;
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(wait_for([&] {
        rig.clock->advance(200ms);
        return !run.round();
    }));
    const output::SinkStatus end = sink();
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.phase, "failed");
    EXPECT_EQ(end.error,
              "the Quillet link couldn't start its thread (Resource temporarily unavailable)");
    EXPECT_EQ(fake::Locked()->connects.size(), 0u);
}

TEST_F(LinkPublisherTest, FiguresFollowTheLinksState) {
    QuilletLinkStatus status;
    status.state = {LinkStateKind::WaitingForVideo, 0, {}};
    status.note = "waiting";
    status.bytes = 9;
    EXPECT_EQ(figures_of(status).state, output::QuilletState::Reconnecting);
    EXPECT_EQ(figures_of(status).last_error, "waiting");
    EXPECT_EQ(figures_of(status).bytes_sent, 9u);
    status.state = {LinkStateKind::Failed, 0, "no thread"};
    EXPECT_EQ(figures_of(status).state, output::QuilletState::Failed);
    EXPECT_EQ(figures_of(status).reason, "no thread");
    status.state = {LinkStateKind::Stopped, 0, {}};
    EXPECT_TRUE(output::quillet_final(figures_of(status).state));
}

}  // namespace
}  // namespace tandra::quillet
