#include "services/orbisk/https_service_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "json/write.h"
#include "services/orbisk/follow_stream_info.h"
#include "services/orbisk/testing/orbisk_test_service.h"

namespace tandra::orbisk {
namespace {

using testing::OrbiskTestService;
using testing::test_session;

std::string member(const json::Value& request, std::string_view key) {
    const json::Value* value = request.find(key);
    return value != nullptr && value->is_string() ? *value->if_string() : "-";
}

// A session that a test may change while the client runs.
struct SessionCell {
    std::mutex lock;
    std::optional<Session> session = test_session();
    std::function<std::optional<Session>()> reader() {
        return [this] {
            std::lock_guard hold(lock);
            return session;
        };
    }
};

TEST(HttpsServiceClient, SendsTheBearerTokenAndReadsTheAnswer) {
    OrbiskTestService service;
    service.set_routes({{"GET /api/streams/tags", {{200, R"({"tags":["a","b"]})"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options(cell.reader()));
    auto answer = client.call_service_api("GET", "/streams/tags", std::nullopt);
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(json::to_compact_text(answer->body), R"({"tags":["a","b"]})");
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(member(requests[0], "authorization"), "Bearer access-token-0123456789abcdef");
    EXPECT_EQ(member(requests[0], "accept"), "application/json");
    EXPECT_EQ(member(requests[0], "body"), "-");
}

TEST(HttpsServiceClient, SendsABodyAsJson) {
    OrbiskTestService service;
    service.set_routes({{"POST /api/emotes/recent", {{200, "{}"}}},
                        {"PATCH /api/chat/settings", {{200, "{}"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options(cell.reader()));
    ASSERT_TRUE(client.call_service_api("POST", "/emotes/recent",
                                        json::Value(json::Object{{"code", json::Value("Kappa")}})));
    ASSERT_TRUE(client.call_service_api("PATCH", "/chat/settings", std::nullopt));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(member(requests[0], "content_type"), "application/json");
    EXPECT_EQ(member(requests[0], "body"), R"({"code":"Kappa"})");
    EXPECT_EQ(member(requests[1], "method"), "PATCH");
    EXPECT_EQ(member(requests[1], "content_type"), "-");
}

TEST(HttpsServiceClient, NoContentAndTooLargeAreAnswersWithANullBody) {
    OrbiskTestService service;
    service.set_routes({{"POST /api/gone", {{204, ""}}},
                        {"POST /api/big", {{413, "<html>Request Entity Too Large</html>"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options(cell.reader()));
    auto gone = client.call_service_api("POST", "/gone", json::Value(json::Object{}));
    ASSERT_TRUE(gone) << gone.error().text;
    EXPECT_EQ(gone->status, 204);
    EXPECT_TRUE(gone->body.is_null());
    auto big = client.call_service_api("POST", "/big", json::Value(json::Object{}));
    ASSERT_TRUE(big) << big.error().text;
    EXPECT_EQ(big->status, 413);
    EXPECT_TRUE(big->body.is_null());
}

TEST(HttpsServiceClient, AnswerUnauthorizedIsAskedOnceMoreWithTheSessionReadAfresh) {
    OrbiskTestService service;
    service.set_routes({{"GET /api/users/me/stream-info",
                         {{401, R"({"message":"expired"})"}, {200, R"({"title":"T"})"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options([&cell]() -> std::optional<Session> {
        std::lock_guard hold(cell.lock);
        std::optional<Session> now = cell.session;
        cell.session = test_session("renewed-token-0123456789abcdef");
        return now;
    }));
    auto answer = client.call_service_api("GET", "/users/me/stream-info", std::nullopt);
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->status, 200);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(member(requests[0], "authorization"), "Bearer access-token-0123456789abcdef");
    EXPECT_EQ(member(requests[1], "authorization"), "Bearer renewed-token-0123456789abcdef");
}

TEST(HttpsServiceClient, ASecondUnauthorizedIsHandedBackAndLoggedWithoutTheToken) {
    OrbiskTestService service;
    service.set_routes({{"GET /api/auth/profile", {{401, R"({"message":"no"})"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options(cell.reader()));
    ::testing::internal::CaptureStderr();
    auto answer = client.call_service_api("GET", "/auth/profile", std::nullopt);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->status, 401);
    EXPECT_EQ(service.requests().size(), 2u);
    EXPECT_NE(log.find("still answered 401; the session is kept (not signed out)"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("access-token"), std::string::npos) << log;
    EXPECT_EQ(log.find("/auth/profile"), std::string::npos) << log;
}

TEST(HttpsServiceClient, SignedOutSendsNothing) {
    OrbiskTestService service;
    HttpsServiceClient client(service.options([] { return std::optional<Session>{}; }));
    auto answer = client.call_service_api("GET", "/streams/tags", std::nullopt);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().text, "signed out: not signed in to Orbisk");
    EXPECT_TRUE(service.requests().empty());
}

TEST(HttpsServiceClient, AnUntrustedServiceIsNotReachedAndItsErrorNamesOnlyTheHost) {
    OrbiskTestService service;
    HttpsServiceOptions options = service.options(SessionCell{}.reader());
    SessionCell cell;
    options.session = cell.reader();
    options.trust_file.clear();  // the system's authorities, which never signed the test's
    HttpsServiceClient client(std::move(options));
    ::testing::internal::CaptureStderr();
    auto answer =
        client.call_service_api("GET", "/overlay/x?token=overlay-secret-0123", std::nullopt);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().text.starts_with("couldn't reach Orbisk: ")) << answer.error().text;
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(log, "");  // said to the caller, not logged
    for (const std::string_view secret : {"overlay-secret", "access-token", "/overlay/x"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << log;
        EXPECT_EQ(answer.error().text.find(secret), std::string::npos) << answer.error().text;
    }
}

TEST(HttpsServiceClient, TheAccountIdIsAskedOncePerSignIn) {
    OrbiskTestService service;
    service.set_routes({{"GET /api/users/me", {{200, R"({"id":"chan-7"})"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options(cell.reader()));
    EXPECT_EQ(client.account_user_id().value_or("-"), "chan-7");
    EXPECT_EQ(client.account_user_id().value_or("-"), "chan-7");
    EXPECT_EQ(service.requests().size(), 1u);
    {
        std::lock_guard hold(cell.lock);
        cell.session->username = "someone else";
    }
    EXPECT_EQ(client.account_user_id().value_or("-"), "chan-7");
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST(HttpsServiceClient, AnAccountAnswerWithoutAnIdIsAnError) {
    OrbiskTestService service;
    service.set_routes({{"GET /api/users/me", {{403, R"({"message":"no"})"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options(cell.reader()));
    auto id = client.account_user_id();
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error().text, "couldn't read the account (status 403)");
}

TEST(HttpsServiceClient, FollowsAnEventStreamUntilItEnds) {
    OrbiskTestService service;
    service.set_routes({{"GET /api/users/me/stream-info/events",
                         {{200,
                           "sse:: hello\r\n\r\n|data: {\"title\":\"One\",\"categorySlug\":\"c\"}\n"
                           "\n|event: ping\ndata: {}\n\n|data: {\"streamInfo\":"
                           "{\"title\":\"Two\"}}\n\n"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options(cell.reader()));
    std::vector<ServiceEvent> events;
    std::vector<std::string> titles;
    std::atomic<bool> stop{false};
    auto done = follow_stream_info(
        client, [&](const ServiceEvent& event) { events.push_back(event); },
        [&](const StreamInfo& info) { titles.push_back(info.title); }, stop);
    ASSERT_TRUE(done) << done.error();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], (ServiceEvent{"ping", "{}"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"One", "Two"}));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(member(requests[0], "accept"), "text/event-stream");
    EXPECT_EQ(member(requests[0], "authorization"), "Bearer access-token-0123456789abcdef");
}

TEST(HttpsServiceClient, AnEventStreamEndsWhenItsStopFlagIsSet) {
    OrbiskTestService service;
    service.set_routes(
        {{"GET /api/users/me/stream-info/events", {{200, "sse:data: {\"title\":\"A\"}\n\n|hold"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options(cell.reader()));
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread setter([&] {
        const auto until = std::chrono::steady_clock::now() + testing::long_bound;
        while (seen.load() == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stop = true;
    });
    auto done = follow_stream_info(client, {}, [&](const StreamInfo&) { ++seen; }, stop);
    setter.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(seen.load(), 1);
}

TEST(HttpsServiceClient, AnEventStreamThatGoesQuietEnds) {
    OrbiskTestService service;
    service.set_routes(
        {{"GET /api/users/me/stream-info/events", {{200, "sse:data: {\"title\":\"A\"}\n\n|quiet"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options(cell.reader()));
    std::atomic<bool> stop{false};
    int seen = 0;
    EventStreamLimits limits;
    limits.idle = std::chrono::seconds(1);
    auto done = follow_stream_info(client, {}, [&](const StreamInfo&) { ++seen; }, stop, limits);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "couldn't reach Orbisk: the event stream went quiet");
    EXPECT_EQ(seen, 1);
}

TEST(HttpsServiceClient, ARefusedEventStreamIsAnError) {
    OrbiskTestService service;
    service.set_routes(
        {{"GET /api/users/me/stream-info/events", {{401, R"({"message":"token expired"})"}}}});
    SessionCell cell;
    HttpsServiceClient client(service.options(cell.reader()));
    std::atomic<bool> stop{false};
    auto done = follow_stream_info(client, {}, {}, stop);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "couldn't reach Orbisk: token expired");
}

TEST(AddressHost, NamesTheHostAndPortOnly) {
    EXPECT_EQ(address_host("https://api.orbisk.test:8443/api/x?token=1"), "api.orbisk.test:8443");
    EXPECT_EQ(address_host("https://user:pw@host/p"), "host");
    EXPECT_EQ(address_host(""), "?");
}

}  // namespace
}  // namespace tandra::orbisk

#include "secrets/memory_secret_store.h"

namespace tandra::orbisk {
namespace {

TEST(SessionInStore, ReadsTheSignInKeptInTheStore) {
    auto store = std::make_shared<MemorySecretStore>();
    const auto session = session_in_store(store);
    EXPECT_FALSE(session());
    ASSERT_TRUE(store->set("session", "{not json"));
    EXPECT_FALSE(session());
    ASSERT_TRUE(store->set("session",
                           R"({"access_token":"a1","refresh_token":"r1","username":"Tess",)"
                           R"("expires_at":4102444800})"));
    const std::optional<Session> read = session();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->access_token, "a1");
    EXPECT_EQ(read->username, "Tess");
    const auto client = service_session_new("https://api.orbisk.test/api", store);
    EXPECT_EQ(client->api_base(), "https://api.orbisk.test/api");
    EXPECT_EQ(client->current_session(), read);
}

TEST(SessionInStore, ASignedInClientOfTheStoreSendsItsToken) {
    testing::OrbiskTestService service;
    service.set_routes({{"GET /api/streams/tags", {{200, "{}"}}}});
    auto store = std::make_shared<MemorySecretStore>();
    ASSERT_TRUE(store->set("session",
                           R"({"access_token":"stored-token","refresh_token":"r","username":"u",)"
                           R"("expires_at":4102444800})"));
    HttpsServiceClient client(service.options(session_in_store(store)));
    ASSERT_TRUE(client.call_service_api("GET", "/streams/tags", std::nullopt));
    EXPECT_EQ(member(service.requests().at(0), "authorization"), "Bearer stored-token");
}

}  // namespace
}  // namespace tandra::orbisk
