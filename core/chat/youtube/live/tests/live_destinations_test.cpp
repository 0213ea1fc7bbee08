#include <gtest/gtest.h>

#include "chat/youtube/live/tests/youtube_live_fixture.h"

namespace tandra::chat {
namespace {

using namespace testing;
using std::chrono::seconds;

const std::string own_streams = "GET /youtube/v3/liveStreams?part=id,cdn&mine=true&maxResults=50";
const std::string own_active =
    "GET /youtube/v3/liveBroadcasts?part=id,snippet,contentDetails&broadcastStatus=active&broadcastType=all&"
    "maxResults=50";

class LiveDestinations : public YouTubeLiveTest {
  protected:
    BroadcastRef broadcast(const std::string& id) { return {id, "chat-" + id, "Title", "channel"}; }
    bool chat_live(const std::string& destination) {
        bool live = false;
        chats_->with_chat(destination, [&](YouTubeChatHandle& chat) { live = chat.live->load(); });
        return live;
    }
};

TEST_F(LiveDestinations, OnlyTheLiveDestinationsChatIsPinned) {
    auto a = open_chat("a");
    auto b = open_chat("b");
    EXPECT_TRUE(live_->pin_chat("b", broadcast("any")));  // none live yet: any chat
    live_->set_live_destination("a");
    EXPECT_TRUE(chat_live("a"));
    EXPECT_FALSE(chat_live("b"));
    EXPECT_FALSE(live_->pin_chat("b", broadcast("b1")));
    EXPECT_EQ(live_->pinned_broadcast_id("b"), "any");
    EXPECT_EQ(b->pinned_broadcast()->id, "any");
    EXPECT_TRUE(live_->pin_chat("a", broadcast("a1")));
    EXPECT_EQ(a->pinned_broadcast()->id, "a1");
    EXPECT_FALSE(live_->pin_chat("closed", broadcast("c1")));

    live_->set_live_destination("no-chat");
    EXPECT_EQ(live_->live_destination(), "no-chat");
    EXPECT_FALSE(chat_live("a"));

    // Stopping a watch that never was still lets the chat find its broadcast again.
    live_->stop_own_key_watch("a");
    EXPECT_EQ(live_->pinned_broadcast_id("a"), std::nullopt);
    EXPECT_FALSE(a->pinned_broadcast().has_value());
}

TEST_F(LiveDestinations, ReleaseAfterAStopEndsWhatIsNoLongerLive) {
    live_->register_own_key_watch("own-gone", "k1", false);
    live_->register_own_key_watch("own-kept", "k2", false);
    const auto gone_stop = live_->own_key_watch("own-gone")->stop;
    open_chat("own-gone");
    live_->pin_chat("own-gone", broadcast("x"));
    live_->release_destinations({"own-kept"});
    EXPECT_TRUE(gone_stop->load());
    EXPECT_FALSE(live_->own_key_watch("own-gone").has_value());
    EXPECT_TRUE(live_->own_key_watch("own-kept").has_value());
    EXPECT_EQ(live_->pinned_broadcast_id("own-gone"), std::nullopt);

    live_->release_destinations({});
    EXPECT_FALSE(live_->own_key_watch("own-kept").has_value());
    live_->end_destination("nothing-here");
    live_->start_broadcast_later("nothing-here", true);
    EXPECT_TRUE(seen().empty());
}

TEST_F(LiveDestinations, AStartedBroadcastGoesLiveAndItsChatFollowsIt) {
    answer({{active_list, 200, items({})},
            {upcoming_list, 200, items({broadcast_item("b1", "s1", "ready", "Chan")})},
            {status_read("b1"), 200, items({broadcast_item("b1", "s1", "live")})},
            {"GET /youtube/v3/liveBroadcasts?part=id,snippet&id=b1", 200,
             items({broadcast_item("b1", "s1", "live", "Tonight")})}});
    sign_in_slots("dest", "Chan");
    slots_.write("dest", "youtube-stream", "s1");
    auto chat_client = open_chat("dest");
    auto set_up = live_->set_up_broadcast("dest", parsed("{}"));
    ASSERT_TRUE(set_up.has_value() && set_up->has_value());
    live_->start_broadcast_later("dest", true);
    ASSERT_TRUE(poll_until([&] { return live_->pinned_broadcast_id("dest").has_value(); }))
        << ::testing::PrintToString(lines()) << ::testing::PrintToString(seen());
    EXPECT_EQ(chat_client->pinned_broadcast()->id, "b1");
    // The watch's one status read and the read for the chat.
    ASSERT_TRUE(poll_until([&] { return logged("tandra: YouTube: broadcast b1 for dest: Live (2 quota units watching)"); }))
        << ::testing::PrintToString(lines());
    EXPECT_TRUE(logged("tandra: YouTube: broadcast b1 for dest: chat follows it"));
}

TEST_F(LiveDestinations, ABroadcastThatEndsWhileWatchedSaysSoAndMovesNoChat) {
    answer({{active_list, 200, items({})},
            {upcoming_list, 200, items({broadcast_item("b1", "s1", "ready", "Chan")})},
            {status_read("b1"), 200, items({broadcast_item("b1", "s1", "complete")})}});
    sign_in_slots("dest", "Chan");
    slots_.write("dest", "youtube-stream", "s1");
    auto chat_client = open_chat("dest");
    auto set_up = live_->set_up_broadcast("dest", parsed("{}"));
    ASSERT_TRUE(set_up.has_value() && set_up->has_value());
    live_->start_broadcast_later("dest", true);
    ASSERT_TRUE(poll_until([&] {
        return logged("tandra: YouTube: broadcast b1 for dest: Ended (1 quota units watching)");
    })) << ::testing::PrintToString(lines());
    EXPECT_FALSE(live_->pinned_broadcast_id("dest").has_value());
}

TEST_F(LiveDestinations, ABroadcastIsEndedAfterTheChatItWasSetUpThroughHasClosed) {
    answer({{active_list, 200, items({broadcast_item("b1", "s1", "live")})},
            {status_read("b1"), 200, items({broadcast_item("b1", "s1", "live")})},
            {"POST /youtube/v3/liveBroadcasts/transition?broadcastStatus=complete&id=b1&part=id,status", 200,
             parsed("{}")}});
    sign_in_slots("dest", "Chan");
    slots_.write("dest", "youtube-stream", "s1");
    auto chat_client = open_chat("dest");
    chat_client->stop = make_stop_flag();
    auto set_up = live_->set_up_broadcast("dest", parsed("{}"));
    ASSERT_TRUE(set_up.has_value() && set_up->has_value());
    chat_client->stop->store(true);  // the chat closed: its client's requests are abandoned
    chats_->close_chat("dest");
    live_->release_destinations({});
    EXPECT_TRUE(logged("tandra: YouTube: broadcast b1 for dest: Completed; this go-live used 52 quota units"));
}

TEST_F(LiveDestinations, TheOwnKeyWatchAdoptsTheBroadcastAndSetsItsStreamInfo) {
    answer({{own_streams, 200, parsed(R"({"items":[{"id":"s7","cdn":{"ingestionInfo":{"streamName":"own"}}}]})")},
            {own_active, 200, items({broadcast_item("taken", "s7", "live"), broadcast_item("b7", "s7", "live")})},
            {"GET /youtube/v3/videos?part=snippet&id=b7", 200,
             parsed(R"({"items":[{"id":"b7","snippet":{"title":"Old","categoryId":"1"}}]})")},
            {"PUT /youtube/v3/videos?part=snippet", 200, parsed("{}")}});
    sign_in_slots("dest");
    open_chat("dest");
    live_->register_own_key_watch("other", "other-key", false);
    {
        auto other = live_->own_key_watch("other");
        std::lock_guard guard(other->state->lock);
        other->state->broadcast_id = "taken";
    }
    info_.title = "New title";
    live_->register_own_key_watch("dest", "own", false);
    ASSERT_TRUE(live_->start_own_key_watch("dest"));
    ASSERT_TRUE(poll_until([&] { return !lines().empty(); }));
    const std::string line = lines()[0];
    EXPECT_TRUE(line.starts_with("tandra: YouTube: dest: found broadcast b7 that YouTube started on its own "
                                 "stream key (chat follows it; Stream info set); "))
        << line;
    EXPECT_EQ(live_->pinned_broadcast_id("dest"), "b7");
    auto state = live_->own_key_watch("dest")->state;
    std::lock_guard guard(state->lock);
    EXPECT_EQ(state->broadcast_id, "b7");
}

TEST_F(LiveDestinations, AnOwnKeyWatchThatFindsNothingTellsTheChat) {
    answer({{own_streams, 200, parsed(R"({"items":[]})")}, {own_active, 200, items({})}});
    sign_in_slots("dest");
    live_->register_own_key_watch("dest", "own", true);
    ASSERT_TRUE(live_->start_own_key_watch("dest"));
    ASSERT_TRUE(poll_until([&] { return !lines().empty(); }));
    EXPECT_TRUE(lines()[0].starts_with("tandra: YouTube: dest: no live broadcast showed up on its own stream "
                                       "key in 180 s; still streaming"))
        << lines()[0];
    ASSERT_TRUE(poll_until([&] { return !notices().empty(); }));
    EXPECT_EQ(notices()[0].channel, "YouTube");

    live_->register_own_key_watch("unsigned", "k", false);
    EXPECT_FALSE(live_->start_own_key_watch("unsigned"));
    EXPECT_TRUE(logged("tandra: YouTube: unsigned is live on its own stream key; it isn't signed in, so chat "
                       "and Stream info stay on YouTube"));
}

TEST_F(LiveDestinations, AStoppedWatchEndsWithoutAWord) {
    answer({{own_streams, 200, parsed(R"({"items":[]})")}, {own_active, 200, items({})}});
    sign_in_slots("dest");
    clock_.hold = true;
    live_->register_own_key_watch("dest", "own", false);
    ASSERT_TRUE(live_->start_own_key_watch("dest"));
    ASSERT_TRUE(poll_until([&] { return clock_.held_sleeps.load() > 0; }));
    live_->stop_own_key_watch("dest");
    ASSERT_TRUE(live_->close(seconds(30)));
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(notices().empty());
}

TEST_F(LiveDestinations, TheChannelLookupWritesOnlyForTheChatItWasStartedFor) {
    answer({{channel_read, 200, parsed(R"({"items":[{"snippet":{"title":"Found"}}]})")}});
    auto current = open_chat("dest");
    ASSERT_TRUE(live_->start_channel_lookup("dest", current));
    ASSERT_TRUE(live_->close(seconds(30)));
    EXPECT_EQ(slots_.read("dest", "youtube-channel"), "Found");

    slots_.write("dest", "youtube-channel", "Kept");
    ASSERT_TRUE(live_->start_channel_lookup("dest", client()));  // not the open chat's client
    ASSERT_TRUE(live_->close(seconds(30)));
    EXPECT_EQ(slots_.read("dest", "youtube-channel"), "Kept");

    answer({{channel_read, 200, parsed(R"({"items":[{"snippet":{"title":"  "}}]})")}});
    ASSERT_TRUE(live_->start_channel_lookup("dest", current));
    ASSERT_TRUE(live_->close(seconds(30)));
    EXPECT_EQ(slots_.read("dest", "youtube-channel"), std::nullopt);
}

}  // namespace
}  // namespace tandra::chat

namespace tandra::chat {
namespace {

using namespace testing;

class ClosingTheCore : public YouTubeLiveTest {};

TEST_F(ClosingTheCore, CutsAStreamDelayShortAndStillEndsTheBroadcast) {
    answer({{status_read("b1"), 200, items({broadcast_item("b1", "s1", "complete")})}});
    YouTubeLiveSetup setup;
    setup.slots = &slots_;
    setup.endpoints = endpoints();
    setup.log = [this](const std::string& line) {
        std::lock_guard guard(lines_lock_);
        lines_.push_back(line);
    };
    auto real_time = YouTubeLive::make(std::move(setup));  // the real clock's waits
    ManagedBroadcast broadcast;
    broadcast.broadcast_id = "b1";
    broadcast.delay = std::chrono::hours(1);
    broadcast.client = client();
    real_time->end_broadcast_later("dest", broadcast);
    EXPECT_EQ(real_time->ending_broadcasts(), std::vector<std::string>{"b1"});
    EXPECT_TRUE(broadcast.ending->load());
    ASSERT_TRUE(real_time->close(std::chrono::seconds(30)));
    EXPECT_TRUE(logged("tandra: YouTube: broadcast b1 for dest: AlreadyOver; this go-live used 1 quota units"));
    EXPECT_TRUE(real_time->ending_broadcasts().empty());
}

}  // namespace
}  // namespace tandra::chat
