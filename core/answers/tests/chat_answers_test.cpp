#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "answers/chat_answers.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string compact(const json::Value& v) { return json::to_compact_text(v); }

using Identities = std::vector<std::pair<std::string, std::string>>;
using Pinned = std::vector<std::pair<std::string, Result<json::Value>>>;

TEST(ChatAnswers, ConnectionsCarryTheirStateAndTheLatestAccount) {
    const std::vector<ConnectionEntry> connections = {
        {"\"twitch\"", connections::Live{}},
        {"\"kick\"", connections::Retrying{"timed out"}},
        {"rumble", connections::Stopped{"signed out"}},
        {"\"youtube\"", connections::Connecting{}}};
    const Identities identities = {{"\"twitch\"", "old"}, {"\"twitch\"", "luna"}, {"kick", "k"}};
    EXPECT_EQ(compact(chat_connection_items(connections, identities)),
              R"([{"account":"luna","platform":"twitch","state":{"t":"live"}},)"
              R"({"platform":"kick","state":{"t":"retrying","why":"timed out"}},)"
              R"({"platform":null,"state":{"t":"stopped","why":"signed out"}},)"
              R"({"platform":"youtube","state":{"t":"connecting"}}])");
    EXPECT_EQ(compact(chat_connection_items({}, {})), "[]");
}

TEST(ChatAnswers, PinnedMessagesAreKeyedByPlatformWithNullForOneThatFailed) {
    json::Object message;
    message.emplace("text", "hello");
    Pinned pinned;
    pinned.emplace_back("\"twitch\"", json::Value(message));
    pinned.emplace_back("kick", fail("bad"));
    pinned.emplace_back("\"\"", json::Value("only quotes"));
    EXPECT_EQ(compact(pinned_message_items(pinned)),
              R"({"":"only quotes","kick":null,"twitch":{"text":"hello"}})");
    EXPECT_EQ(compact(pinned_message_items(Pinned{})), "{}");
}

TEST(ChatAnswers, OnlyLiveChatsOtherThanRumbleCountAsLive) {
    const std::vector<ConnectionEntry> connections = {
        {"\"rumble\"", connections::Live{}},
        {"\"twitch\"", connections::Retrying{"x"}},
        {"kick", connections::Live{}},
        {"\"orbisk\"", connections::Live{}}};
    EXPECT_EQ(live_platform_keys(connections), (std::vector<std::string>{"kick", "orbisk"}));
    EXPECT_FALSE(platform_chat_is_live(connections, "twitch"));
    EXPECT_TRUE(platform_chat_is_live(connections, "kick"));
    EXPECT_TRUE(platform_chat_is_live(connections, "rumble"));
    EXPECT_FALSE(platform_chat_is_live(connections, "Kick"));
}

}  // namespace
}  // namespace tandra
