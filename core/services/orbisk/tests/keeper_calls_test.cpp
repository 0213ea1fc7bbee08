// The service client's calls with the signed-in session's keeper, against the tests' streaming
// service: a first 401 is waited on and asked again with the session then current, a second one
// forces one refresh, a 401 after that is handed back with the session kept, and a refresh the
// service refuses signs the session out. No token reaches a log line or an error.

#include <gtest/gtest.h>

#include <ctime>

#include "json/write.h"
#include "secrets/memory_secret_store.h"
#include "services/orbisk/https_service_client.h"
#include "services/orbisk/testing/orbisk_test_service.h"

namespace tandra::orbisk {
namespace {

using testing::OrbiskTestService;

std::string keeper_member(const json::Value& request, std::string_view key) {
    const json::Value* value = request.find(key);
    return value != nullptr && value->is_string() ? *value->if_string() : "-";
}

struct KeeperRig {
    OrbiskTestService service;
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    std::mutex lock;
    std::vector<std::string> lines;
    std::shared_ptr<SessionClient> session;
    std::unique_ptr<HttpsServiceClient> client;

    explicit KeeperRig(bool signed_in = true) {
        if (signed_in) {
            const int64_t ends = static_cast<int64_t>(std::time(nullptr)) + 3000;
            (void)store->set("session", R"({"access_token":"access-secret-1",)"
                                        R"("refresh_token":"refresh-secret-1","username":"tess",)"
                                        R"("expires_at":)" + std::to_string(ends) + "}");
        }
        HttpsServiceOptions options = service.options({});
        session = std::make_shared<SessionClient>(
            [options](std::string_view path, const json::Value& body, const HeaderList& headers) {
                return post_service_json(options, path, body, headers);
            },
            store, real_session_clock(), [this](std::string_view line) {
                std::lock_guard hold(lock);
                lines.emplace_back(line);
            });
        options.keeper = session;
        client = std::make_unique<HttpsServiceClient>(std::move(options));
    }
    std::string log() {
        std::lock_guard hold(lock);
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }
    void expect_no_secret(const std::string& also = "") {
        for (const char* secret : {"access-secret", "refresh-secret"}) {
            EXPECT_EQ(log().find(secret), std::string::npos) << log();
            EXPECT_EQ(also.find(secret), std::string::npos) << also;
        }
    }
};

TEST(KeeperCalls, AFirstUnauthorizedIsWaitedOnThenAskedAgain) {
    KeeperRig rig;
    rig.service.set_routes({{"GET /api/auth/profile", {{401, "{}"}, {200, R"({"user":{}})"}}}});
    auto answer = rig.client->call_service_api("GET", "/auth/profile", std::nullopt);
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(rig.service.request_lines(),
              (std::vector<std::string>{"GET /api/auth/profile", "GET /api/auth/profile"}));
    EXPECT_NE(rig.log().find("GET (path of 13 bytes) answered 401 with a token valid for "),
              std::string::npos)
        << rig.log();
    EXPECT_NE(rig.log().find("s more: asking again in 1500 ms before touching the session"),
              std::string::npos);
    rig.expect_no_secret();
}

TEST(KeeperCalls, ASecondUnauthorizedForcesOneRefreshAndTheNewTokenIsSent) {
    KeeperRig rig;
    rig.service.set_routes(
        {{"GET /api/users/me/stream-info", {{401, "{}"}, {401, "{}"}, {200, R"({"title":"T"})"}}},
         {"POST /api/auth/refresh-token",
          {{200, R"({"access_token":"access-secret-2","refresh_token":"refresh-secret-2"})"}}}});
    auto answer = rig.client->call_service_api("GET", "/users/me/stream-info", std::nullopt);
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->status, 200);
    const auto requests = rig.service.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(keeper_member(requests[2], "path"), "/api/auth/refresh-token");
    EXPECT_EQ(keeper_member(requests[2], "authorization"), "-");
    EXPECT_EQ(keeper_member(requests[2], "body"), R"({"refresh_token":"refresh-secret-1"})");
    EXPECT_EQ(keeper_member(requests[3], "authorization"), "Bearer access-secret-2");
    EXPECT_EQ(rig.session->current_session()->username, "tess");
    EXPECT_NE(rig.log().find("GET (path of 21 bytes) answered 401 again (access token expires in "),
              std::string::npos)
        << rig.log();
    EXPECT_NE(rig.log().find("refreshed (access token expires in 1h0m)"), std::string::npos);
    rig.expect_no_secret();
}

TEST(KeeperCalls, AnUnauthorizedAfterTheRefreshIsHandedBackWithTheSessionKept) {
    KeeperRig rig;
    rig.service.set_routes(
        {{"GET /api/auth/profile", {{401, R"({"message":"no"})"}}},
         {"POST /api/auth/refresh-token",
          {{200, R"({"access_token":"access-secret-2","refresh_token":"refresh-secret-2"})"}}}});
    auto answer = rig.client->call_service_api("GET", "/auth/profile", std::nullopt);
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->status, 401);
    EXPECT_EQ(rig.service.request_lines(),
              (std::vector<std::string>{"GET /api/auth/profile", "GET /api/auth/profile",
                                        "POST /api/auth/refresh-token", "GET /api/auth/profile"}));
    EXPECT_TRUE(rig.session->current_session());
    EXPECT_NE(rig.log().find("GET (path of 13 bytes) still answered 401; the session is kept (not "
                             "signed out)"),
              std::string::npos);
    rig.expect_no_secret();
}

TEST(KeeperCalls, ARefusedRefreshSignsOutAndTheCallSaysSo) {
    KeeperRig rig;
    rig.service.set_routes({{"GET /api/auth/profile", {{401, "{}"}}},
                            {"POST /api/auth/refresh-token", {{401, R"({"message":"Token revoked"})"}}}});
    auto answer = rig.client->call_service_api("GET", "/auth/profile", std::nullopt);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().text, "signed out: Token revoked");
    EXPECT_FALSE(rig.session->current_session());
    EXPECT_FALSE(*rig.store->get("session"));
    ASSERT_TRUE(rig.session->ended());
    rig.expect_no_secret(answer.error().text);
}

TEST(KeeperCalls, SignedOutSendsNothing) {
    KeeperRig rig(false);
    auto answer = rig.client->call_service_api("GET", "/auth/profile", std::nullopt);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().text, "signed out: not signed in");
    EXPECT_TRUE(rig.service.requests().empty());
}

}  // namespace
}  // namespace tandra::orbisk
