#include <gtest/gtest.h>

#include "chat/youtube/live/tests/youtube_live_fixture.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

using namespace testing;

class GoLiveBroadcasts : public YouTubeLiveTest {
  protected:
    void managed(const std::string& destination, const std::string& stream = "s1") {
        sign_in_slots(destination, "My Channel");
        slots_.write(destination, "youtube-stream", stream);
    }
    json::Value set_up(const std::string& destination, const std::string& options) {
        auto got = live_->set_up_broadcast(destination, parsed(options));
        EXPECT_TRUE(got.has_value());
        if (!got) {
            return {};
        }
        EXPECT_TRUE(got->has_value()) << got->error();
        return got->value_or(json::Value());
    }
};

TEST_F(GoLiveBroadcasts, OnlyASignedInDestinationWithAStreamGetsABroadcast) {
    EXPECT_FALSE(live_->set_up_broadcast("none", parsed("{}")).has_value());
    slots_.write("stream-only", "youtube-stream", "s1");
    EXPECT_FALSE(live_->set_up_broadcast("stream-only", parsed("{}")).has_value());
    EXPECT_TRUE(seen().empty());
    EXPECT_FALSE(live_->managed_broadcast("stream-only").has_value());
}

TEST_F(GoLiveBroadcasts, MakesFindsAndEndsItsBroadcastButNeverDeletesTheUsers) {
    // The user's own upcoming broadcast on another stream, and none on this one yet: one is made.
    answer({{active_list, 200, items({})},
            {upcoming_list, 200, items({broadcast_item("users", "s9", "ready")})},
            {broadcast_insert, 200, parsed(R"({"id":"made-1"})")},
            {"POST /youtube/v3/liveBroadcasts/bind?id=made-1&streamId=s1&part=id,contentDetails", 200,
             parsed("{}")},
            {status_read("made-1"), 200, items({broadcast_item("made-1", "s1", "ready")})},
            {status_read("users"), 200, items({broadcast_item("users", "s1", "ready")})},
            {broadcast_delete("made-1"), 204, json::Value("")}});
    managed("dest");
    info_.title = "<b>Tonight</b>";
    const json::Value first = set_up("dest", R"({"privacy":" UNLISTED ","delay_secs":30})");
    EXPECT_EQ(json::to_compact_text(first),
              R"({"broadcast_id":"made-1","notes":[],"privacy":"unlisted","quota_units":102,"reused":false,)"
              R"("title":"bTonight/b"})");
    EXPECT_TRUE(logged("tandra: YouTube: broadcast made-1 (new, unlisted): 102 quota units to set up"));
    auto registered = live_->managed_broadcast("dest");
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(registered->delay, std::chrono::seconds(30));

    // The stop ends the broadcast after the stream's delay: never live, so it is deleted.
    live_->release_destinations({});
    EXPECT_FALSE(live_->managed_broadcast("dest").has_value());
    EXPECT_TRUE(logged("tandra: YouTube: broadcast made-1 for dest: Deleted; this go-live used 153 quota units"));
    EXPECT_TRUE(live_->ending_broadcasts().empty());
    {
        std::lock_guard guard(clock_.lock);
        EXPECT_EQ(clock_.slept, std::vector<std::chrono::milliseconds>{std::chrono::seconds(32)});
    }

    // A broadcast the user made and never went live with is left to them.
    ManagedBroadcast theirs;
    theirs.broadcast_id = "users";
    theirs.client = client();
    live_->end_broadcast_later("dest", theirs);
    EXPECT_TRUE(logged("tandra: YouTube: broadcast users for dest: AlreadyOver; this go-live used 1 quota units"));
    EXPECT_TRUE(requested("DELETE /youtube/v3/liveBroadcasts?id=made-1"));
    EXPECT_FALSE(requested("DELETE /youtube/v3/liveBroadcasts?id=users"));
}

TEST_F(GoLiveBroadcasts, ALiveBroadcastOfTheStreamIsReusedAndASecondSetUpEndsAReplacedOne) {
    answer({{active_list, 200, items({broadcast_item("live-1", "s1", "live", "Old")})},
            {status_read("other"), 200, items({broadcast_item("other", "s1", "live")})},
            {"POST /youtube/v3/liveBroadcasts/transition?broadcastStatus=complete&id=other&part=id,status", 200,
             parsed("{}")}});
    managed("dest");
    const json::Value first = set_up("dest", R"({"privacy":7,"delay_secs":-3,"name":"ignored"})");
    EXPECT_EQ(json::to_compact_text(first),
              R"({"broadcast_id":"live-1","notes":[],"privacy":"public","quota_units":1,"reused":true,)"
              R"("title":"My Channel"})");
    EXPECT_EQ(live_->managed_broadcast("dest")->delay, std::chrono::seconds(0));

    // Set up again on the same broadcast: nothing is ended.
    set_up("dest", "{}");
    ASSERT_TRUE(live_->close(std::chrono::seconds(30)));
    for (const std::string& request : seen()) {
        EXPECT_EQ(request.find("transition"), std::string::npos) << request;
        EXPECT_FALSE(request.starts_with("DELETE")) << request;
    }

    // A replaced entry with another broadcast is ended in the background.
    ManagedBroadcast older = *live_->managed_broadcast("dest");
    live_->release_destinations({"dest"});
    EXPECT_TRUE(live_->managed_broadcast("dest").has_value());
    answer({{active_list, 200, items({broadcast_item("live-1", "s1", "live")})},
            {status_read("other"), 200, items({broadcast_item("other", "s1", "live")})},
            {"POST /youtube/v3/liveBroadcasts/transition?broadcastStatus=complete&id=other&part=id,status", 200,
             parsed("{}")}});
    older.broadcast_id = "other";
    live_->end_broadcast_later("dest", older);
    EXPECT_TRUE(logged("tandra: YouTube: broadcast other for dest: Completed; this go-live used 52 quota units"));
}

TEST_F(GoLiveBroadcasts, TheUsersOtherUpcomingBroadcastsOfTheStreamAreKept) {
    answer({{active_list, 200, items({})},
            {upcoming_list, 200,
             items({broadcast_item("theirs-1", "s1", "ready", "My Channel"),
                    broadcast_item("theirs-2", "s1", "ready")})}});
    managed("dest");
    EXPECT_EQ(*set_up("dest", R"({"stream_info":"keep"})").find("broadcast_id"), json::Value("theirs-1"));
    for (const std::string& request : seen()) {
        EXPECT_FALSE(request.starts_with("DELETE")) << request;
    }
}

TEST_F(GoLiveBroadcasts, AFailedSetUpRegistersNothing) {
    answer({{active_list, 500, parsed(R"({"error":{"message":"backend"}})")}});
    managed("dest");
    auto failed = live_->set_up_broadcast("dest", parsed("{}"));
    ASSERT_TRUE(failed.has_value());
    ASSERT_FALSE(failed->has_value());
    EXPECT_TRUE(failed->error().starts_with("YouTube: couldn't set up the broadcast (")) << failed->error();
    EXPECT_FALSE(live_->managed_broadcast("dest").has_value());
}

TEST_F(GoLiveBroadcasts, TwoOwnKeyDestinationsWithOneKeyAreRefused) {
    live_->register_own_key_watch("a", "shared", false);
    slots_.write_stream_key("b", "shared");
    const std::string expected =
        "YouTube: another YouTube destination going live uses this same stream key, and YouTube takes one "
        "connection per key. Give each its own key from YouTube Studio (Create \u203a Go live \u203a Stream key "
        "\u203a Create new stream key).";
    EXPECT_EQ(expected.size(), 221u);
    EXPECT_EQ(live_->check_key_shared("b", "shared", {"a", "b"}), expected);
    EXPECT_EQ(live_->check_key_shared("a", "shared", {"a", "b", "a"}), expected);
    EXPECT_EQ(live_->check_key_shared("b", "shared", {"b", "b"}), std::nullopt);
    EXPECT_EQ(live_->check_key_shared("b", "mine", {"a", "b"}), std::nullopt);
}

}  // namespace
}  // namespace tandra::chat
