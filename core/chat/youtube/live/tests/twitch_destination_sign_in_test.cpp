#include <gtest/gtest.h>

#include "chat/youtube/tests/youtube_stand_in.h"
#include "chat/youtube/live/twitch_destination_sign_in.h"
#include "json/write.h"
#include "secrets/credential_slots.h"
#include "secrets/memory_secret_store.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

using testing::Route;

const std::string twitch_device_answer =
    R"({"device_code":"dev-2","user_code":"WXYZ","verification_uri":"https://id.example/activate","expires_in":600,"interval":1})";
const std::string twitch_token_answer = R"({"access_token":"t1","refresh_token":"r1","scope":["chat:read","channel:read:stream_key"]})";
const std::string twitch_validate_answer = R"({"user_id":"42","login":"me","scopes":["chat:read"]})";
const std::string key_route = "GET /helix/streams/key?broadcaster_id=42";

// Twitch's identity host and API as the stand-in (the same server answers as both).
class TwitchSignIn : public testing::YouTubeStandIn {
  protected:
    void SetUp() override {
        YouTubeStandIn::SetUp();
        TwitchSignInSetup setup;
        setup.slots = &slots_;
        setup.hosts = {server_->origin(), server_->origin(), server_->road()};
        setup.client_id = " app-id ";
        setup.open_browser = [this](const std::string& address) -> std::expected<void, std::string> {
            opened_ = address;
            if (!browser_works_) {
                return std::unexpected(std::string("Couldn't open your browser: no"));
            }
            return {};
        };
        setup.cancel = &cancel_;
        setup.wait = [this](uint64_t, const std::atomic<bool>& cancel) {
            waits_.fetch_add(1);
            return poll_until([&] { return cancel.load() || !holding_.load(); }, std::chrono::seconds(30)) &&
                   !cancel.load();
        };
        sign_in_ = std::make_unique<TwitchDestinationSignIn>(std::move(setup));
    }
    void routes(long key_status = 200) {
        answer({{"POST /oauth2/device", 200, json::Value(twitch_device_answer)},
                {"POST /oauth2/token", 200, json::Value(twitch_token_answer)},
                {"GET /oauth2/validate", 200, json::Value(twitch_validate_answer)},
                {key_route, key_status, json::Value(std::string(R"({"data":[{"stream_key":"live_key"}]})"))}});
    }

    MemorySecretStore store_;
    CredentialSlots slots_{store_};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> holding_{false};
    std::atomic<int> waits_{0};
    bool browser_works_ = true;
    std::string opened_;
    std::unique_ptr<TwitchDestinationSignIn> sign_in_;
};

TEST_F(TwitchSignIn, StartAndFinishKeepTheTokensAndTheStreamKey) {
    routes();
    auto started = sign_in_->start("dest");
    ASSERT_TRUE(started.has_value()) << started.error();
    EXPECT_EQ(json::to_compact_text(*started),
              R"({"browser":true,"expires_in":600,"user_code":"WXYZ","verification_uri":"https://id.example/activate"})");
    EXPECT_EQ(opened_, "https://id.example/activate");
    auto finished = sign_in_->finish("dest");
    ASSERT_TRUE(finished.has_value()) << finished.error();
    EXPECT_EQ(json::to_compact_text(*finished),
              R"({"login":"me","ok":true,"scope":"chat:read channel:read:stream_key","stream_key":true})");
    EXPECT_EQ(slots_.read("dest", "twitch-access"), "t1");
    EXPECT_EQ(slots_.read("dest", "twitch-refresh"), "r1");
    EXPECT_EQ(slots_.read_stream_key("dest"), "live_key");
    // Taken: a second finish has nothing to wait for.
    EXPECT_EQ(sign_in_->finish("dest"), std::unexpected(std::string("Start signing in with Twitch first")));
}

TEST_F(TwitchSignIn, AStreamKeyThatCantBeFetchedStillSignsIn) {
    routes(500);
    browser_works_ = false;
    auto started = sign_in_->start("dest");
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(*started->find("browser"), json::Value(false));
    auto finished = sign_in_->finish("dest");
    ASSERT_TRUE(finished.has_value()) << finished.error();
    EXPECT_EQ(*finished->find("stream_key"), json::Value(false));
    EXPECT_NE(finished->find("stream_key_error"), nullptr);
    EXPECT_EQ(slots_.read("dest", "twitch-access"), "t1");
    EXPECT_EQ(slots_.read_stream_key("dest"), std::nullopt);
}

TEST_F(TwitchSignIn, RefusalsBeforeAnyPoll) {
    routes();
    ASSERT_TRUE(sign_in_->start("a").has_value());
    EXPECT_EQ(sign_in_->finish("b"), std::unexpected(std::string("Start signing in with Twitch first")));
    EXPECT_EQ(sign_in_->finish("a"), std::unexpected(std::string("Start signing in with Twitch first")));
    EXPECT_EQ(sign_in_->start("  "), std::unexpected(std::string("no destination to sign in for")));
    EXPECT_EQ(waits_.load(), 0);

    TwitchSignInSetup without;
    without.slots = &slots_;
    without.client_id = "  ";
    EXPECT_EQ(TwitchDestinationSignIn(without).start("a"),
              std::unexpected(std::string("Twitch sign-in isn't available in this build")));
}

TEST_F(TwitchSignIn, ACancelEndsAWaitingFinish) {
    routes();
    holding_ = true;
    ASSERT_TRUE(sign_in_->start("dest").has_value());
    std::expected<json::Value, std::string> finished;
    std::thread finishing([&] { finished = sign_in_->finish("dest"); });
    ASSERT_TRUE(poll_until([&] { return waits_.load() > 0; }));
    sign_in_->cancel();
    finishing.join();
    EXPECT_EQ(finished, std::unexpected(std::string("Twitch sign-in was canceled")));
    EXPECT_EQ(slots_.read("dest", "twitch-access"), std::nullopt);
}

TEST_F(TwitchSignIn, TheGoLiveKeyComesFromTheStoredTokens) {
    routes();
    EXPECT_FALSE(sign_in_->refresh_stream_key("dest").has_value());
    slots_.write("dest", "twitch-access", "t1");
    slots_.write("dest", "twitch-refresh", "r1");
    auto key = sign_in_->refresh_stream_key("dest");
    ASSERT_TRUE(key.has_value());
    ASSERT_TRUE(key->has_value()) << key->error();
    EXPECT_EQ(**key, "live_key");
    EXPECT_EQ(slots_.read_stream_key("dest"), "live_key");
}

}  // namespace
}  // namespace tandra::chat
