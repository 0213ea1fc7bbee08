#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "chat/twitch_api/twitch_client.h"
#include "chat/twitch_api/twitch_identity.h"
#include "chat/twitch_api/tests/twitch_stand_in.h"

namespace tandra::chat {
namespace {

using TwitchTokenUse = testing::TwitchSuite;

TEST_F(TwitchTokenUse, RefreshAnswersAreSplitIntoNewTokensTemporaryAndRefused) {
    struct Case {
        const char* answer;
        bool ok;
        RefreshRefusal kind;
        const char* text;  // the failure's, or the refresh token kept
    };
    const Case cases[] = {
        {R"([200, "{\"access_token\":\"a2\"}"])", true, {}, "r1"},
        {R"([200, "{\"access_token\":\"a2\",\"refresh_token\":\"r2\"}"])", true, {}, "r2"},
        {R"([200, "{\"refresh_token\":\"r2\"}"])", false, RefreshRefusal::temporary,
         "Twitch's answer had no access token"},
        {R"([400, "{\"message\":\"Invalid refresh token\"}"])", false, RefreshRefusal::refused,
         "Invalid refresh token"},
        {R"([403, ""])", false, RefreshRefusal::refused, "Twitch said 403"},
        {R"([503, ""])", false, RefreshRefusal::temporary, "it answered 503"},
        {R"([502, "{\"error\":\"Bad Gateway\"}"])", false, RefreshRefusal::temporary,
         "502: Bad Gateway"},
    };
    for (const Case& c : cases) {
        server_->set_routes(std::string(R"({"POST /id/oauth2/token": )") + c.answer + "}");
        auto result = refresh_twitch_tokens(server_->origin() + "/id//", server_->road(),
                                            "clientid", "r1");
        SCOPED_TRACE(c.answer);
        ASSERT_EQ(result.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(result->access_token, "a2");
            EXPECT_EQ(result->refresh_token, c.text);
        } else {
            EXPECT_EQ(result.error().kind, c.kind);
            EXPECT_EQ(result.error().text, c.text);
        }
    }
    const auto seen = server_->requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].path, "/id/oauth2/token");
    EXPECT_EQ(seen[0].body, "grant_type=refresh_token&refresh_token=r1&client_id=clientid");
    EXPECT_EQ(testing::seen_header(seen[0], "content-type"), "application/x-www-form-urlencoded");
}

TEST_F(TwitchTokenUse, ATokenCheckTellsWhoseItIsOrThatItIsNotValid) {
    server_->set_routes(R"({"GET /id/oauth2/validate": [401, "{\"message\":\"invalid\"}"]})");
    EXPECT_TRUE(std::holds_alternative<TokenNotValid>(
        check_twitch_token(server_->origin() + "/id", server_->road(), "tok")));
    EXPECT_EQ(testing::seen_header(server_->requests().at(0), "authorization"), "OAuth tok");

    server_->set_routes(R"({"GET /id/oauth2/validate": [200, "{\"client_id\":\"c\"}"]})");
    EXPECT_EQ(std::get<std::string>(
                  check_twitch_token(server_->origin() + "/id", server_->road(), "tok")),
              "That Twitch token isn't a person's");

    server_->set_routes(R"({"GET /id/oauth2/validate": [500, "{\"message\":\"down\"}"]})");
    EXPECT_EQ(std::get<std::string>(
                  check_twitch_token(server_->origin() + "/id", server_->road(), "tok")),
              "Twitch said 500: down");

    routes("");
    EXPECT_EQ(std::get<TwitchIdentity>(
                  check_twitch_token(server_->origin() + "/id", server_->road(), "tok")),
              (TwitchIdentity{"111", "me", {"a"}}));
}

TEST_F(TwitchTokenUse, ARefusedTokenIsRefreshedOnceAndTheRequestRepeatedWithTheNewOne) {
    server_->set_routes(R"({"GET /api/helix/x": [401, "{}"],
        "POST /id/oauth2/token": [200, "{\"access_token\":\"new\",\"refresh_token\":\"r2\"}"]})");
    TwitchTokens stored;
    TwitchClient client(hosts(), "clientid", {"old", "r1", {}, {}},
                        [&](const TwitchTokens& tokens) { stored = tokens; });
    auto answer = twitch_call(client, "GET", "/helix/x", std::nullopt);
    ASSERT_TRUE(answer.has_value()) << answer.error().text;
    EXPECT_EQ(answer->status, 401);  // the repeat is refused too: handed back as it came
    EXPECT_EQ(stored.access_token, "new");
    EXPECT_EQ(client.tokens().refresh_token, "r2");
    std::vector<std::string> bearers;
    for (const auto& seen : server_->requests()) {
        if (seen.path == "/api/helix/x") {
            bearers.push_back(testing::seen_header(seen, "authorization"));
            EXPECT_EQ(testing::seen_header(seen, "client-id"), "clientid");
        }
    }
    EXPECT_EQ(bearers, (std::vector<std::string>{"Bearer old", "Bearer new"}));
}

TEST_F(TwitchTokenUse, ARefusedRefreshSignsOutAndUnsuccessfulAnswersBecomeTexts) {
    server_->set_routes(R"({"GET /api/helix/x": [401, "{}"],
        "POST /id/oauth2/token": [400, "{\"message\":\"Invalid refresh token\"}"]})");
    auto client = testing::TwitchSuite::client();
    auto refused = twitch_get_json(*client, "GET", "/helix/x", std::nullopt);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().signed_out);
    EXPECT_EQ(refused.error().text, twitch_signed_out_text);

    server_->set_routes(R"({"GET /api/helix/x": [401, "{}"], "POST /id/oauth2/token": [503, ""]})");
    auto unreachable = twitch_get_json(*client, "GET", "/helix/x", std::nullopt);
    ASSERT_FALSE(unreachable.has_value());
    EXPECT_FALSE(unreachable.error().signed_out);
    EXPECT_EQ(unreachable.error().text, "Couldn't reach Twitch: it answered 503");

    const std::pair<const char*, const char*> statuses[] = {
        {R"([403, "{}"])", "Twitch didn't allow that"},
        {R"([403, "{\"message\":\"Missing scope\"}"])", "Twitch didn't allow that (Missing scope)"},
        {R"([429, "{}"])", "Twitch asked to slow down; try again in a moment"},
        {R"([418, "teapot"])", "Twitch said 418"},
        {R"([500, "{\"error\":\"Internal\"}"])", "Twitch said 500: Internal"},
    };
    for (const auto& [answer, text] : statuses) {
        server_->set_routes(std::string(R"({"GET /api/helix/x": )") + answer + "}");
        auto result = twitch_get_json(*client, "GET", "/helix/x", std::nullopt);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().text, text);
        EXPECT_FALSE(result.error().signed_out);
    }
}

TEST_F(TwitchTokenUse, EachMethodCarriesTheBodyItAllows) {
    server_->set_routes(R"({"POST /api/p": [204, ""], "PATCH /api/p": [204, ""],
        "DELETE /api/p": [204, ""], "GET /api/p": [204, ""]})");
    auto client = testing::TwitchSuite::client();
    const json::Value body = json::Object{{"a", json::Value(1)}};
    const struct {
        const char* method;
        std::optional<json::Value> body;
        const char* sent_as;
        const char* sent_body;
        const char* content_type;
    } cases[] = {
        {"POST", std::nullopt, "POST", "{}", "application/json"},
        {"POST", body, "POST", R"({"a":1})", "application/json"},
        {"PUT", body, "POST", R"({"a":1})", "application/json"},
        {"PATCH", std::nullopt, "PATCH", "", "application/json"},
        {"DELETE", body, "DELETE", "", ""},
        {"GET", body, "GET", "", ""},
    };
    for (const auto& c : cases) {
        server_->forget_requests();
        auto answer = twitch_call(*client, c.method, "/p", c.body);
        ASSERT_TRUE(answer.has_value()) << c.method;
        EXPECT_TRUE(answer->body.is_null());  // 204 without a body
        const auto seen = server_->requests();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].method, c.sent_as) << c.method;
        EXPECT_EQ(seen[0].body, c.sent_body) << c.method;
        EXPECT_EQ(testing::seen_header(seen[0], "content-type"), c.content_type) << c.method;
    }
}

TEST_F(TwitchTokenUse, TokensRefusedOnTwoThreadsAtOnceAreRenewedByOneGrant) {
    // The refused answers come late, so both threads send the old token before either renews.
    server_->set_routes(R"({"GET /api/slow": [401, "{}", {}, 2],
        "POST /id/oauth2/token": [200, "{\"access_token\":\"new\",\"refresh_token\":\"r2\"}"]})");
    auto client = testing::TwitchSuite::client();
    std::thread other([&] { (void)twitch_call(*client, "GET", "/slow", std::nullopt); });
    (void)twitch_call(*client, "GET", "/slow", std::nullopt);
    other.join();
    std::vector<std::string> grants;
    std::vector<std::string> bearers;
    for (const auto& seen : server_->requests()) {
        if (seen.path == "/id/oauth2/token") {
            grants.push_back(seen.body);
        } else if (seen.path == "/api/slow") {
            bearers.push_back(testing::seen_header(seen, "authorization"));
        }
    }
    EXPECT_EQ(grants, std::vector<std::string>{
                          "grant_type=refresh_token&refresh_token=r1&client_id=clientid"});
    std::ranges::sort(bearers);
    EXPECT_EQ(bearers, (std::vector<std::string>{"Bearer new", "Bearer new", "Bearer old",
                                                 "Bearer old"}));
}

TEST_F(TwitchTokenUse, TheOwnUserIsCheckedOnceAndAStillRefusedTokenSignsOut) {
    routes("");
    auto client = testing::TwitchSuite::client();
    ASSERT_TRUE(twitch_me(*client).has_value());
    ASSERT_TRUE(twitch_me(*client).has_value());
    EXPECT_EQ(server_->requests().size(), 1u);

    server_->set_routes(R"({"GET /id/oauth2/validate": [401, "{}"],
        "POST /id/oauth2/token": [200, "{\"access_token\":\"new\"}"]})");
    auto signed_out = refresh_twitch_me(*client);
    ASSERT_FALSE(signed_out.has_value());
    EXPECT_TRUE(signed_out.error().signed_out);
    EXPECT_EQ(signed_out.error().text, twitch_signed_out_text);
}

}  // namespace
}  // namespace tandra::chat
