// The stream-information request through the C interface, against the tests' streaming service
// (HTTPS on this machine with the test's own authority): before and after the service's client
// is set up, the stream info kept, sent to the service, read back and read from it again (a
// change made on the service's side), and no token or path of the service in any reply or log
// line.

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
          {{200, R"({"categories":[{"name":"Art","slug":"art","categoryType":"game"}]})"}}},
         {"PUT /api/users/me/stream-info",
          {{200, R"({"title":"Late show","categorySlug":"art","categoryName":"Art","sessionTags":["chill"]})"}}},
         {"GET /api/users/me/stream-info",
          {{200, R"({"title":"Changed on Orbisk","categorySlug":"art","categoryName":"Art","sessionTags":["chill"]})"}}}});
    ::testing::internal::CaptureStderr();
    std::vector<std::string> replies;
    replies.push_back(ask("tags", nullptr));
    replies.push_back(ask("viewers", ""));
    replies.push_back(ask("refund", "r1"));
    replies.push_back(ask("chat_modes", ""));
    replies.push_back(ask("emote_used", "Kappa"));
    replies.push_back(ask("category_search", " art "));
    replies.push_back(ask("no such request", ""));
    replies.push_back(ask("platforms", ""));
    replies.push_back(ask("search_one", R"({"platform": "orbisk", "query": " art "})"));
    replies.push_back(ask("set", R"({"record": {"title": " Late show", "category": {"name": "Art", "slug": "art"}},
                                     "platforms": ["orbisk", "kick"], "orbisk": {"sessionTags": ["chill"]}})"));
    replies.push_back(ask("record", "0"));
    replies.push_back(ask("get", ""));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(replies, (std::vector<std::string>{
                           R"(["chill"])",
                           R"({"live":true,"other":{},"viewers":3})",
                           "null",
                           R"({"error":"expired"})",
                           R"j({"error":"Orbisk said no (status 413)"})j",
                           R"({"categories":[{"art":"","game":true,"name":"Art","slug":"art"}],"source":"orbisk"})",
                           R"({"error":"unknown request no such request"})",
                           R"([{"id":"orbisk","name":"Orbisk","signed_in":true}])",
                           R"({"categories":[{"id":"art","name":"Art"}]})",
                           R"j({"kick":{"error":"Sign in with Kick first","notes":["category not changed on Kick (Sign in with Kick first)"]},)j"
                           R"("orbisk":{"notes":[],"ok":true,"stored":{"categoryName":"Art","categorySlug":"art",)"
                           R"("coverUrl":null,"description":null,"languages":[],"sessionTags":["chill"],"title":"Late show"}}})",
                           R"({"changes":[],"orbisk":{"categoryName":"Art","categorySlug":"art","coverUrl":null,)"
                           R"("description":null,"languages":[],"sessionTags":["chill"],"title":"Late show"},)"
                           R"("record":{"category":{"name":"Art","slug":"art"},"tags":[],"title":" Late show"},"seq":0})",
                           R"({"changes":[{"category":"Art","fields":["title"],"platform":"orbisk","seq":1,"title":"Changed on Orbisk"}],)"
                           R"("follow":null,"orbisk":{"categoryName":"Art","categorySlug":"art","coverUrl":null,"description":null,)"
                           R"("languages":[],"sessionTags":["chill"],"title":"Changed on Orbisk"},"read":["orbisk"],)"
                           R"("record":{"category":{"name":"Art","slug":"art"},"tags":[],"title":"Changed on Orbisk"},"seq":1})",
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
