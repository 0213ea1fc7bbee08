// The emote sets loaded into the store from a stand-in for the three services on this machine:
// how often the globals are asked for, which services a channel's platform asks, what a failed
// or not-found answer leaves in the store, and that a channel is loaded once per owner.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chat/emote_set_loading.h"
#include "chat/tests/emote_services_stand_in.h"

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;

// Every service answering with one emote per scope, named after the service and the scope.
const char* every_service = R"({
  "/7tv/v3/emote-sets/global":[200,"{\"id\":\"g7\",\"emotes\":[{\"id\":\"a\",\"name\":\"SevenGlobal\"}]}"],
  "/bttv/3/cached/emotes/global":[200,"[{\"id\":\"b\",\"code\":\"BttvGlobal\"}]"],
  "/ffz/v1/set/global":[200,"{\"default_sets\":[1],\"sets\":{\"1\":{\"emoticons\":[{\"id\":1,\"name\":\"FfzGlobal\"}]}}}"],
  "/7tv/v3/users/twitch/42":[200,"{\"emote_set\":{\"id\":\"c7\",\"emotes\":[{\"id\":\"c\",\"name\":\"SevenChannel\"}]}}"],
  "/7tv/v3/users/kick/42":[200,"{\"emote_set\":{\"id\":\"k7\",\"emotes\":[{\"id\":\"k\",\"name\":\"SevenKick\"}]}}"],
  "/bttv/3/cached/users/twitch/42":[200,"{\"channelEmotes\":[{\"id\":\"d\",\"code\":\"BttvChannel\"}]}"],
  "/ffz/v1/room/id/42":[200,"{\"sets\":{\"9\":{\"emoticons\":[{\"id\":9,\"name\":\"FfzChannel\"}]}}}"]
})";

class EmoteSetLoading : public testing::EmoteServicesSuite {
  protected:
    void SetUp() override {
        EmoteServicesSuite::SetUp();
        server_->set_routes(every_service);
    }

    // The paths asked since the last look, in order.
    static std::vector<std::string> asked() {
        std::vector<std::string> paths;
        for (const auto& [path, agent] : server_->requests()) {
            paths.push_back(path);
        }
        server_->forget_requests();
        return paths;
    }

    // Which scope the store finds `word` in for the channel: "global", "channel" or "".
    std::string found(ChatPlatform platform, const std::string& channel, const std::string& word) {
        const std::optional<FoundEmote> emote =
            store.lookup_channel_emote(platform, channel, word, false);
        return !emote ? "" : emote->is_global ? "global" : "channel";
    }

    std::atomic<uint64_t> generation{0};
    ServiceEmoteStore store{generation};
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 100000s;
    EmoteSetLoader loader{store, road(), [this] { return now; }};
};

const std::vector<std::string> globals = {"/7tv/v3/emote-sets/global",
                                          "/bttv/3/cached/emotes/global", "/ffz/v1/set/global"};

TEST_F(EmoteSetLoading, GlobalsAreAskedForAtMostOnceAHalfHourUnlessForced) {
    loader.refresh_global_emote_sets(false);
    EXPECT_EQ(asked(), globals);
    EXPECT_EQ(store.global_seventv_set_id(), "g7");
    loader.refresh_global_emote_sets(false);
    now += 1799s;
    loader.refresh_global_emote_sets(false);
    EXPECT_TRUE(asked().empty());
    loader.refresh_global_emote_sets(true);
    EXPECT_EQ(asked(), globals);
    now += 1800s;
    loader.refresh_global_emote_sets(false);
    EXPECT_EQ(asked(), globals);
    now -= 60s;  // a clock that went back does not count as half an hour later
    loader.refresh_global_emote_sets(false);
    EXPECT_TRUE(asked().empty());
}

TEST_F(EmoteSetLoading, AFollowedChannelGetsTheSetsOfItsPlatformsServices) {
    loader.follow_channel_emotes(ChatPlatform::twitch, "studio", "42");
    std::vector<std::string> expected = globals;
    expected.insert(expected.end(), {"/7tv/v3/users/twitch/42", "/bttv/3/cached/users/twitch/42",
                                     "/ffz/v1/room/id/42"});
    EXPECT_EQ(asked(), expected);
    EXPECT_EQ(store.channel_seventv_set_id(ChatPlatform::twitch, "studio"), "c7");
    for (const char* word : {"SevenChannel", "BttvChannel", "FfzChannel"}) {
        EXPECT_EQ(found(ChatPlatform::twitch, "studio", word), "channel") << word;
    }
    for (const char* word : {"SevenGlobal", "BttvGlobal", "FfzGlobal"}) {
        EXPECT_EQ(found(ChatPlatform::twitch, "studio", word), "global") << word;
    }

    // Kick asks 7TV alone; a platform without emote services asks nothing of its own.
    loader.follow_channel_emotes(ChatPlatform::kick, "studio", "42");
    EXPECT_EQ(asked(), std::vector<std::string>{"/7tv/v3/users/kick/42"});
    EXPECT_EQ(found(ChatPlatform::kick, "studio", "SevenKick"), "channel");
    loader.follow_channel_emotes(ChatPlatform::owncast, "studio", "42");
    EXPECT_TRUE(asked().empty());
}

TEST_F(EmoteSetLoading, FailedAnswersKeepWhatTheStoreHadAndNotFoundEmptiesWhereItIsNoError) {
    loader.follow_channel_emotes(ChatPlatform::twitch, "studio", "42");
    asked();
    // Every service now answers 404 but FFZ's room, which fails with 500.
    server_->set_routes(R"({"/ffz/v1/room/id/42":[500,""]})");
    loader.refresh_global_emote_sets(true);
    loader.refresh_channel_emote_sets({ChatPlatform::twitch, "studio", "42"});
    // 7TV and FFZ without global sets are failures: their sets and 7TV's id stay.
    EXPECT_EQ(found(ChatPlatform::twitch, "studio", "SevenGlobal"), "global");
    EXPECT_EQ(found(ChatPlatform::twitch, "studio", "FfzGlobal"), "global");
    EXPECT_EQ(store.global_seventv_set_id(), "g7");
    // BTTV without global emotes has none; unknown users have empty channel sets.
    EXPECT_EQ(found(ChatPlatform::twitch, "studio", "BttvGlobal"), "");
    EXPECT_EQ(found(ChatPlatform::twitch, "studio", "SevenChannel"), "");
    EXPECT_EQ(found(ChatPlatform::twitch, "studio", "BttvChannel"), "");
    EXPECT_EQ(store.channel_seventv_set_id(ChatPlatform::twitch, "studio"), "c7")
        << "an answer without a set id keeps the one known";
    EXPECT_EQ(found(ChatPlatform::twitch, "studio", "FfzChannel"), "channel") << "500 keeps it";
    EXPECT_EQ(asked().size(), 6u);

    // With every service out of reach the globals still count as loaded.
    // (Port 1 of this machine: nothing listens there.)
    EmoteServiceRoad nowhere = road();
    const std::string closed = std::string("https://") + testing::stand_in_host + ":1";
    nowhere.seventv_rest = closed + "/7tv/v3";
    nowhere.bttv_rest = closed + "/bttv/3";
    nowhere.ffz_rest = closed + "/ffz/v1";
    nowhere.fetch.resolve = {std::string(testing::stand_in_host) + ":1:127.0.0.1"};
    EmoteSetLoader unreachable{store, nowhere, [this] { return now; }};
    now += 3600s;
    unreachable.refresh_global_emote_sets(false);
    EXPECT_EQ(found(ChatPlatform::twitch, "studio", "SevenGlobal"), "global");
    loader.refresh_global_emote_sets(false);
    EXPECT_TRUE(asked().empty());
}

TEST_F(EmoteSetLoading, AChannelIsLoadedOncePerOwnerAndOnlyOnPlatformsWithServices) {
    EXPECT_TRUE(loader.ensure_channel_emotes(ChatPlatform::twitch, "studio", "42"));
    loader.wait_for_loads();
    EXPECT_FALSE(loader.ensure_channel_emotes(ChatPlatform::twitch, "studio", "42"));
    loader.wait_for_loads();
    const std::vector<std::string> first = asked();
    EXPECT_EQ(std::ranges::count(first, "/ffz/v1/room/id/42"), 1);
    EXPECT_EQ(found(ChatPlatform::twitch, "studio", "FfzChannel"), "channel");

    // A new owner resets the channel and loads it again.
    EXPECT_TRUE(loader.ensure_channel_emotes(ChatPlatform::twitch, "studio", "77"));
    loader.wait_for_loads();
    EXPECT_EQ(std::ranges::count(asked(), "/ffz/v1/room/id/77"), 1);
    EXPECT_EQ(found(ChatPlatform::twitch, "studio", "FfzChannel"), "");

    EXPECT_FALSE(loader.ensure_channel_emotes(ChatPlatform::owncast, "studio", "42"));
    EXPECT_FALSE(loader.ensure_channel_emotes(ChatPlatform::twitch, "other", ""));
    loader.wait_for_loads();
    EXPECT_TRUE(asked().empty());
}

// A server that takes connections and never says a word: a request to it waits for its limit.
class SilentServer {
  public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket_, 16) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }
    uint16_t port() const { return port_; }

  private:
    int socket_ = -1;
    uint16_t port_ = 0;
};

TEST(EmoteSetLoadStop, AStopDoesNotWaitForTheRequestsUnderWay) {
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    EmoteServiceRoad road;
    const std::string origin = "https://cdn.example.com:" + std::to_string(silent.port());
    road.seventv_rest = origin + "/7tv/v3";
    road.bttv_rest = origin + "/bttv/3";
    road.ffz_rest = origin + "/ffz/v1";
    road.fetch.allow = [](const HostAddress&) { return true; };
    road.fetch.resolve = {"cdn.example.com:" + std::to_string(silent.port()) + ":127.0.0.1"};
    road.fetch.max_ms = 300000;  // a stop that waited for the requests would hang here
    std::atomic<uint64_t> generation{0};
    ServiceEmoteStore store(generation);
    EmoteSetLoader loader(store, road);
    for (int round = 1; round <= 2; ++round) {  // the loader takes loads again after a stop
        ASSERT_TRUE(loader.ensure_channel_emotes(ChatPlatform::twitch, "chan" + std::to_string(round),
                                                 "42"))
            << round;
        std::this_thread::sleep_for(200ms);  // the load is in its first request (or about to be)
        const auto before = std::chrono::steady_clock::now();
        loader.stop();
        EXPECT_LT(std::chrono::steady_clock::now() - before, 60s) << round;
    }
}

TEST(EmoteStoreLoads, SetsLoadedForAnOwnerNoLongerFollowedAreDropped) {
    std::atomic<uint64_t> generation{0};
    ServiceEmoteStore store(generation);
    store.follow_channel(ChatPlatform::twitch, "studio", "old");
    store.follow_channel(ChatPlatform::twitch, "studio", "new");
    FetchedEmoteSets late;
    late.sets[EmoteService::seventv] = {ServiceEmote{"1", "Late", {"u"}}};
    late.seventv_set_id = "late-set";
    store.store_channel_sets({ChatPlatform::twitch, "studio", "old"}, late);
    EXPECT_FALSE(store.lookup_channel_emote(ChatPlatform::twitch, "studio", "Late", false));
    EXPECT_FALSE(store.channel_seventv_set_id(ChatPlatform::twitch, "studio"));
    store.store_channel_sets({ChatPlatform::twitch, "studio", "new"}, late);
    EXPECT_TRUE(store.lookup_channel_emote(ChatPlatform::twitch, "studio", "Late", false));
    // A channel never followed takes nothing.
    store.store_channel_sets({ChatPlatform::kick, "elsewhere", "new"}, late);
    EXPECT_FALSE(store.lookup_channel_emote(ChatPlatform::kick, "elsewhere", "Late", false));
}

}  // namespace
}  // namespace tandra::chat
