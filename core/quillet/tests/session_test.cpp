#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quillet/session/quillet_session.h"
#include "tests/fake_qlp.h"
#include "tests/wait_for.h"

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
};

TEST_F(SessionTest, ConnectPassesTheOptionsAndTheUrlWithoutNulBytes) {
    DefaultConnector connector;
    const std::string url("https://ingest.example/live\0/x", 31);
    auto opened = connector.connect(url);
    ASSERT_TRUE(opened.has_value());
    // Once in the process, before its first connection.
    EXPECT_EQ(fake::log_level_calls(), std::vector<std::string>({"warn"}));
    fake::Locked library;
    ASSERT_EQ(library->connects.size(), 1u);
    const fake::Connect& c = library->connects[0];
    EXPECT_EQ(c.url, "https://ingest.example/live/x");
    EXPECT_EQ(c.subprotocol, "moqt-17");
    EXPECT_EQ(c.server_name, std::nullopt);
    EXPECT_EQ(c.verify_tls, 1u);
    EXPECT_EQ(c.pin, std::nullopt);
    EXPECT_EQ(c.settings_timeout_ms, 0u);
    EXPECT_FALSE(c.bound);
}

TEST_F(SessionTest, APinnedConnectorPassesItsPinEvenWhenEmpty) {
    PinnedConnector pinned("ab12");
    ASSERT_TRUE(pinned.connect("https://h/p").has_value());
    PinnedConnector empty("");
    ASSERT_TRUE(empty.connect("https://h/p").has_value());
    fake::Locked library;
    EXPECT_EQ(library->connects[0].pin, "ab12");
    EXPECT_EQ(library->connects[1].pin, "");
}

TEST_F(SessionTest, ABoundConnectFillsTheBindingAndLeavesOutWhatTheCardLacks) {
    DefaultConnector connector;
    CardBinding card;
    card.index = 7;
    card.ipv4 = output::stream::parse_ip("192.0.2.5");
    ASSERT_TRUE(connector.connect_on_card("https://h/p", card).has_value());
    card.name = "eth1";
    card.ipv4.reset();
    card.ipv6 = output::stream::parse_ip("2001:db8:0:0:0:0:0:1");
    ASSERT_TRUE(connector.connect_on_card("https://h/p", card).has_value());
    ASSERT_TRUE(connector.connect_on_card("https://h/p", std::nullopt).has_value());
    fake::Locked library;
    ASSERT_EQ(library->connects.size(), 3u);
    EXPECT_TRUE(library->connects[0].bound);
    EXPECT_EQ(library->connects[0].struct_size, 32u);
    EXPECT_EQ(library->connects[0].if_index, 7u);
    EXPECT_EQ(library->connects[0].card_name, std::nullopt);
    EXPECT_EQ(library->connects[0].ipv4, "192.0.2.5");
    EXPECT_EQ(library->connects[0].ipv6, std::nullopt);
    EXPECT_EQ(library->connects[1].card_name, "eth1");
    EXPECT_EQ(library->connects[1].ipv4, std::nullopt);
    EXPECT_EQ(library->connects[1].ipv6, "2001:db8::1");
    EXPECT_FALSE(library->connects[2].bound);
}

TEST_F(SessionTest, ARefusedConnectSaysSoAndLeavesNothing) {
    fake::Locked()->refuse_connect = true;
    DefaultConnector connector;
    auto opened = connector.connect("http://nope");
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error(), "the Quillet client refused the address");
}

TEST_F(SessionTest, StatusCodesArriveOnTheEventChannelAndTheLastHolderClosesTheSession) {
    DefaultConnector connector;
    auto opened = connector.connect("https://h/p");
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(fake::emit(0));
    EXPECT_TRUE(fake::emit(-5));
    auto first = opened->events.recv_timeout(30s);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, 0);
    auto second = opened->events.recv_timeout(30s);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, -5);
    std::shared_ptr<QuilletSession> other = opened->session;
    opened->session.reset();
    EXPECT_EQ(fake::Locked()->frees, 0);
    StderrCapture capture;
    other.reset();
    const std::string err = capture.take();
    EXPECT_NE(err.find("[tandra-quillet] session closed, its event loop ended ("),
              std::string::npos);
    {
        fake::Locked library;
        EXPECT_EQ(library->closes, 1);
        EXPECT_EQ(library->frees, 1);
        EXPECT_EQ(library->close_reasons, std::vector<std::string>({"0 client disconnect"}));
    }
    auto after = opened->events.recv_timeout(30s);
    ASSERT_FALSE(after.has_value());
    EXPECT_EQ(after.error(), RecvError::Disconnected);
}

TEST_F(SessionTest, RepeatedReadyCodesAreCoalescedAndCodesAfterTheEndingOneDropped) {
    DefaultConnector connector;
    auto opened = connector.connect("https://h/p");
    ASSERT_TRUE(opened.has_value());
    // Nobody reads while the library plays them: none of them holds its thread up.
    for (int i = 0; i < 10000; ++i) {
        EXPECT_TRUE(fake::emit(0));
    }
    EXPECT_TRUE(fake::emit(-5));
    for (int i = 0; i < 10000; ++i) {
        EXPECT_TRUE(fake::emit(i % 2 == 0 ? -1 : 0));
    }
    auto first = opened->events.try_recv();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, 0);
    auto second = opened->events.try_recv();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, -5);
    auto after = opened->events.try_recv();
    ASSERT_FALSE(after.has_value());
    EXPECT_EQ(after.error(), RecvError::Empty);
}

TEST_F(SessionTest, AnEndingCodeBeforeReadyIsTheOnlyOne) {
    DefaultConnector connector;
    auto opened = connector.connect("https://h/p");
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(fake::emit(4));
    EXPECT_TRUE(fake::emit(0));
    EXPECT_TRUE(fake::emit(4));
    auto first = opened->events.try_recv();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, 4);
    EXPECT_FALSE(opened->events.try_recv().has_value());
}

TEST_F(SessionTest, ACodeAfterTheReceiverWentIsDropped) {
    DefaultConnector connector;
    auto opened = connector.connect("https://h/p");
    ASSERT_TRUE(opened.has_value());
    { SessionEvents gone = std::move(opened->events); }
    EXPECT_TRUE(fake::emit(-1));
}

TEST_F(SessionTest, TracksAndDetailsReachTheLibraryAsItsRecords) {
    DefaultConnector connector;
    auto opened = connector.connect("https://h/p");
    ASSERT_TRUE(opened.has_value());
    QuilletSession& session = *opened->session;
    TrackDetails details;
    details.display_name = "Main";
    details.group_id = "";
    details.default_volume = 0.5;
    details.default_muted = 0;
    const int32_t video = session.register_track("video0", "avc1", {}, details);
    EXPECT_EQ(video, 1);
    const std::vector<uint8_t> head = {'O', 'p', 'u', 's'};
    EXPECT_EQ(session.register_track("mic", "opus", head, TrackDetails{}), 2);
    EXPECT_EQ(session.set_on_air(2, 1), 0);
    EXPECT_EQ(session.update_track(2, details), 0);
    EXPECT_EQ(session.set_producer("quillet-native", "", "agent"), 0);
    const std::vector<uint8_t> frame = {0, 0, 0, 1, 0x65};
    EXPECT_EQ(session.publish_frame(1, frame, 33, true), 0);
    fake::Locked library;
    ASSERT_EQ(library->tracks.size(), 2u);
    EXPECT_TRUE(library->tracks[0].init_null);
    EXPECT_EQ(library->tracks[0].kind, "avc1");
    EXPECT_EQ(library->tracks[0].meta.display_name, "Main");
    EXPECT_EQ(library->tracks[0].meta.group_id, std::nullopt);  // empty passes null
    EXPECT_EQ(library->tracks[0].meta.default_volume, 0.5);
    EXPECT_EQ(library->tracks[0].meta.default_muted, 0);
    EXPECT_EQ(library->tracks[0].meta.exclude_from_vod, -1);
    EXPECT_FALSE(library->tracks[1].init_null);
    EXPECT_EQ(library->tracks[1].init, head);
    EXPECT_TRUE(std::isnan(library->tracks[1].meta.default_volume));
    ASSERT_EQ(library->calls.size(), 3u);
    EXPECT_EQ(library->calls[0].what, "set_track_on_air 2 1");
    EXPECT_EQ(library->calls[1].what, "update_track_meta 2");
    EXPECT_EQ(library->calls[2].what, "set_producer quillet-native||agent");
    ASSERT_EQ(library->frames.size(), 1u);
    EXPECT_EQ(library->frames[0].data, frame);
    EXPECT_EQ(library->frames[0].timestamp, 33u);
    EXPECT_TRUE(library->frames[0].keyframe);
}

TEST_F(SessionTest, CountersAndStatsComeFromTheLibraryOrNothingWhenItHasNoSession) {
    DefaultConnector connector;
    auto opened = connector.connect("https://h/p");
    ASSERT_TRUE(opened.has_value());
    {
        fake::Locked library;
        library->published = 10;
        library->dropped = 2;
        library->subscribed = 3;
        library->stats.frames_published = 10;
        library->stats.tails_in_order = 11;
    }
    EXPECT_EQ(opened->session->delivery_counts(), (DeliveryCounts{10, 2, 3}));
    auto stats = opened->session->stats();
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->frames_published, 10u);
    EXPECT_EQ(stats->tails_in_order, 11u);
    fake::Locked()->counters_gone = true;
    EXPECT_EQ(opened->session->delivery_counts(), std::nullopt);
    EXPECT_EQ(opened->session->stats(), std::nullopt);
}

TEST(TrackDetailsTest, EqualityTakesNanAsEqualAndAbsentAsOtherThanEmpty) {
    TrackDetails a, b;
    EXPECT_EQ(a, b);
    b.default_volume = 1.0;
    EXPECT_NE(a, b);
    b = TrackDetails{};
    b.role = "";
    EXPECT_NE(a, b);
    b = TrackDetails{};
    b.on_air = 1;
    EXPECT_NE(a, b);
    EXPECT_EQ(on_air_value(1), 1);
    EXPECT_EQ(on_air_value(0), 0);
    EXPECT_EQ(on_air_value(on_air_unset), -1);
}

}  // namespace
}  // namespace tandra::quillet
