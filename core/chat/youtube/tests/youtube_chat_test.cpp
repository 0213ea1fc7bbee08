#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "chat/chat_bus.h"
#include "chat/platform_keys.h"
#include "chat/youtube/tests/youtube_stand_in.h"
#include "chat/youtube/youtube_chat.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

using testing::Route;

const std::string chat_query = "?liveChatId=c%2F1&part=id,snippet,authorDetails&profileImageSize=88";
const std::string stream_path = "/youtube/v3/liveChat/messages/stream" + chat_query;
const std::string page_path = "/youtube/v3/liveChat/messages" + chat_query;

std::string message(const std::string& id, const std::string& text) {
    return R"({"id":")" + id + R"(","snippet":{"type":"textMessageEvent","publishedAt":"2024-05-01T12:00:00Z",
        "textMessageDetails":{"messageText":")" + text + R"("}},"authorDetails":{"channelId":"UCa","displayName":"Ann"}})";
}

class YouTubeChat : public testing::YouTubeStandIn {
  protected:
    std::unique_ptr<YouTubeChatHandle> start() {
        ClientTimings quick;
        quick.search_wait_first = quick.poll_wait_min = quick.empty_wait_first =
            quick.retry_wait_first = std::chrono::milliseconds(50);
        quick.search_wait_max = quick.empty_wait_max = quick.retry_wait_max =
            std::chrono::milliseconds(200);
        YouTubeChatStart start{"chan", {"old-access", "the-refresh"}, {"id-1", "secret-1"},
                               endpoints(), [this](const TokenGrant& grant) {
                                   std::lock_guard hold(lock_);
                                   saved_.push_back(grant.access_token);
                               },
                               quick, [this](const std::string& channel, const std::string& owner) {
                                   std::lock_guard hold(lock_);
                                   owners_.push_back(channel + " " + owner);
                               }};
        return start_youtube_chat(std::move(start), bus_);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const ChatEvent& event : bus_->history_snapshot().events) {
            all.push_back(event.text);
        }
        return all;
    }
    std::optional<Connection> state() const {
        for (const auto& [platform, connection] : bus_->connections_snapshot()) {
            if (platform == platform_map_key(ChatPlatform::youtube)) {
                return connection;
            }
        }
        return std::nullopt;
    }
    bool asked(const std::string& line) const {
        const auto lines = seen();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
    std::mutex lock_;
    std::vector<std::string> owners_;
};

TEST_F(YouTubeChat, StartingMakesNoRequestAndStoppingEndsBothThreads) {
    auto chat = start();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(chat->stop());
    // Searching for the active broadcast is the first request: nothing else was asked.
    for (const std::string& line : seen()) {
        EXPECT_TRUE(line.starts_with("GET /youtube/v3/liveBroadcasts?part=id,snippet&broadcastStatus=active"))
            << line;
    }
}

TEST_F(YouTubeChat, APinnedBroadcastIsReadPageByPageWhereYouTubeDoesNotStream) {
    answer({{"GET " + stream_path, 404, ""},
            {"GET " + page_path, 200,
             "{\"nextPageToken\":\"p 2\",\"pollingIntervalMillis\":10,\"items\":[" + message("m1", "one") +
                 "," + message("m2", "two") + "," + message("m1", "one") + "]}"},
            {"GET " + page_path + "&pageToken=p%202", 200,
             "{\"items\":[" + message("m2", "two") + "," + message("m3", "three") +
                 R"(,{"id":"m1","snippet":{"type":"tombstone"}}]})"},
            {"POST /youtube/v3/liveChat/messages?part=snippet", 200, "{}"}});
    auto chat = start();
    pin_broadcast(*chat, {"b1", "c/1", "Title", "UCowner"});
    ASSERT_TRUE(poll_until([&] { return texts().size() == 3; })) << ::testing::PrintToString(texts());
    EXPECT_EQ(texts(), (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_TRUE(poll_until([&] {
        const auto events = bus_->history_snapshot().events;
        return !events.empty() && std::holds_alternative<chat_states::Deleted>(events[0].state);
    }));
    EXPECT_TRUE(std::holds_alternative<connections::Live>(*state()));
    {
        std::lock_guard hold(lock_);
        EXPECT_EQ(owners_, std::vector<std::string>{"chan UCowner"});
    }
    EXPECT_EQ(chat->client->followed_broadcast()->id, "b1");

    queue_send_message(chat.get(), "hello");
    ASSERT_TRUE(poll_until([&] { return asked("POST /youtube/v3/liveChat/messages?part=snippet"); }));
    for (const auto& request : server_->requests()) {
        if (request.method == "POST") {
            EXPECT_EQ(parsed(request.body),
                      parsed(R"({"snippet":{"liveChatId":"c/1","type":"textMessageEvent",
                                 "textMessageDetails":{"messageText":"hello"}}})"));
        }
    }
    chat.reset();  // stops and waits for both threads
}

TEST_F(YouTubeChat, AStreamedAnswerIsReadUntilTheBroadcastGoesOffline) {
    answer({{"GET " + stream_path, 200,
             "[{\"items\":[" + message("s1", "streamed") + "]}, {\"offlineAt\":\"2024-05-01T13:00:00Z\"}]"}});
    auto chat = start();
    pin_broadcast(*chat, {"b1", "c/1", "Title", ""});
    ASSERT_TRUE(poll_until([&] { return texts() == std::vector<std::string>{"streamed"}; }));
    // Once the chat ended the broadcast is no longer followed nor read again.
    ASSERT_TRUE(poll_until([&] { return !chat->client->followed_broadcast().has_value(); }));
    server_->forget_requests();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(asked("GET " + stream_path));
}

TEST_F(YouTubeChat, ASecondRefusalAfterRenewingSignsTheChatOut) {
    answer({{"GET " + stream_path, 401, ""},
            {"POST /token", 200, parsed(R"({"access_token":"new-access"})")}});
    auto chat = start();
    pin_broadcast(*chat, {"b1", "c/1", "Title", ""});
    ASSERT_TRUE(poll_until([&] {
        const auto now = state();
        return now && std::holds_alternative<connections::Stopped>(*now);
    })) << ::testing::PrintToString(seen()) << ::testing::PrintToString(texts());
    EXPECT_EQ(std::get<connections::Stopped>(*state()).why, youtube_signed_out_text);
    // The search for an active broadcast runs 50 ms after the start when nothing is pinned yet,
    // which a loaded machine can reach before the pin: the chat's own requests are these.
    std::vector<std::string> chat_requests = seen();
    std::erase_if(chat_requests, [](const std::string& line) {
        return line.starts_with("GET /youtube/v3/liveBroadcasts?");
    });
    EXPECT_EQ(chat_requests, (std::vector<std::string>{"GET " + stream_path, "POST /token",
                                                       "GET " + stream_path}));
    EXPECT_FALSE(chat->client->pinned_broadcast().has_value());
    std::lock_guard hold(lock_);
    EXPECT_EQ(saved_, std::vector<std::string>{"new-access"});
}

TEST_F(YouTubeChat, AChatTurnedOffIsSaidInTheChatAndNotReadAgain) {
    answer({{"GET " + stream_path, 403,
             parsed(R"({"error":{"errors":[{"reason":"liveChatDisabled"}],"message":"off"}})")}});
    auto chat = start();
    pin_broadcast(*chat, {"b1", "c/1", "Title", ""});
    ASSERT_TRUE(poll_until([&] {
        const auto all = texts();
        return std::find(all.begin(), all.end(), "YouTube: chat is turned off for this broadcast.") != all.end();
    }));
    server_->forget_requests();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(asked("GET " + stream_path));
}

TEST_F(YouTubeChat, AUsedUpAllowanceWaitsTenMinutesYetStopsAtOnce) {
    answer({{"GET " + stream_path, 403,
             parsed(R"({"error":{"errors":[{"reason":"quotaExceeded"}],"message":"used"}})")}});
    auto chat = start();
    pin_broadcast(*chat, {"b1", "c/1", "Title", ""});
    ASSERT_TRUE(poll_until([&] {
        const auto now = state();
        return now && std::holds_alternative<connections::Retrying>(*now);
    }));
    EXPECT_EQ(std::get<connections::Retrying>(*state()).why,
              "Tandra Studio's YouTube allowance for today is used up (it renews at midnight Pacific time)");
    EXPECT_TRUE(chat->stop());  // both threads ended within the stop's bound
}

TEST_F(YouTubeChat, StoppingDropsTheActionsStillQueuedWithoutNotices) {
    answer({{"POST /youtube/v3/liveChat/messages?part=snippet", 200, "{}", 20},
            {"GET " + stream_path, 200, "", 20}});
    auto chat = start();
    pin_broadcast(*chat, {"b1", "c/1", "Title", ""});
    ASSERT_TRUE(poll_until([&] { return chat->client->live_chat_id().has_value(); }));
    for (const char* text : {"one", "two", "three"}) {
        queue_send_message(chat.get(), text);
    }
    ASSERT_TRUE(poll_until([&] { return asked("POST /youtube/v3/liveChat/messages?part=snippet"); }));
    EXPECT_TRUE(chat->stop());
    EXPECT_TRUE(texts().empty()) << ::testing::PrintToString(texts());
}

TEST_F(YouTubeChat, ActionsWithoutAChatAreDropped) {
    queue_ban(nullptr, "UC1");
    queue_timeout(nullptr, "UC1", 0);
    queue_unban(nullptr, "UC1");
    queue_send_message(nullptr, "x");
    queue_delete_message(nullptr, "m1");
    EXPECT_TRUE(seen().empty());
}

TEST_F(YouTubeChat, ATimeOutOfNoSecondsIsSentAsOneSecond) {
    answer({{"POST /youtube/v3/liveChat/bans?part=snippet", 200, parsed(R"({"id":"ban1"})")},
            {"GET " + stream_path, 200, "", 5}});
    auto chat = start();
    pin_broadcast(*chat, {"b1", "c/1", "Title", ""});
    ASSERT_TRUE(poll_until([&] { return chat->client->live_chat_id().has_value(); }));
    queue_timeout(chat.get(), "UCbad", 0);
    ASSERT_TRUE(poll_until([&] { return asked("POST /youtube/v3/liveChat/bans?part=snippet"); }));
    for (const auto& request : server_->requests()) {
        if (request.method == "POST") {
            EXPECT_EQ(parsed(request.body),
                      parsed(R"({"snippet":{"liveChatId":"c/1","type":"temporary",
                                 "bannedUserDetails":{"channelId":"UCbad"},"banDurationSeconds":1}})"));
        }
    }
}

TEST(YouTubeChatNotice, IsAYouTubeSystemLineOfTheChannel) {
    ChatBus bus;
    post_youtube_notice(bus, "chan", "hello");
    const auto events = bus.history_snapshot().events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].platform, ChatPlatform::youtube);
    EXPECT_EQ(events[0].kind, ChatEventKind::system);
    EXPECT_EQ(events[0].channel, "chan");
    EXPECT_EQ(events[0].text, "hello");
    EXPECT_GT(events[0].ts, 1'700'000'000'000);
}

}  // namespace
}  // namespace tandra::chat

namespace tandra::chat {
namespace {

// The reader on the test's thread with the default waits, each recorded instead of slept; the
// reader stops once `count` waits of at least a second were asked.
class YouTubeReaderWaits : public testing::YouTubeStandIn {
  protected:
    std::vector<int64_t> waits_until(size_t count, bool live, std::optional<BroadcastRef> pinned) {
        auto yt = client();
        if (pinned) {
            yt->set_pinned_broadcast(*pinned);
        }
        auto stop = make_stop_flag();
        std::vector<int64_t> seconds;
        run_youtube_chat_reader(
            yt, "chan", std::make_shared<ChatBus>(), std::make_shared<const std::atomic<bool>>(live), stop, {},
            [&](const StopFlag& flag, std::chrono::milliseconds span) {
                if (span >= std::chrono::seconds(1)) {
                    seconds.push_back(span.count() / 1000);
                }
                if (seconds.size() >= count) {
                    flag->store(true);
                }
            });
        return seconds;
    }
};

TEST_F(YouTubeReaderWaits, WhileLiveWithoutABroadcastTheSearchSlowsToAMinute) {
    answer({{"GET /youtube/v3/liveBroadcasts?part=id,snippet&broadcastStatus=active&broadcastType=all&maxResults=5",
             200, "{}"}});
    EXPECT_EQ(waits_until(5, true, std::nullopt), (std::vector<int64_t>{10, 20, 40, 60, 60}));
}

TEST_F(YouTubeReaderWaits, EmptyPagesGrowTheExtraWaitToTwentySeconds) {
    answer({{"GET " + stream_path, 404, ""}, {"GET " + page_path, 200, R"({"items":[]})"}});
    EXPECT_EQ(waits_until(6, false, BroadcastRef{"b1", "c/1", "", ""}),
              (std::vector<int64_t>{3, 5, 9, 17, 21, 21}));
}

TEST_F(YouTubeReaderWaits, FailedReadsBackOffToHalfAMinute) {
    answer({{"GET " + stream_path, 500, ""}});
    EXPECT_EQ(waits_until(7, false, BroadcastRef{"b1", "c/1", "", ""}),
              (std::vector<int64_t>{1, 2, 4, 8, 16, 30, 30}));
}

}  // namespace
}  // namespace tandra::chat
