// The account's state and failures as the C interface writes them, and its keeper: the loop's
// background restore and session checks, and the seat it takes on an open core's workers, handed
// on when that core closes.

#include "services/account/account_service.h"

#include <gtest/gtest.h>

#include <thread>

#include "json/write.h"
#include "secrets/memory_secret_store.h"
#include "services/account/account_keeper.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

struct Lines {
    std::mutex lock;
    std::vector<std::string> lines;
    std::string all() {
        std::lock_guard hold(lock);
        std::string out;
        for (const auto& line : lines) out += line + "\n";
        return out;
    }
};

// An account whose service answers every sessionless POST with `status` and `body`.
std::shared_ptr<AccountService> test_account(std::shared_ptr<SecretStore> store, Lines& lines,
                                             uint16_t status, std::string body,
                                             std::optional<std::string> store_error = {}) {
    auto post = [status, body](std::string_view, const json::Value&, const orbisk::HeaderList&) {
        orbisk::ServiceAnswer answer;
        answer.status = status;
        answer.body = json::Value(body);
        return std::expected<orbisk::ServiceAnswer, std::string>(answer);
    };
    auto session = std::make_shared<orbisk::SessionClient>(
        post, std::move(store), orbisk::real_session_clock(), [&lines](std::string_view line) {
            std::lock_guard hold(lines.lock);
            lines.lines.emplace_back(line);
        });
    return std::make_shared<AccountService>(session, nullptr, std::move(store_error));
}

std::string saved_session(int64_t expires_in) {
    const int64_t ends = static_cast<int64_t>(std::time(nullptr)) + expires_in;
    return R"({"access_token":"access-secret","refresh_token":"refresh-secret","username":"tess",)"
           R"("expires_at":)" + std::to_string(ends) + "}";
}

bool wait_for(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(AccountService, TheStatusOfASignedOutAccount) {
    Lines lines;
    auto account = test_account(std::make_shared<MemorySecretStore>(), lines, 200, "");
    EXPECT_EQ(json::to_compact_text(account_status_value(*account)),
              R"({"restoring":false,"signed_in":false,"signed_out_at":null,)"
              R"("signed_out_reason":null,"store_error":null,"username":null})");
    account->set_signed_out_reason("the session ended");
    EXPECT_EQ(json::to_compact_text(*account_status_value(*account).find("signed_out_reason")),
              R"("the session ended")");
}

TEST(AccountService, TheStatusOfASignedInAccountWithAStoreInMemory) {
    Lines lines;
    auto store = std::make_shared<MemorySecretStore>();
    ASSERT_TRUE(store->set("session", saved_session(3600)));
    auto account = test_account(store, lines, 200, "", "the credential store failed: no keyring");
    EXPECT_EQ(json::to_compact_text(account_status_value(*account)),
              R"({"restoring":false,"signed_in":true,"signed_out_at":null,)"
              R"("signed_out_reason":null,"store_error":"the credential store failed: no keyring",)"
              R"("username":"tess"})");
}

TEST(AccountService, FailuresByKind) {
    using Kind = orbisk::SessionError::Kind;
    EXPECT_EQ(json::to_compact_text(account_error_value({Kind::refused, "That didn't match."})),
              R"({"error":"That didn't match.","kind":"rejected"})");
    EXPECT_EQ(json::to_compact_text(account_error_value({Kind::signed_out, "not signed in"})),
              R"({"error":"signed out: not signed in","kind":"signed_out"})");
    EXPECT_EQ(json::to_compact_text(account_error_value({Kind::unreachable, "status 502"})),
              R"({"error":"couldn't reach Orbisk: status 502","kind":"network"})");
    EXPECT_EQ(json::to_compact_text(
                  account_error_value({Kind::store, "the credential store failed: locked"})),
              R"({"error":"The desktop keyring couldn't keep your Orbisk sign-in (locked). Unlock )"
              R"(the keyring, or start one (GNOME Keyring or KWallet), then sign in again.",)"
              R"("kind":"storage"})");
}

TEST(AccountService, TheTransportTakesTheTestHooksRoadOnlyWithTheHooksOn) {
    setenv("TANDRA_TEST_CA_FILE", "/tmp/stand-in-ca.pem", 1);
    setenv("TANDRA_TEST_RESOLVE", "api.orbisk.test:4431:127.0.0.1", 1);
    for (const bool hooks : {true, false}) {
        if (hooks) {
            setenv("TANDRA_TEST_HOOKS", "1", 1);
        } else {
            unsetenv("TANDRA_TEST_HOOKS");
        }
        const orbisk::HttpsServiceOptions transport =
            account_transport("https://api.orbisk.test:4431/api/");
        EXPECT_EQ(transport.api_base, "https://api.orbisk.test:4431/api");
        EXPECT_EQ(transport.trust_file, hooks ? "/tmp/stand-in-ca.pem" : "") << hooks;
        EXPECT_EQ(transport.resolve,
                  hooks ? std::vector<std::string>{"api.orbisk.test:4431:127.0.0.1"}
                        : std::vector<std::string>{})
            << hooks;
    }
    unsetenv("TANDRA_TEST_CA_FILE");
    unsetenv("TANDRA_TEST_RESOLVE");
}

TEST(AccountKeeper, ARefusedRefreshEndsTheSessionWithItsReason) {
    Lines lines;
    auto store = std::make_shared<MemorySecretStore>();
    ASSERT_TRUE(store->set("session", saved_session(100)));  // within the 300 s margin
    auto account = test_account(store, lines, 401, "");
    BackgroundWorkers workers;
    ASSERT_TRUE(workers.start("tandra-account", [account](std::stop_token stop) {
        run_account_refresh(*account, std::move(stop), KeeperTiming{10ms, 1});
    }));
    EXPECT_TRUE(wait_for([&] { return !account->session().current_session(); })) << lines.all();
    const json::Value status = account_status_value(*account);
    EXPECT_EQ(json::to_compact_text(*status.find("signed_out_reason")),
              R"x("Orbisk refused the refresh token (HTTP 401: the session ended)")x");
    EXPECT_TRUE(status.find("signed_out_at")->is_number());
    workers.stop_and_join();
    EXPECT_EQ(lines.all().find("secret"), std::string::npos) << lines.all();
}

TEST(AccountKeeper, AFailingCheckIsOneLineAndTheSessionStays) {
    Lines lines;
    auto store = std::make_shared<MemorySecretStore>();
    ASSERT_TRUE(store->set("session", saved_session(100)));
    auto account = test_account(store, lines, 503, "");
    ::testing::internal::CaptureStderr();
    BackgroundWorkers workers;
    ASSERT_TRUE(workers.start("tandra-account", [account](std::stop_token stop) {
        run_account_refresh(*account, std::move(stop), KeeperTiming{10ms, 1});
    }));
    EXPECT_TRUE(wait_for([&] {
        return lines.all().find("background refresh check: couldn't reach Orbisk: HTTP 503; "
                                "trying again soon") != std::string::npos;
    })) << lines.all();
    workers.stop_and_join();
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(account->session().current_session());
    EXPECT_FALSE(account->signed_out_reason());
}

TEST(AccountKeeper, TheKeeperRunsOnASeatAndMovesWhenItsCoreCloses) {
    Lines lines;
    auto account = test_account(std::make_shared<MemorySecretStore>(), lines, 200, "");
    auto first = std::make_shared<BackgroundWorkers>();
    auto second = std::make_shared<BackgroundWorkers>();
    auto seat_one = std::make_unique<AccountKeeperSeat>(first, KeeperTiming{10ms, 1});
    EXPECT_EQ(first->running(), 0u);  // no account yet: no keeper
    keep_account(account);
    EXPECT_EQ(first->running(), 1u);
    auto seat_two = std::make_unique<AccountKeeperSeat>(second, KeeperTiming{10ms, 1});
    EXPECT_EQ(second->running(), 0u);  // one keeper at a time
    seat_one.reset();                  // the first core closes
    first->stop_and_join();
    EXPECT_EQ(first->running(), 0u);
    EXPECT_EQ(second->running(), 1u);
    seat_two.reset();
    second->stop_and_join();
    EXPECT_EQ(second->running(), 0u);
}

}  // namespace
}  // namespace tandra
