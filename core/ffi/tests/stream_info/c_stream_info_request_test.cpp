// The stream-information request through the C interface, against the tests' streaming service
// (HTTPS on this machine with the test's own authority): before and after the service's client
// is set up, and with no token or path of the service in any reply or log line.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ffi/tandra_core.h"
#include "services/orbisk/https_service_client.h"
#include "services/orbisk/testing/orbisk_test_service.h"
#include "services/requests/service_holder.h"

namespace tandra {
namespace {

using orbisk::testing::OrbiskTestService;
using orbisk::testing::test_session;

std::string ask(const char* name, const char* argument) {
    char* reply = core_stream_info_request(name, argument);
    EXPECT_NE(reply, nullptr);
    std::string text = reply != nullptr ? reply : "";
    core_free_string(reply);
    return text;
}

// The process's service holder is set once, so the whole road is one test: first without the
// service's client, then with one that reaches the tests' service.
TEST(StreamInfoRequestEntry, AnswersFromTheStoreThePlatformsAndTheService) {
    {
        SCOPED_TRACE("before the service's client exists");
        EXPECT_EQ(ask("tags", ""), R"({"error":"Orbisk isn't set up yet"})");
        EXPECT_EQ(ask(nullptr, nullptr), R"({"error":"Orbisk isn't set up yet"})");
        EXPECT_EQ(ask("set", R"({"record": {"title": "Late show"}})"), "{}");
        EXPECT_EQ(ask("kick_set_category", "4x"), R"({"error":"Pick a Kick category"})");
        EXPECT_EQ(ask("twitch_stream_key", nullptr),
                  R"j({"error":"Sign in with Twitch first (Destinations)"})j");
        EXPECT_EQ(ask("category_search", "art"),
                  R"j({"error":"Sign in to Orbisk, Twitch or Kick (Destinations) to search categories"})j");
    }
    OrbiskTestService service;
    const Session session = test_session();
    ASSERT_TRUE(service_holder().set(std::make_shared<orbisk::HttpsServiceClient>(
        service.options([session] { return std::optional<Session>(session); }))));
    service.set_routes(
        {{"GET /api/streams/tags", {{200, R"({"tags":["chill"]})"}}},
         {"GET /api/users/me", {{200, R"({"id":"chan-7"})"}}},
         {"GET /api/streams/user/Tess%20Tester", {{200, R"({"isLive":true,"viewerCount":3})"}}},
         {"POST /api/channel-points/chan-7/redemptions/r1/refund", {{204, ""}}},
         {"GET /api/chat/channels/chan-7/policy", {{401, R"({"message":"expired"})"}}},
         {"POST /api/emotes/recent", {{413, "<html>too large</html>"}}},
         {"GET /api/categories/search?query=art&limit=12",
          {{200, R"({"categories":[{"name":"Art","slug":"art","categoryType":"game"}]})"}}}});
    ::testing::internal::CaptureStderr();
    std::vector<std::string> replies;
    replies.push_back(ask("tags", nullptr));
    replies.push_back(ask("viewers", ""));
    replies.push_back(ask("refund", "r1"));
    replies.push_back(ask("chat_modes", ""));
    replies.push_back(ask("emote_used", "Kappa"));
    replies.push_back(ask("category_search", " art "));
    replies.push_back(ask("no such request", ""));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(replies, (std::vector<std::string>{
                           R"(["chill"])",
                           R"({"live":true,"other":{},"viewers":3})",
                           "null",
                           R"({"error":"expired"})",
                           R"j({"error":"Orbisk said no (status 413)"})j",
                           R"({"categories":[{"art":"","game":true,"name":"Art","slug":"art"}],"source":"orbisk"})",
                           R"({"error":"unknown request no such request"})",
                       }));
    for (const std::string& secret :
         {session.access_token, session.refresh_token, std::string("/chat/channels"),
          std::string("/api/")}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << log;
        for (const std::string& reply : replies) {
            EXPECT_EQ(reply.find(secret), std::string::npos) << reply;
        }
    }
    // The 401 was asked twice, with the bearer token, and said so without it.
    EXPECT_NE(log.find("still answered 401"), std::string::npos) << log;
    const auto lines = service.request_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GET /api/chat/channels/chan-7/policy"), 2);
}

}  // namespace
}  // namespace tandra
