// The streaming-service account through the C interface, against the tests' streaming service
// (HTTPS on this machine with the test's own authority): the answers before the account is open,
// opening it once, a refused sign-in, a sign-in with a second factor, the Cutter+ status, the
// keeper on an open core's workers (joined by core_close), and signing out. No password, code or
// token is in an answer or on standard error. A program of its own: the account is opened once
// per process, so the tests run in the order written.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include "tests/c_interface_support.h"
#include "ffi/account/account_thumbnails.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "services/account/account_service.h"
#include "services/orbisk/testing/orbisk_test_service.h"
#include "services/requests/service_holder.h"
#include "services/start/streaming_service_start.h"

namespace tandra {
namespace {

using orbisk::testing::long_bound;
using orbisk::testing::OrbiskTestService;

// As the program asks before the account's store is made.
const bool memory_store = (setenv("TANDRA_ACCOUNT_STORE", "memory", 1), true);

// The tests' service, kept from the first test that needs it to the end of the program.
OrbiskTestService* service_kept = nullptr;
struct KeepService : ::testing::Environment {
    void TearDown() override {
        delete service_kept;
        service_kept = nullptr;
    }
};
const auto* keeper_environment = ::testing::AddGlobalTestEnvironment(new KeepService);

OrbiskTestService& service() {
    if (service_kept == nullptr) {
        service_kept = new OrbiskTestService();
    }
    return *service_kept;
}

std::string take(char* reply) {
    std::string text = reply ? reply : "(null)";
    core_free_string(reply);
    return text;
}

constexpr const char* secrets[] = {"secret-password", "access-secret", "refresh-secret", "654321",
                                   "backup-secret"};

void expect_no_secret(const std::string& text) {
    for (const char* secret : secrets) {
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}

size_t account_threads() {
    const std::vector<std::string> names = ffi_testing::core_threads();
    return std::ranges::count(names, std::string("tandra-account"));
}

TEST(AccountEntries, BeforeTheAccountIsOpen) {
    ASSERT_TRUE(memory_store);
    EXPECT_EQ(take(core_account_status()), R"({"error":"not open","signed_in":false})");
    EXPECT_EQ(take(core_account_sign_in("tess", "secret-password")),
              R"({"error":"the account isn't open"})");
    EXPECT_EQ(take(core_account_verify_code("c", "654321", 0, 0)),
              R"({"error":"the account isn't open"})");
    EXPECT_EQ(take(core_account_sign_out()), R"({"error":"the account isn't open"})");
    EXPECT_EQ(take(core_cutter_plus_status()), R"({"cutter_plus":false,"error":"not opened"})");
    // A core opened and closed before the account runs no keeper and opens nothing.
    TandraCore* core = core_open(nullptr, nullptr);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(account_threads(), 0u);
    core_close(core);
    EXPECT_EQ(take(core_account_status()), R"({"error":"not open","signed_in":false})");
}

TEST(AccountEntries, TheFirstOpenNamesTheAddress) {
    OrbiskTestService& test_service = service();
    adjust_account_transport_for_tests([&test_service](orbisk::HttpsServiceOptions& options) {
        options.trust_file = test_service.trust_file();
        options.resolve = {test_service.resolve_entry()};
    });
    const std::string signed_out =
        R"({"restoring":false,"signed_in":false,"signed_out_at":null,"signed_out_reason":null,)"
        R"("store_error":null,"username":null})";
    EXPECT_EQ(take(core_account_open(test_service.api_base().c_str())), signed_out);
    EXPECT_EQ(take(core_account_open("https://api.elsewhere.test/api")), signed_out);
    EXPECT_EQ(take(core_account_status()), signed_out);
    EXPECT_EQ(take(core_cutter_plus_status()), R"({"cutter_plus":false})");
    // Going live and the stream information reach the service through the account's client.
    ASSERT_NE(service_holder().get(), nullptr);
    EXPECT_EQ(service_holder().get()->api_base(), test_service.api_base());

    // The second address was ignored: the sign-in reaches the first.
    test_service.set_routes({{"POST /api/auth/login", {{401, R"({"message":"no"})"}}}});
    ::testing::internal::CaptureStderr();
    const std::string refused = take(core_account_sign_in("  tess ", "secret-password"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused,
              R"({"error":"That didn't match. Check your username or email and password.",)"
              R"("kind":"rejected"})");
    EXPECT_EQ(test_service.request_lines(), (std::vector<std::string>{"POST /api/auth/login"}));
    expect_no_secret(log);
    EXPECT_EQ(take(core_account_sign_in(nullptr, "x")),
              R"({"error":"Enter your username or email, and your password.","kind":"rejected"})");
}

TEST(AccountEntries, ASignInWithASecondFactor) {
    OrbiskTestService& test_service = service();
    test_service.set_routes(
        {{"POST /api/auth/login",
          {{200, R"({"requiresTwoFactor":true,"challengeToken":"challenge-7",)"
                 R"("availableMethods":{"passkeys":true}})"}}},
         {"POST /api/auth/login/2fa/backup",
          {{200, R"({"access_token":"access-secret-7","refresh_token":"refresh-secret-7",)"
                 R"("user":{"username":"tess"}})"}}}});
    ::testing::internal::CaptureStderr();
    const std::string asked = take(core_account_sign_in("tess", "secret-password"));
    EXPECT_EQ(asked, R"({"second_factor":{"challenge":"challenge-7","passkeys":true,"totp":false}})");
    EXPECT_EQ(take(core_account_verify_code("challenge-7", "12345", 0, 0)),
              R"({"error":"That code should be 6 digits.","kind":"rejected"})");
    const std::string done = take(core_account_verify_code("challenge-7", " backup-secret ", 1, 0));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(done, R"({"done":true,"username":"tess"})");
    EXPECT_EQ(take(core_account_status()),
              R"({"restoring":false,"signed_in":true,"signed_out_at":null,)"
              R"("signed_out_reason":null,"store_error":null,"username":"tess"})");
    const json::Value sent = test_service.requests().back();
    EXPECT_EQ(*sent.find("body")->if_string(),
              R"({"challengeToken":"challenge-7","code":"backup-secret","rememberDevice":false})");
    EXPECT_NE(log.find("tandra: account: signed in as @tess with a second factor"), std::string::npos)
        << log;
    expect_no_secret(log + asked + done);
}

TEST(AccountEntries, TheCutterPlusStatusAsksTheProfile) {
    OrbiskTestService& test_service = service();
    test_service.set_routes({{"GET /api/auth/profile",
                              {{200, R"({"user":{"cutterPlus":true}})"}, {500, "{}"}}}});
    EXPECT_EQ(take(core_cutter_plus_status()), R"({"cutter_plus":true})");
    EXPECT_EQ(*test_service.requests().back().find("authorization")->if_string(),
              "Bearer access-secret-7");
    EXPECT_EQ(take(core_cutter_plus_status()),
              R"x({"cutter_plus":false,"error":"couldn't read the profile (status 500)"})x");
}

TEST(AccountEntries, ASignedInStreamsThumbnailsGoUpWithTheAccountsSession) {
    OrbiskTestService& test_service = service();
    test_service.set_routes(
        {{"POST /api/streams/live/b/thumbnail", {{401, "{}"}, {401, "{}"}, {204, ""}}},
         {"POST /api/auth/refresh-token",
          {{200, R"({"access_token":"access-secret-8","refresh_token":"refresh-secret-8"})"}}}});
    std::shared_ptr<const quillet::ThumbnailService> thumbnails = signed_in_thumbnail_service();
    ASSERT_NE(thumbnails, nullptr);
    const size_t before = test_service.requests().size();
    const std::vector<uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xD9};
    ::testing::internal::CaptureStderr();
    const std::optional<std::string> error =
        quillet::upload_stream_thumbnail(*thumbnails, "live/b", jpeg);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(error) << *error;
    const std::vector<std::string> lines = test_service.request_lines();
    ASSERT_EQ(lines.size(), before + 4) << log;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()),
              (std::vector<std::string>{"POST /api/streams/live/b/thumbnail",
                                        "POST /api/streams/live/b/thumbnail",
                                        "POST /api/auth/refresh-token",
                                        "POST /api/streams/live/b/thumbnail"}));
    const json::Value last = test_service.requests().back();
    EXPECT_EQ(*last.find("authorization")->if_string(), "Bearer access-secret-8");
    EXPECT_EQ(*last.find("content_type")->if_string(), "image/jpeg");
    EXPECT_NE(log.find("tandra: account: thumbnail upload answered 401 again"), std::string::npos)
        << log;
    expect_no_secret(log);
    EXPECT_EQ(log.find("live/b"), std::string::npos) << log;
}

TEST(AccountEntries, AnOpenCoreRunsTheKeeperAndItsCloseJoinsIt) {
    ASSERT_EQ(account_threads(), 0u);  // no core open: no keeper
    TandraCore* core = core_open(nullptr, nullptr);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(account_threads(), 1u);
    // Reopening: the new core opens before the old one closes, and the keeper moves to it.
    TandraCore* next = core_open(nullptr, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(account_threads(), 1u);
    core_close(core);
    EXPECT_EQ(account_threads(), 1u);
    core_close(next);
    EXPECT_EQ(account_threads(), 0u);
}

TEST(AccountEntries, SigningOut) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(take(core_account_sign_out()), R"({"done":true})");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("tandra: account: signed out by the user; the saved sign-in was removed "
                       "(device trust kept)"),
              std::string::npos)
        << log;
    EXPECT_EQ(take(core_account_status()),
              R"({"restoring":false,"signed_in":false,"signed_out_at":null,)"
              R"("signed_out_reason":null,"store_error":null,"username":null})");
    EXPECT_EQ(take(core_cutter_plus_status()), R"({"cutter_plus":false})");
    EXPECT_EQ(signed_in_thumbnail_service(), nullptr);  // a signed-out stream takes none
    const size_t before = service().requests().size();
    EXPECT_EQ(take(core_cutter_plus_status()), R"({"cutter_plus":false})");
    EXPECT_EQ(service().requests().size(), before);  // signed out: nothing asked
}

// Run only by the test below, in a program of its own: opens the account with an empty address.
TEST(AccountEntries, DISABLED_OpenWithAnEmptyAddress) {
    std::printf("status=%s\n", take(core_account_open("")).c_str());
    std::printf("base=%s\n", service_holder().get()->api_base().c_str());
}

TEST(AccountEntries, AnEmptyAddressOpensTheServicesOwn) {
    const ffi_testing::ChildRun run =
        ffi_testing::run_test_alone("AccountEntries.DISABLED_OpenWithAnEmptyAddress");
    const std::string& output = run.output;
    ASSERT_EQ(run.status, 0) << output;
    EXPECT_NE(output.find("base=" + std::string(built_in_service_api) + "\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find(R"(status={"restoring":false,"signed_in":false,)"), std::string::npos)
        << output;
}

}  // namespace
}  // namespace tandra
