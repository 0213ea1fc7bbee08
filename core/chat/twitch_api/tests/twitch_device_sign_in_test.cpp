#include "chat/twitch_api/twitch_device_sign_in.h"

#include <gtest/gtest.h>

#include "chat/twitch_api/tests/twitch_stand_in.h"

namespace tandra::chat {
namespace {

using TwitchDeviceSignIn = testing::TwitchSuite;

TEST_F(TwitchDeviceSignIn, TheDeviceCodeAnswerIsReadWithItsDefaults) {
    const struct {
        const char* answer;
        const char* result;  // the user code, or the failure
        uint64_t interval;
        uint64_t expires_in;
    } cases[] = {
        {R"([200, "{\"device_code\":\"d\",\"user_code\":\"U\",\"verification_uri\":\"https://a\",\"interval\":0,\"expires_in\":60}"])",
         "U", 1, 60},
        {R"([200, "{\"device_code\":\"d\",\"user_code\":\"U\",\"verification_uri\":\"https://a\"}"])",
         "U", 5, 1800},
        {R"([200, "{\"user_code\":\"U\",\"verification_uri\":\"https://a\"}"])",
         "Twitch's answer had no device code", 0, 0},
        {R"([200, "{\"device_code\":\"d\",\"verification_uri\":\"https://a\"}"])",
         "Twitch's answer had no code to show", 0, 0},
        {R"([200, "{\"device_code\":\"d\",\"user_code\":\"U\"}"])",
         "Twitch's answer had no activation page", 0, 0},
        {R"([400, "{\"message\":\"invalid client\"}"])",
         "Twitch didn't start the sign-in: invalid client", 0, 0},
        {R"([500, ""])", "Twitch didn't start the sign-in: it answered 500", 0, 0},
    };
    for (const auto& c : cases) {
        server_->set_routes(std::string(R"({"POST /id/oauth2/device": )") + c.answer + "}");
        auto got = request_twitch_device_code(hosts().identity, hosts().road, "clientid");
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(got ? got->user_code : got.error(), c.result);
        if (got) {
            EXPECT_EQ(got->interval, c.interval);
            EXPECT_EQ(got->expires_in, c.expires_in);
        }
    }
    const auto seen = server_->requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen[0].body.starts_with(
        "client_id=clientid&scopes=user%3Aread%3Achat%20user%3Awrite%3Achat%20user%3Abot%20"))
        << seen[0].body;
    EXPECT_TRUE(seen[0].body.ends_with("%20user%3Aread%3Aemail%20user%3Aread%3Aemotes"));
}

TEST_F(TwitchDeviceSignIn, PollingFollowsTwitchsPaceUntilAnEnd) {
    const std::string pending = R"([400, "{\"message\":\"authorization_pending\"}"])";
    const std::string slow = R"([400, "{\"message\":\"slow_down\"}"])";
    const std::string done = R"([200, "{\"access_token\":\"a\",\"refresh_token\":\"r\"}"])";
    const struct {
        std::vector<std::string> answers;  // one per attempt, set during the wait before it
        const char* result;                // the access token, or the failure
        std::vector<uint64_t> waits;
        uint64_t expires_in = 1800;
    } cases[] = {
        {{pending, slow, slow, done}, "a", {5, 5, 10, 15}},
        {{R"([503, ""])", done}, "a", {5, 5}},
        {{R"([400, ""])"}, "Twitch sign-in didn't finish: it answered 400", {5}},
        {{R"([400, "{\"message\":\"access_denied\"}"])"}, "Twitch sign-in was declined", {5}},
        {{R"([400, "{\"message\":\"invalid device code\"}"])"},
         "The Twitch code expired before it was approved. Start again.",
         {5}},
        {{R"([400, "{\"message\":\"odd\"}"])"}, "Twitch sign-in didn't finish: odd", {5}},
        {{R"([200, "{\"access_token\":\"\"}"])"}, "Twitch's answer had no access token", {5}},
        {{pending, pending},
         "The Twitch code expired before it was approved. Start again.",
         {5, 5},
         10},
        {{}, "Twitch sign-in was canceled", {5}},
    };
    for (const auto& c : cases) {
        std::vector<uint64_t> waits;
        size_t attempt = 0;
        const SignInWait wait = [&](uint64_t seconds) {
            waits.push_back(seconds);
            if (attempt >= c.answers.size()) {
                return false;  // the user cancels
            }
            server_->set_routes(R"({"POST /id/oauth2/token": )" + c.answers[attempt++] + "}");
            return true;
        };
        DeviceAuthorization authorization{"dev", "U", "https://a", 5, c.expires_in};
        auto got = poll_twitch_device_token(hosts().identity, hosts().road, "clientid",
                                            authorization, wait);
        SCOPED_TRACE(c.result);
        EXPECT_EQ(got ? got->access_token : got.error(), c.result);
        EXPECT_EQ(waits, c.waits);
    }
    const auto seen = server_->requests();
    ASSERT_FALSE(seen.empty());
    const std::string& body = seen.back().body;
    EXPECT_TRUE(body.starts_with("client_id=clientid&scopes=user%3Aread%3Achat")) << body;
    EXPECT_TRUE(body.ends_with(
        "&device_code=dev&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code"))
        << body;
}

TEST(TwitchSignInWait, ACancelEndsTheWaitAndAWaitWithoutOneRunsOut) {
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(wait_unless_canceled(cancel)(3600));  // set on entry: no wait at all
    cancel = false;
    EXPECT_TRUE(wait_unless_canceled(cancel)(0));
}

}  // namespace
}  // namespace tandra::chat
