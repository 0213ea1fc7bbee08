#include <gtest/gtest.h>

#include <thread>

#include "chat/youtube/tests/youtube_stand_in.h"

namespace tandra::chat {
namespace {

using testing::Route;
using Kind = YouTubeErrorKind;

json::Value error_answer(std::string reason, std::string message) {
    return json::Value(json::Object{
        {"error", json::Value(json::Object{
                      {"message", std::move(message)},
                      {"errors", json::Value(json::Array{json::Value(
                                     json::Object{{"reason", std::move(reason)}})})}})}});
}

TEST(YouTubeErrors, AreClassifiedByStatusThenReasonWithTheMessageCleanedOfMarkup) {
    struct Case {
        uint16_t status;
        json::Value body;
        Kind kind;
        std::string text;
    };
    const Case cases[] = {
        {401, error_answer("liveChatEnded", ""), Kind::SignedOut, std::string(youtube_signed_out_text)},
        {403, error_answer("liveChatEnded", ""), Kind::ChatEnded, "The YouTube chat has ended"},
        {403, error_answer("liveChatDisabled", ""), Kind::ChatOff,
         "Chat is turned off for this YouTube broadcast"},
        {429, error_answer("quotaExceeded", ""), Kind::SlowDown,
         "YouTube asked Studio to slow down; trying again shortly"},
        {403, error_answer("quotaExceeded", ""), Kind::QuotaUsedUp,
         "Tandra Studio's YouTube allowance for today is used up (it renews at midnight Pacific time)"},
        {405, json::Value(), Kind::NotOffered, "YouTube didn't offer that"},
        {403, error_answer("forbidden", "You <b>cannot</b> do > that"), Kind::NotAllowed,
         "YouTube didn't allow that: You cannot do > that"},
        {500, json::Value(), Kind::Other, "YouTube said 500"},
        {503, json::Value(json::Array{json::Value(1),
                                      json::Value(json::Object{{"error", json::Value(json::Object{
                                                                   {"message", "Backend Error"},
                                                                   {"status", "UNAVAILABLE"}})}})}),
         Kind::Other, "YouTube said 503: Backend Error"},
        {400, json::Value(json::Object{{"error", json::Value(json::Object{{"message", "a <tag"}})}}),
         Kind::Other, "YouTube said 400: a "},
    };
    for (const Case& c : cases) {
        const YouTubeError error = classify_error(c.status, c.body);
        EXPECT_EQ(error.kind, c.kind) << c.text;
        EXPECT_EQ(youtube_error_text(error), c.text);
    }
    EXPECT_EQ(read_error_body(cases[8].body).reason, "UNAVAILABLE");
}

class YouTubeRequests : public testing::YouTubeStandIn {};

TEST_F(YouTubeRequests, SendTheBearerTokenAndReadTheJsonAnswerOfOneAddress) {
    answer({{"GET /youtube/v3/videos?part=snippet", 200, parsed(R"({"items":[1]})")},
            {"PUT /youtube/v3/videos?part=snippet", 204, ""}});
    auto yt = client();
    auto got = send_request(*yt, "GET", "/youtube/v3/videos?part=snippet");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, parsed(R"({"items":[1]})"));
    auto empty = send_request(*yt, "PUT", "/youtube/v3/videos?part=snippet",
                              parsed(R"({"id":"v"})"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->is_null());
    const auto requests = server_->requests();
    ASSERT_EQ(seen(), (std::vector<std::string>{"GET /youtube/v3/videos?part=snippet",
                                                "PUT /youtube/v3/videos?part=snippet"}));
    EXPECT_EQ(testing::seen_header(requests[0], "authorization"), "Bearer old-access");
    EXPECT_EQ(testing::seen_header(requests[0], "accept"), "application/json");
    EXPECT_EQ(testing::seen_header(requests[1], "content-type"), "application/json");
    EXPECT_EQ(requests[1].body, R"({"id":"v"})");
}

TEST_F(YouTubeRequests, RefreshOnceOnA401AndRepeatWithTheNewToken) {
    answer({{"GET /a", 401, ""},
            {"POST /token", 200, parsed(R"({"access_token":"new-access","expires_in":"3600"})")}});
    auto yt = client();
    auto got = send_request(*yt, "GET", "/a");
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().kind, Kind::SignedOut);  // the repeat's 401 is not refreshed again
    EXPECT_EQ(seen(), (std::vector<std::string>{"GET /a", "POST /token", "GET /a"}));
    const auto requests = server_->requests();
    EXPECT_EQ(testing::seen_header(requests[2], "authorization"), "Bearer new-access");
    EXPECT_EQ(requests[1].body,
              "client_id=id-1&client_secret=secret-1&grant_type=refresh_token&refresh_token=the-"
              "refresh");
    EXPECT_EQ(yt->current_access_token(), "new-access");
    EXPECT_EQ(saved_, std::vector<std::string>{"new-access"});
}

TEST_F(YouTubeRequests, SimultaneousRefusalsShareOneRefresh) {
    answer({{"GET /a", 401, "", 0.5},
            {"POST /token", 200, parsed(R"({"access_token":"new-access"})"), 0.5}});
    auto yt = client();
    std::thread other([&] { (void)send_request(*yt, "GET", "/a"); });
    (void)send_request(*yt, "GET", "/a");
    other.join();
    std::vector<std::string> token_requests;
    for (const std::string& line : seen()) {
        if (line == "POST /token") {
            token_requests.push_back(line);
        }
    }
    EXPECT_EQ(token_requests, std::vector<std::string>{"POST /token"});
    EXPECT_EQ(saved_, std::vector<std::string>{"new-access"});
}

TEST_F(YouTubeRequests, ARefusedOrUnreachableRefreshEndsTheRequest) {
    answer({{"GET /a", 401, ""}, {"POST /token", 400, parsed(R"({"error":"invalid_grant"})")}});
    auto refused = send_request(*client(), "GET", "/a");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, Kind::SignedOut);
    EXPECT_EQ(youtube_error_text(refused.error()), youtube_signed_out_text);

    answer({{"GET /a", 401, ""}, {"POST /token", 502, "not json"}});
    auto unreachable = request_json(*client(), "GET", "/a");
    ASSERT_FALSE(unreachable.has_value());
    EXPECT_EQ(unreachable.error(), "Couldn't reach Google: it answered 502");
}

TEST_F(YouTubeRequests, AFailedAnswerKeepsYouTubesReason) {
    answer({{"DELETE /b", 404, error_answer("liveChatBanNotFound", "gone")}});
    auto got = send_request(*client(), "DELETE", "/b");
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().kind, Kind::NotOffered);
    EXPECT_EQ(got.error().reason, "liveChatBanNotFound");
}

TEST_F(YouTubeRequests, AnUnreachableYouTubeIsSaidSo) {
    YouTubeEndpoints nowhere = endpoints();
    nowhere.api_base = "https://127.0.0.1:1";
    auto yt = new_shared_youtube_client(nowhere, {}, {"t", "r"}, {});
    auto got = request_json(*yt, "GET", "/a");
    ASSERT_FALSE(got.has_value());
    EXPECT_TRUE(got.error().starts_with("Couldn't reach YouTube: ")) << got.error();
}

class GoogleTokens : public testing::YouTubeStandIn {};

TEST_F(GoogleTokens, FailedAnswersAreRefusalsOrUnreachable) {
    struct Case {
        long status;
        std::string body;
        OAuthErrorKind kind;
        std::string text;
    };
    const Case cases[] = {
        {200, R"({"access_token":""})", OAuthErrorKind::Unreachable,
         "Google's answer had no access token"},
        {400, R"({"error_description":"bad code","error":"invalid_grant"})",
         OAuthErrorKind::Rejected, "bad code"},
        {400, R"({"error_description":"","error":"invalid_grant"})", OAuthErrorKind::Rejected,
         "invalid_grant"},
        {400, "{}", OAuthErrorKind::Rejected, "Google said 400"},
        {500, R"({"error":"internal"})", OAuthErrorKind::Unreachable, "500: internal"},
        {502, "<html>", OAuthErrorKind::Unreachable, "it answered 502"},
        {402, "{}", OAuthErrorKind::Unreachable, "it answered 402"},
    };
    for (const Case& c : cases) {
        answer({{"POST /token", c.status, c.body}});
        auto grant = post_token_form(endpoints(), {{"a", "b"}});
        ASSERT_FALSE(grant.has_value()) << c.text;
        EXPECT_EQ(grant.error().kind, c.kind) << c.text;
        EXPECT_EQ(grant.error().text, c.text);
    }
    EXPECT_EQ(oauth_error_message({OAuthErrorKind::Rejected, "bad code"}),
              "Google didn't accept the sign-in (bad code). Sign in with YouTube again.");
}

TEST_F(GoogleTokens, TheCodeExchangeSendsItsFormPercentEncoded) {
    answer({{"POST /token", 200,
             parsed(R"({"access_token":"a","refresh_token":"r","scope":"s t","expires_in":60})")}});
    auto grant = exchange_code(endpoints(), {"id", "sec ret&="}, "c/1", "v\xc3\xa9", "http://x:1");
    ASSERT_TRUE(grant.has_value());
    EXPECT_EQ(grant->expires_in, 60u);
    EXPECT_EQ(grant->refresh_token, "r");
    EXPECT_EQ(grant->scope, "s t");
    const auto requests = server_->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].body,
              "client_id=id&client_secret=sec%20ret%26%3D&code=c%2F1&code_verifier=v%C3%A9&grant_"
              "type=authorization_code&redirect_uri=http%3A%2F%2Fx%3A1");
    EXPECT_EQ(testing::seen_header(requests[0], "content-type"),
              "application/x-www-form-urlencoded");
}

TEST(GoogleTokenGrant, ReadsTheLifetimeOnlyAsAWholeCount) {
    const std::pair<std::string, std::optional<uint64_t>> cases[] = {
        {R"("3600")", 3600}, {R"("+5")", 5},  {"7", 7},          {R"("-5")", std::nullopt},
        {R"("5a")", std::nullopt}, {"-5", std::nullopt}, {"1.5", std::nullopt},
        {R"("")", std::nullopt},   {R"("+")", std::nullopt},
    };
    for (const auto& [written, expected] : cases) {
        auto value = json::parse_json_value(R"({"access_token":"a","expires_in":)" + written + "}");
        ASSERT_TRUE(value.has_value());
        auto grant = read_token_grant(*value);
        ASSERT_TRUE(grant.has_value());
        EXPECT_EQ(grant->expires_in, expected) << written;
    }
    EXPECT_FALSE(read_token_grant(json::Value(json::Object{{"access_token", ""}})).has_value());
}

TEST_F(GoogleTokens, ARefreshWithoutANewRefreshTokenKeepsTheOldOne) {
    answer({{"POST /token", 200, parsed(R"({"access_token":"a2"})")}});
    auto grant = refresh_grant(endpoints(), {"id", "s"}, "keep-me");
    ASSERT_TRUE(grant.has_value());
    EXPECT_EQ(grant->refresh_token, "keep-me");
}

TEST_F(GoogleTokens, RevokingTreatsABlankOrAlreadyInvalidTokenAsDone) {
    EXPECT_TRUE(revoke_token(endpoints(), "  ").has_value());
    EXPECT_TRUE(seen().empty());
    answer({{"POST /revoke", 400, parsed(R"({"error":"invalid_token"})")}});
    EXPECT_TRUE(revoke_token(endpoints(), " t ").has_value());
    EXPECT_EQ(server_->requests().at(0).body, "token=t");
    answer({{"POST /revoke", 400, parsed(R"({"error":"other"})")}});
    EXPECT_EQ(revoke_token(endpoints(), "t").error(), "Google answered 400 (other)");
    answer({{"POST /revoke", 500, "x"}});
    EXPECT_EQ(revoke_token(endpoints(), "t").error(), "Google answered 500");
}

}  // namespace
}  // namespace tandra::chat
