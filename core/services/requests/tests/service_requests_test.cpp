#include "services/requests/service_requests.h"

#include <gtest/gtest.h>

#include "base/percent_encoding.h"
#include "json/write.h"
#include "services/orbisk/https_service_client.h"
#include "services/orbisk/testing/orbisk_test_service.h"
#include "services/requests/reply_values.h"
#include "services/requests/service_calls.h"

namespace tandra {
namespace {

using orbisk::testing::OrbiskTestService;
using orbisk::testing::test_session;

// A holder set to a client of the test service, signed in unless told otherwise.
struct SignedIn {
    explicit SignedIn(bool signed_in = true) {
        std::optional<Session> session;
        if (signed_in) {
            session = test_session();
        }
        holder.set(std::make_shared<orbisk::HttpsServiceClient>(
            service.options([session] { return session; })));
    }
    std::string ask(std::string_view name, std::string_view argument = "",
                    const ViewerCountSources& sources = {}) {
        return json::to_compact_text(service_request_reply(holder, name, argument, sources));
    }
    OrbiskTestService service;
    ServiceHolder holder;
};

std::string body_of(const json::Value& request) {
    const json::Value* body = request.find("body");
    return body != nullptr && body->is_string() ? *body->if_string() : "-";
}

TEST(ServiceRequests, BeforeTheClientExistsEveryNameIsNotSetUp) {
    ServiceHolder holder;
    for (const std::string_view name : {"tags", "viewers", "no such thing", ""}) {
        EXPECT_EQ(json::to_compact_text(service_request_reply(holder, name, "", {})),
                  R"({"error":"Orbisk isn't set up yet"})");
    }
}

TEST(ServiceRequests, AnUnknownNameIsNamedInTheError) {
    SignedIn in;
    EXPECT_EQ(in.ask("no such thing"), R"({"error":"unknown request no such thing"})");
    EXPECT_EQ(in.ask(""), R"({"error":"unknown request "})");
    EXPECT_TRUE(in.service.requests().empty());
}

TEST(ServiceRequests, TagsAreTheAnswersTagList) {
    SignedIn in;
    in.service.set_routes({{"GET /api/streams/tags",
                            {{200, R"({"tags":["chill","speedrun"]})"}, {200, R"({"x":1})"}}}});
    EXPECT_EQ(in.ask("tags"), R"(["chill","speedrun"])");
    EXPECT_EQ(in.ask("tags"), "[]");
}

TEST(ServiceRequests, AFailedGetIsTheClientsError) {
    SignedIn in;
    in.service.set_routes({{"GET /api/streams/tags", {{500, R"({"message":"down"})"}, {502, ""}}}});
    EXPECT_EQ(in.ask("tags"), R"({"error":"couldn't reach Orbisk: down"})");
    EXPECT_EQ(in.ask("tags"), R"({"error":"couldn't reach Orbisk: status 502"})");
}

TEST(ServiceRequests, RecentListsAskForEight) {
    SignedIn in;
    in.service.set_routes({{"GET /api/users/me/recent-titles?limit=8", {{200, R"(["a","b"])"}}},
                           {"GET /api/users/me/recent-categories?limit=8", {{200, R"([{"n":1}])"}}}});
    EXPECT_EQ(in.ask("recent_titles"), R"(["a","b"])");
    EXPECT_EQ(in.ask("recent_categories"), R"([{"n":1}])");
}

TEST(ServiceRequests, ACategorySearchIsTrimmedEncodedAndPassedOn) {
    SignedIn in;
    in.service.set_routes({{"GET /api/categories/search?query=caf%C3%A9%20run&limit=12",
                            {{200, R"({"categories":[{"slug":"x"}]})"}}}});
    EXPECT_EQ(in.ask("search_categories", " \t caf\xc3\xa9 run\n"), R"({"categories":[{"slug":"x"}]})");
}

TEST(ServiceRequests, ViewersWhenSignedOutStillCarryTheOtherCounts) {
    SignedIn in(false);
    ViewerCountSources sources;
    sources.chat_bus = [] {
        return std::vector<std::pair<std::string, uint64_t>>{{"twitch", 4}, {"kick", 2}};
    };
    EXPECT_EQ(in.ask("viewers", "", sources),
              R"({"error":"not signed in to Orbisk","other":{"kick":2,"twitch":4}})");
    EXPECT_TRUE(in.service.requests().empty());
}

TEST(ServiceRequests, ViewersReadTheAccountsStream) {
    SignedIn in;
    in.service.set_routes({{"GET /api/streams/user/Tess%20Tester",
                            {{200, R"({"isLive":true,"viewerCount":12})"},
                             {200, R"({"isLive":"yes","viewerCount":1.5})"},
                             {200, R"({"isLive":true,"viewerCount":18446744073709551615})"},
                             {404, R"({"message":"no stream"})"}}}});
    EXPECT_EQ(in.ask("viewers"), R"({"live":true,"other":{},"viewers":12})");
    EXPECT_EQ(in.ask("viewers"), R"({"live":false,"other":{},"viewers":0})");
    EXPECT_EQ(in.ask("viewers"), R"({"live":true,"other":{},"viewers":0})");
    EXPECT_EQ(in.ask("viewers"), R"({"error":"couldn't reach Orbisk: no stream","other":{}})");
}

TEST(ViewerCounts, LiveConnectionsCountOverTheChatBus) {
    ViewerCountSources sources;
    sources.chat_bus = [] {
        return std::vector<std::pair<std::string, uint64_t>>{{"youtube", 9}, {"kick", 2}};
    };
    sources.kick = [] { return std::optional<uint64_t>(5); };
    sources.twitch = [] { return std::optional<uint64_t>{}; };
    sources.owncast = [] { return std::optional<uint64_t>(1); };
    EXPECT_EQ(json::to_compact_text(viewer_counts_by_platform(sources)),
              R"({"kick":5,"owncast":1,"youtube":9})");
    EXPECT_EQ(json::to_compact_text(viewer_counts_by_platform({})), "{}");
}

TEST(ServiceRequests, ChatModesGoToTheAccountsChannel) {
    SignedIn in;
    in.service.set_routes({{"GET /api/users/me", {{200, R"({"id":"chan-7"})"}}},
                           {"GET /api/chat/channels/chan-7/policy", {{200, R"({"slow":3})"}}},
                           {"PATCH /api/chat/channels/chan-7/settings", {{200, R"({"ok":1})"}}}});
    EXPECT_EQ(in.ask("chat_modes"), R"({"slow":3})");
    EXPECT_EQ(in.ask("set_chat_modes", R"({"slow": 10})"), R"({"ok":1})");
    EXPECT_EQ(in.ask("set_chat_modes", "not json"), R"({"ok":1})");
    const auto requests = in.service.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(body_of(requests[2]), R"({"slow":10})");
    EXPECT_EQ(body_of(requests[3]), "-");
}

TEST(ServiceRequests, RedemptionIdsKeepLettersDigitsAndHyphens) {
    SignedIn in;
    in.service.set_routes(
        {{"GET /api/users/me", {{200, R"({"id":"chan-7"})"}}},
         {"POST /api/channel-points/chan-7/redemptions/ab-12cd/refund", {{200, R"({"done":true})"}}},
         {"POST /api/channel-points/chan-7/redemptions/x9/fulfill", {{204, ""}}}});
    EXPECT_EQ(in.ask("refund", "ab-1 2/c d/../"), R"({"done":true})");
    EXPECT_EQ(in.ask("fulfill", " x9?"), "null");
    EXPECT_EQ(in.ask("refund", " /.?! "), R"({"error":"no redemption"})");
    const auto lines = in.service.request_lines();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "GET /api/users/me",
                         "POST /api/channel-points/chan-7/redemptions/ab-12cd/refund",
                         "POST /api/channel-points/chan-7/redemptions/x9/fulfill"}));
    EXPECT_EQ(body_of(in.service.requests()[1]), "{}");
}

TEST(ServiceRequests, RefusalsGiveTheServicesMessage) {
    SignedIn in;
    in.service.set_routes({{"GET /api/users/me", {{200, R"({"id":"c"})"}}},
                           {"GET /api/chat/channels/c/policy",
                            {{403, R"({"message":["first","second"]})"},
                             {403, R"({"message":[3,"second"]})"},
                             {403, R"({"message":7})"},
                             {403, R"("just a text")"},
                             {413, "<html>too large</html>"},
                             {401, R"({"message":"token expired"})"}}}});
    EXPECT_EQ(in.ask("chat_modes"), R"({"error":"first"})");
    EXPECT_EQ(in.ask("chat_modes"), R"({"error":""})");
    EXPECT_EQ(in.ask("chat_modes"), R"j({"error":"Orbisk said no (status 403)"})j");
    EXPECT_EQ(in.ask("chat_modes"), R"j({"error":"Orbisk said no (status 403)"})j");
    EXPECT_EQ(in.ask("chat_modes"), R"j({"error":"Orbisk said no (status 413)"})j");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(in.ask("chat_modes"), R"({"error":"token expired"})");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("access-token"), std::string::npos) << log;
    EXPECT_EQ(log.find("/chat/channels"), std::string::npos) << log;
}

TEST(ServiceRequests, EmotesAreNotedAndListed) {
    SignedIn in;
    in.service.set_routes({{"POST /api/emotes/recent", {{204, ""}}},
                           {"GET /api/emotes?channel=Tess%20Tester", {{200, R"({"sets":[]})"}}}});
    EXPECT_EQ(in.ask("emote_used", "Kappa \"x\""), "null");
    EXPECT_EQ(in.ask("emote_collections"), R"({"sets":[]})");
    EXPECT_EQ(body_of(in.service.requests()[0]), R"({"code":"Kappa \"x\""})");
}

TEST(ServiceRequests, EmoteCollectionsNeedASignIn) {
    SignedIn in(false);
    EXPECT_EQ(in.ask("emote_collections"), R"({"error":"Sign in to Orbisk first"})");
    EXPECT_TRUE(in.service.requests().empty());
}

TEST(ServiceRequests, OverlaysListAlertsWidgetsAndChats) {
    SignedIn in;
    in.service.set_routes(
        {{"GET /api/users/me", {{200, R"({"id":"chan-7"})"}}},
         {"GET /api/sounds-stickers/chan-7/settings/owner", {{200, R"({"overlayToken":"st1"})"}}},
         {"GET /api/stream-widgets",
          {{200, R"([{"name":"Goal","overlayToken":"w1","kind":"goal"},{"name":"Bare","overlayToken":"w2"},{"name":5,"overlayToken":"w3"},"x"])"}}},
         {"GET /api/overlay/chat-configs",
          {{200, R"([{"name":"Main","browserSourceToken":"c1"},{"name":"No token"}])"}}}});
    // The API at "https://api.orbisk.test:<port>/api" has its pages at "https://orbisk.test:<port>".
    std::string web = in.service.api_base();
    web.erase(web.size() - 4).erase(8, 4);
    EXPECT_EQ(in.ask("orbisk_overlays"),
              "[{\"kind\":\"alerts\",\"name\":\"Alerts, sounds and stickers\",\"url\":\"" + web +
                  "/overlay/stickers/chan-7?token=st1\"},{\"kind\":\"goal\",\"name\":\"Goal\","
                  "\"url\":\"" +
                  web + "/overlay/widget/w1\"},{\"kind\":null,\"name\":\"Bare\",\"url\":\"" + web +
                  "/overlay/widget/w2\"},{\"kind\":\"chat\",\"name\":\"Main (chat)\",\"url\":\"" +
                  web + "/overlay/chat-multi/c1\"}]");
}

TEST(ServiceRequests, OverlaysWithoutStickerSettingsStillListTheRest) {
    SignedIn in;
    in.service.set_routes(
        {{"GET /api/users/me", {{200, R"({"id":"chan-7"})"}}},
         {"GET /api/sounds-stickers/chan-7/settings/owner", {{404, R"({"message":"none"})"}}},
         {"GET /api/stream-widgets", {{200, R"([{"name":"Goal","overlayToken":"w1"}])"}}},
         {"GET /api/overlay/chat-configs", {{500, "{}"}}}});
    const json::Value reply = service_request_reply(in.holder, "orbisk_overlays", "", {});
    ASSERT_TRUE(reply.is_array());
    ASSERT_EQ(reply.if_array()->size(), 1u);
    EXPECT_EQ(*reply.if_array()->front().find("name")->if_string(), "Goal");
}

TEST(ServiceRequests, OverlaysWithoutTheAccountAreItsError) {
    SignedIn in;
    in.service.set_routes({{"GET /api/users/me", {{500, "{}"}}}});
    EXPECT_EQ(in.ask("orbisk_overlays"), R"j({"error":"couldn't read the account (status 500)"})j");
    EXPECT_EQ(in.service.requests().size(), 1u);
}

TEST(ReplyValues, PercentEncodingKeepsOnlyTheUnreservedBytes) {
    EXPECT_EQ(percent_encoded("a b"), "a%20b");
    EXPECT_EQ(percent_encoded("\xc3\xa9"), "%C3%A9");
    EXPECT_EQ(percent_encoded("Az09-._~"), "Az09-._~");
    EXPECT_EQ(percent_encoded("/?&=+%"), "%2F%3F%26%3D%2B%25");
    EXPECT_EQ(percent_encoded(""), "");
}

TEST(ReplyValues, AnswersBecomeReplies) {
    using orbisk::ServiceAnswer;
    EXPECT_EQ(json::to_compact_text(service_reply_value(ServiceAnswer{204, json::Value()})), "null");
    EXPECT_EQ(json::to_compact_text(service_reply_value(ServiceAnswer{200, json::Value(3)})), "3");
    EXPECT_EQ(json::to_compact_text(service_reply_value(
                  ServiceAnswer{400, json::Value(json::Object{{"message", json::Value(json::Array{})}})})),
              R"({"error":""})");
    EXPECT_EQ(json::to_compact_text(service_reply_value(std::unexpected(orbisk::ServiceError{
                  orbisk::ServiceError::Kind::call, "couldn't reach Orbisk: no route"}))),
              R"({"error":"couldn't reach Orbisk: no route"})");
}

TEST(ServiceCalls, TheWebBaseIsTheApiHostsRoot) {
    EXPECT_EQ(service_web_base("https://api.orbisk.tv/api/v1"), "https://orbisk.tv");
    EXPECT_EQ(service_web_base("https://api.orbisk.test:8443/api"), "https://orbisk.test:8443");
    EXPECT_EQ(service_web_base("https://orbisk.tv"), "https://orbisk.tv");
}

TEST(ServiceCalls, OnlyTheTwoRecentListsAreKnown) {
    SignedIn in;
    auto list = service_recent_list(*in.holder.get(), "recent-friends");
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error().text, "unknown list recent-friends");
    EXPECT_TRUE(in.service.requests().empty());
}

}  // namespace
}  // namespace tandra
