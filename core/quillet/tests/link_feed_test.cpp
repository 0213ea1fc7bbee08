#include <gtest/gtest.h>

#include "quillet/lib/link_publisher.h"
#include "tests/link_support.h"

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;
using namespace testing;

class LinkFeedTest : public ::testing::Test {
  protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
    LinkRig rig;
};

TEST_F(LinkFeedTest, AnUpSessionGetsItsTracksAndTheFeedReachesThePacers) {
    LinkHandle link = start_link(rig.settings());
    ASSERT_TRUE(connects_reach(1));
    {
        fake::Locked library;
        EXPECT_EQ(library->connects[0].url, "https://ingest.test/live/key");
        EXPECT_FALSE(library->connects[0].bound);
    }
    // Frames before the session is up count as unsent only.
    feed_video(link, 0, keyframe_unit(), 1000, true);
    EXPECT_EQ(link.shared().unsent.load(), 1u);

    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(tracks_reach(2));
    ASSERT_TRUE(sessions_reach(link, 1));
    {
        fake::Locked library;
        EXPECT_EQ(library->tracks[0].name, "mic");
        EXPECT_EQ(library->tracks[0].kind, "opus");
        EXPECT_EQ(library->tracks[0].init, opus_head(2));
        EXPECT_EQ(library->tracks[0].meta.display_name, "Mic");
        EXPECT_EQ(library->tracks[1].name, "video0");
        EXPECT_EQ(library->tracks[1].kind, "avc1");
        EXPECT_EQ(library->tracks[1].init, *avc_decoder_config(test_sps, test_pps));
        EXPECT_EQ(library->tracks[1].meta.display_name, "Main");
        ASSERT_GE(library->calls.size(), 2u);
        EXPECT_EQ(library->calls[0].what, "set_producer quillet-native||tandra-test");
        EXPECT_EQ(library->calls[1].what, "set_track_on_air 1 1");
    }
    EXPECT_TRUE(take_keyframe_request(link));  // a session starts on a fresh keyframe
    EXPECT_FALSE(take_keyframe_request(link));

    // Out of range: nothing, not even unsent.
    feed_video(link, 1, keyframe_unit(), 0, true);
    feed_audio(link, 3, {}, 0);
    EXPECT_EQ(link.shared().unsent.load(), 1u);

    const Bytes opus = {0xFC, 1, 2};
    feed_video(link, 0, keyframe_unit(), 4000, false);  // an IDR slice is a keyframe
    feed_audio(link, 0, opus, 1000);
    feed_video(link, 0, delta_unit(), 5000, false);
    ASSERT_TRUE(wait_for([] { return fake::Locked()->frames.size() == 3; }));
    fake::Locked library;
    std::vector<fake::Frame> video, audio;
    for (const fake::Frame& f : library->frames) {
        (f.track == 2 ? video : audio).push_back(f);
    }
    ASSERT_EQ(video.size(), 2u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(video[0].timestamp, 0u);
    EXPECT_TRUE(video[0].keyframe);
    EXPECT_EQ(video[0].data, annexb_to_length_prefixed(keyframe_unit()));
    EXPECT_EQ(audio[0].timestamp, 0u);  // 1000 lowered the base from 4000
    EXPECT_EQ(audio[0].data, opus);
    EXPECT_EQ(video[1].timestamp, 4000u);
    EXPECT_FALSE(video[1].keyframe);
}

TEST_F(LinkFeedTest, AVideoTrackWithoutParameterSetsRegistersOnItsFirstKeyframeThatHasThem) {
    QuilletLinkSettings settings = rig.settings(true, false);
    settings.video_tracks[0].parameter_sets.clear();
    LinkHandle link = start_link(std::move(settings));
    ASSERT_TRUE(connects_reach(1));
    StderrCapture capture;
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    feed_video(link, 0, delta_unit(), 0, false);
    feed_video(link, 0, keyframe_unit(), 10, true);  // no SPS/PPS anywhere
    EXPECT_EQ(link.shared().non_keyframes[0].load(), 1u);
    EXPECT_EQ(link.shared().bare_keyframes[0].load(), 1u);
    EXPECT_EQ(link.shared().unsent.load(), 2u);
    feed_video(link, 0, annexb({test_sps, test_pps, {0x65, 1}}), 20, true);
    const std::string err = capture.take();
    EXPECT_NE(err.find("[tandra-quillet] video0 (Main): the encoder gave no SPS/PPS up front; it "
                       "registers on its first keyframe\n"),
              std::string::npos);
    EXPECT_NE(err.find("[tandra-quillet] video0 (Main) registered on its first keyframe (the "
                       "encoder gave no SPS/PPS up front); sending the catalog again\n"),
              std::string::npos);
    fake::Locked library;
    ASSERT_EQ(library->tracks.size(), 1u);
    EXPECT_EQ(library->tracks[0].name, "video0");
    EXPECT_EQ(link.shared().tables.strict()->catalog_resends.size(), 4u);
}

TEST_F(LinkFeedTest, AFailedLateRegistrationSaysSoAndSendsNothing) {
    QuilletLinkSettings settings = rig.settings(true, false);
    settings.video_tracks[0].parameter_sets.clear();
    LinkHandle link = start_link(std::move(settings));
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    fake::Locked()->register_result = -1;
    feed_video(link, 0, annexb({test_sps, test_pps, {0x65, 1}}), 0, true);
    EXPECT_EQ(link_status(link).note, "couldn't register video0 (-1)");
    EXPECT_EQ(link.shared().tables.strict()->video_handles[0], 0);
}

TEST_F(LinkFeedTest, DetailsChangesReachTheLibraryAsLittleAsNeeded) {
    LinkHandle link = start_link(rig.settings(false, true));
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    const size_t before = fake::Locked()->calls.size();

    TrackDetails same = rig.settings().audio_tracks[0].details;
    update_audio_details(link, 0, same);
    TrackDetails off_air = same;
    off_air.on_air = 0;
    update_audio_details(link, 0, off_air);
    TrackDetails renamed = off_air;
    renamed.display_name = "Voice";
    renamed.on_air = 1;
    update_audio_details(link, 0, renamed);
    update_audio_details(link, 5, renamed);

    fake::Locked library;
    std::vector<std::string> calls;
    for (size_t i = before; i < library->calls.size(); ++i) {
        calls.push_back(library->calls[i].what);
    }
    EXPECT_EQ(calls, std::vector<std::string>(
                         {"set_track_on_air 1 0", "update_track_meta 1", "set_track_on_air 1 1"}));
    EXPECT_EQ(link_status(link).details_updates, 2u);
}

TEST_F(LinkFeedTest, ARefusedDetailsChangeSaysSo) {
    LinkHandle link = start_link(rig.settings(false, true));
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    fake::Locked()->update_result = -1;
    TrackDetails renamed = rig.settings().audio_tracks[0].details;
    renamed.role = "commentary";
    update_audio_details(link, 0, renamed);
    EXPECT_EQ(link_status(link).note, "couldn't update a track's details (-1)");
    EXPECT_EQ(link.shared().details.strict()->at(0), renamed);
}

TEST(MetaBoardTest, EntriesComeOncePerPublishedVersion) {
    MetaBoard board;
    uint64_t seen = 0;
    EXPECT_EQ(board.take_details_if_changed(seen), std::nullopt);
    board.publish_details({{"mic", TrackDetails{}}});
    auto first = board.take_details_if_changed(seen);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->at(0).first, "mic");
    EXPECT_EQ(board.take_details_if_changed(seen), std::nullopt);
    EXPECT_EQ(seen, 1u);
}

TEST(LinkStatusTest, TheLinksStatusFillsTheSinksStatus) {
    QuilletLinkStatus link;
    link.state = {LinkStateKind::Reconnecting, 3, {}};
    link.note = "the ingest closed the session";
    link.network = "eth1 (backup)";
    link.video_frames = 10;
    link.audio_frames = 20;
    link.bytes = 300;
    link.dropped = 4;
    link.start_dropped = 5;
    link.frames_published = 29;
    link.frames_dropped = 1;
    link.active_tracks = 2;
    link.sessions = 2;
    link.reconnects = 1;
    output::SinkStatus status;
    publish_quillet_status(link, status);
    EXPECT_EQ(status.phase, "reconnecting");
    EXPECT_EQ(status.reconnect_attempt, 3u);
    EXPECT_EQ(status.note, "the ingest closed the session");
    EXPECT_EQ(status.network, "eth1 (backup)");
    EXPECT_EQ(status.packets, 30u);
    EXPECT_EQ(status.bytes, 300u);
    EXPECT_EQ(status.dropped, 4u);
    EXPECT_EQ(status.start_dropped, 5u);
    EXPECT_EQ(status.frames_published, 29u);
    EXPECT_EQ(status.frames_dropped, 1u);
    EXPECT_EQ(status.active_tracks, 2u);
    EXPECT_EQ(status.error, std::nullopt);

    link.state = {LinkStateKind::WaitingForVideo, 0, {}};
    publish_quillet_status(link, status);
    EXPECT_EQ(status.phase, "reconnecting");
    EXPECT_EQ(status.reconnect_attempt, 0u);

    link.state = {LinkStateKind::Refused, 0, "the ingest refused the stream key"};
    publish_quillet_status(link, status);
    EXPECT_EQ(status.phase, "refused");
    EXPECT_EQ(status.error, "the server refused the stream (the ingest refused the stream key)");
}

}  // namespace
}  // namespace tandra::quillet
