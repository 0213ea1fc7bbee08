// The signed-in session on a clock of the test's and a stand-in for the service's sessionless
// POST: restoring the saved sign-in, adopting answers, keeping the token fresh, the refresh's
// tries and pauses, a refresh the service refuses, the decision after a 401, and signing out.

#include "services/orbisk/session_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>

#include "json/text_reader.h"
#include "json/write.h"
#include "secrets/memory_secret_store.h"
#include "services/orbisk/token_expiry.h"

namespace tandra::orbisk {
namespace {

using namespace std::chrono_literals;

constexpr int64_t start_wall = 1'800'000'000;

// A store whose reads, writes or deletes can be made to fail.
struct TestStore final : SecretStore {
    MemorySecretStore inner;
    std::atomic<bool> fail_reads = false;
    std::atomic<bool> fail_writes = false;
    std::atomic<bool> fail_deletes = false;
    std::atomic<int> reads = 0;
    Result<std::optional<std::string>> get(std::string_view name) override {
        ++reads;
        if (fail_reads) return fail("the credential store failed: locked");
        return inner.get(name);
    }
    Result<void> set(std::string_view name, std::string_view value) override {
        if (fail_writes) return fail("the credential store failed: locked");
        return inner.set(name, value);
    }
    Result<void> remove(std::string_view name) override {
        if (fail_deletes) return fail("the credential store failed: locked");
        return inner.remove(name);
    }
    std::optional<std::string> entry(std::string_view name) { return *inner.get(name); }
};

// The test's clocks: a sleep moves both on by its length and is noted.
struct TestClock {
    std::atomic<int64_t> wall = start_wall;
    std::mutex lock;
    std::chrono::steady_clock::time_point steady{};
    std::vector<std::chrono::milliseconds> sleeps;
    SessionClock clock() {
        return SessionClock{[this] { return wall.load(); },
                            [this] {
                                std::lock_guard hold(lock);
                                return steady;
                            },
                            [this](std::chrono::milliseconds length) {
                                std::lock_guard hold(lock);
                                sleeps.push_back(length);
                                steady += length;
                                wall += length.count() / 1000;
                            }};
    }
    void advance(std::chrono::seconds by) {
        std::lock_guard hold(lock);
        steady += by;
        wall += by.count();
    }
    std::vector<std::chrono::milliseconds> slept() {
        std::lock_guard hold(lock);
        return sleeps;
    }
};

// The service's answers to sessionless POSTs, in order (the last kept), and what was sent.
struct TestPost {
    std::mutex lock;
    std::deque<std::expected<ServiceAnswer, std::string>> answers;
    std::vector<std::string> sent;  // "path body"
    std::chrono::milliseconds delay{0};
    void answer(uint16_t status, std::string_view body) {
        ServiceAnswer a;
        a.status = status;
        if (auto parsed = json::parse_json_value(body)) a.body = std::move(*parsed);
        std::lock_guard hold(lock);
        answers.emplace_back(std::move(a));
    }
    void transport_failure() {
        std::lock_guard hold(lock);
        answers.emplace_back(std::unexpected(std::string("Could not connect to api.orbisk.test")));
    }
    SessionlessPost post() {
        return [this](std::string_view path, const json::Value& body, const HeaderList&) {
            std::this_thread::sleep_for(delay);
            std::lock_guard hold(lock);
            sent.push_back(std::string(path) + " " + json::to_compact_text(body));
            if (answers.empty()) {
                return std::expected<ServiceAnswer, std::string>(std::unexpected(std::string("none")));
            }
            auto next = answers.front();
            if (answers.size() > 1) answers.pop_front();
            return next;
        };
    }
    size_t count() {
        std::lock_guard hold(lock);
        return sent.size();
    }
};

struct Lines {
    std::mutex lock;
    std::vector<std::string> lines;
    SessionClient::Log log() {
        return [this](std::string_view line) {
            std::lock_guard hold(lock);
            lines.emplace_back(line);
        };
    }
    std::string all() {
        std::lock_guard hold(lock);
        std::string out;
        for (const auto& line : lines) out += line + "\n";
        return out;
    }
};

// A token whose payload says it ends at `exp`.
std::string token_ending(int64_t exp, std::string_view tail = "sig") {
    const std::string payload = R"({"exp":)" + std::to_string(exp) + "}";
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t bits = 0;
    int held = 0;
    for (unsigned char c : payload) {
        bits = (bits << 8) | c;
        held += 8;
        while (held >= 6) {
            held -= 6;
            out.push_back(alphabet[(bits >> held) & 63]);
        }
    }
    if (held > 0) out.push_back(alphabet[(bits << (6 - held)) & 63]);
    return "eyJhbGciOiJIUzI1NiJ9." + out + "." + std::string(tail);
}

std::string saved(const std::string& access, int64_t expires_at,
                  const std::string& refresh = "refresh-secret-1") {
    return R"({"access_token":")" + access + R"(","refresh_token":")" + refresh +
           R"(","username":"tess","expires_at":)" + std::to_string(expires_at) + "}";
}

std::string refresh_answer(const std::string& access, const std::string& refresh) {
    return R"({"access_token":")" + access + R"(","refresh_token":")" + refresh + R"("})";
}

struct Rig {
    std::shared_ptr<TestStore> store = std::make_shared<TestStore>();
    TestClock clock;
    TestPost post;
    Lines lines;
    std::unique_ptr<SessionClient> make() {
        return std::make_unique<SessionClient>(post.post(), store, clock.clock(), lines.log());
    }
};

TEST(SessionClient, RestoresTheSavedSignInWithoutAskingTheService) {
    Rig rig;
    ASSERT_TRUE(rig.store->set("session", saved("access-secret-1", start_wall + 3600)));
    auto client = rig.make();
    ASSERT_TRUE(client->current_session());
    EXPECT_EQ(client->current_session()->username, "tess");
    EXPECT_EQ(rig.post.count(), 0u);
    EXPECT_EQ(rig.lines.all(),
              "startup: saved sign-in loaded (@tess, access token expires in 1h0m)\n");
    EXPECT_FALSE(client->restore_pending());
}

TEST(SessionClient, NoSavedSignInAndAnUnreadableOneAreSaidAndLeft) {
    Rig rig;
    EXPECT_FALSE(rig.make()->current_session());
    EXPECT_EQ(rig.lines.all(), "startup: no saved sign-in\n");
    Rig bad;
    ASSERT_TRUE(bad.store->set("session", "not json access-secret-9"));
    EXPECT_FALSE(bad.make()->current_session());
    EXPECT_TRUE(bad.store->entry("session"));  // left in the store
    EXPECT_NE(bad.lines.all().find("startup: the saved sign-in can't be read as a session ("),
              std::string::npos);
    EXPECT_EQ(bad.lines.all().find("access-secret-9"), std::string::npos) << bad.lines.all();
}

TEST(SessionClient, AStoreUnreadableAtStartIsTriedThreeTimesThenInTheBackground) {
    Rig rig;
    rig.store->fail_reads = true;
    auto client = rig.make();
    EXPECT_EQ(rig.store->reads, 3);
    EXPECT_EQ(rig.clock.slept(), (std::vector<std::chrono::milliseconds>{250ms, 500ms}));
    EXPECT_TRUE(client->restore_pending());
    EXPECT_NE(rig.lines.all().find(
                  "startup: will keep trying the keychain in the background (next in 5s)"),
              std::string::npos);

    // Not due yet: nothing read.
    EXPECT_FALSE(client->retry_saved_sign_in(rig.clock.clock().now()));
    EXPECT_EQ(rig.store->reads, 3);
    // Five failed attempts, each with a longer pause, then the sixth gives up once.
    const int pauses[] = {10, 20, 40, 80, 160};
    rig.clock.advance(5s);
    for (int attempt = 1; attempt <= 5; ++attempt) {
        EXPECT_FALSE(client->retry_saved_sign_in(rig.clock.clock().now()));
        EXPECT_NE(rig.lines.all().find("startup: background try " + std::to_string(attempt) +
                                       " couldn't read the keychain: the credential store failed: "
                                       "locked (next in " +
                                       std::to_string(pauses[attempt - 1]) + "s)"),
                  std::string::npos)
            << rig.lines.all();
        rig.clock.advance(std::chrono::seconds(pauses[attempt - 1]));
    }
    EXPECT_FALSE(client->retry_saved_sign_in(rig.clock.clock().now()));
    EXPECT_NE(rig.lines.all().find("startup: background try 6 couldn't read the keychain: the "
                                   "credential store failed: locked; giving up for this run"),
              std::string::npos);
    EXPECT_FALSE(client->restore_pending());
}

TEST(SessionClient, ABackgroundRestoreFindsTheSessionOnceTheStoreReads) {
    Rig rig;
    rig.store->fail_reads = true;
    auto client = rig.make();
    ASSERT_TRUE(rig.store->inner.set("session", saved("access-secret-1", start_wall + 7200)));
    rig.store->fail_reads = false;
    rig.clock.advance(5s);
    EXPECT_TRUE(client->retry_saved_sign_in(rig.clock.clock().now()));
    EXPECT_TRUE(client->current_session());
    EXPECT_FALSE(client->restore_pending());
    EXPECT_NE(rig.lines.all().find("startup: saved sign-in restored on background try 1 (@tess, "
                                   "access token expires in 1h59m)"),
              std::string::npos);
}

TEST(SessionClient, AdoptingNeedsBothTokensAndReadsTheExpiryFromTheToken) {
    Rig rig;
    auto client = rig.make();
    auto incomplete = client->adopt_session(*json::parse_json_value(R"({"access_token":"a"})"), {});
    ASSERT_FALSE(incomplete);
    EXPECT_EQ(incomplete.error(),
              (SessionError{SessionError::Kind::unreachable, "Orbisk didn't send back a complete session"}));
    EXPECT_FALSE(client->current_session());

    const std::string access = token_ending(start_wall + 900);
    auto session = client->adopt_session(
        *json::parse_json_value(R"({"access_token":")" + access +
                                R"(","refresh_token":"r-1","user":{"username":"ann"},)"
                                R"("trustedDeviceToken":"device-secret"})"),
        std::nullopt);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->username, "ann");
    EXPECT_EQ(session->expires_at, start_wall + 900);
    EXPECT_EQ(rig.store->entry("session"),
              R"({"access_token":")" + access +
                  R"(","refresh_token":"r-1","username":"ann","expires_at":)" +
                  std::to_string(start_wall + 900) + "}");
    EXPECT_EQ(rig.store->entry("trusted-device"), "device-secret");

    // No "exp": an hour; no user: the fallback name.
    auto plain = client->adopt_session(
        *json::parse_json_value(R"({"access_token":"no-dots","refresh_token":"r-2"})"), "bea");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->expires_at, start_wall + 3600);
    EXPECT_EQ(plain->username, "bea");
}

TEST(SessionClient, ASessionThatCannotBeSavedIsKeptForTheRun) {
    Rig rig;
    auto client = rig.make();
    rig.store->fail_writes = true;
    auto session = client->adopt_session(
        *json::parse_json_value(R"({"access_token":"a-secret","refresh_token":"r-secret"})"), {});
    ASSERT_FALSE(session);
    EXPECT_EQ(session.error(), (SessionError{SessionError::Kind::store,
                                             "the credential store failed: locked"}));
    EXPECT_TRUE(client->current_session());
    EXPECT_EQ(rig.lines.all(), "startup: no saved sign-in\ncouldn't save the new session to the "
                               "keychain: the credential store failed: locked (kept in memory for "
                               "this run)\n");
}

TEST(SessionClient, AFreshTokenIsUsedAsItIsAndOneAtTheMarginIsRefreshed) {
    Rig rig;
    ASSERT_TRUE(rig.store->set("session", saved("old-access", start_wall + 301)));
    auto client = rig.make();
    auto fresh = client->ensure_fresh_session(300);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->access_token, "old-access");
    EXPECT_EQ(rig.post.count(), 0u);

    rig.clock.advance(1s);  // exactly the margin left
    rig.post.answer(200, refresh_answer("new-access", "refresh-secret-2"));
    auto renewed = client->ensure_fresh_session(300);
    ASSERT_TRUE(renewed) << renewed.error().text;
    EXPECT_EQ(renewed->access_token, "new-access");
    EXPECT_EQ(renewed->username, "tess");  // kept from the session before
    ASSERT_EQ(rig.post.sent.size(), 1u);
    EXPECT_EQ(rig.post.sent[0], R"(/auth/refresh-token {"refresh_token":"refresh-secret-1"})");
    EXPECT_EQ(rig.lines.all().find("refresh-secret"), std::string::npos);
}

TEST(SessionClient, FiveRotationsInARowAreOneFailedRoundWithTheirPauses) {
    Rig rig;
    ASSERT_TRUE(rig.store->set("session", saved("a", start_wall + 10)));
    auto client = rig.make();
    rig.post.answer(409, "{}");
    auto refreshed = client->ensure_fresh_session(300);
    ASSERT_FALSE(refreshed);
    EXPECT_EQ(refreshed.error(),
              (SessionError{SessionError::Kind::unreachable,
                            "Orbisk is still finishing a rotation; trying again soon"}));
    EXPECT_EQ(rig.post.count(), 5u);
    EXPECT_EQ(rig.clock.slept(),
              (std::vector<std::chrono::milliseconds>{500ms, 1000ms, 2000ms, 4000ms, 8000ms}));
    EXPECT_NE(rig.lines.all().find("refresh didn't go through (Orbisk is still finishing a "
                                   "rotation); session kept, trying again in 5s (failure 1 in a row)"),
              std::string::npos)
        << rig.lines.all();
    EXPECT_TRUE(client->current_session());
}

TEST(SessionClient, RotationsThenTransportFailuresMakeFourRequests) {
    Rig rig;
    ASSERT_TRUE(rig.store->set("session", saved("a", start_wall + 10)));
    auto client = rig.make();
    rig.post.answer(409, "{}");
    rig.post.answer(409, "{}");
    rig.post.transport_failure();
    rig.post.transport_failure();
    auto refreshed = client->refresh_session("refresh-secret-1");
    ASSERT_FALSE(refreshed);
    EXPECT_EQ(rig.post.count(), 4u);
    EXPECT_EQ(rig.clock.slept(), (std::vector<std::chrono::milliseconds>{500ms, 1000ms, 2000ms}));
    EXPECT_EQ(refreshed.error().text,
              "couldn't reach Orbisk: Could not connect to api.orbisk.test; trying again soon");
}

TEST(SessionClient, FailedRoundsBackOffLongerUpToFiveMinutes) {
    Rig rig;
    ASSERT_TRUE(rig.store->set("session", saved("a", start_wall + 100000)));
    auto client = rig.make();
    rig.post.answer(500, R"({"message":"down"})");
    const int64_t waits[] = {5, 10, 20, 40, 80, 160, 300, 300};
    for (int round = 1; round <= 8; ++round) {
        ASSERT_FALSE(client->refresh_session("refresh-secret-1"));
        EXPECT_NE(rig.lines.all().find("refresh didn't go through (HTTP 500: down); session kept, "
                                       "trying again in " +
                                       std::to_string(waits[round - 1]) + "s (failure " +
                                       std::to_string(round) + " in a row)"),
                  std::string::npos)
            << rig.lines.all();
    }
    EXPECT_EQ(rig.post.count(), 16u);  // two tries a round
}

TEST(SessionClient, WhileBackingOffAWorkingTokenIsKeptAndAnExpiredOneWaits) {
    Rig rig;
    ASSERT_TRUE(rig.store->set("session", saved("a", start_wall + 100)));
    auto client = rig.make();
    rig.post.transport_failure();
    ASSERT_FALSE(client->ensure_fresh_session(300));  // 5 s of back-off from now
    const size_t sent = rig.post.count();
    auto kept = client->ensure_fresh_session(300);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->access_token, "a");
    EXPECT_EQ(rig.post.count(), sent);

    Rig expired;
    ASSERT_TRUE(expired.store->set("session", saved("a", start_wall - 5)));
    auto late = expired.make();
    expired.post.transport_failure();
    ASSERT_FALSE(late->ensure_fresh_session(300));
    auto waiting = late->ensure_fresh_session(300);
    ASSERT_FALSE(waiting);
    EXPECT_EQ(waiting.error().text, "the session needs refreshing; trying again in 5s");
    EXPECT_EQ(session_error_display(waiting.error()),
              "couldn't reach Orbisk: the session needs refreshing; trying again in 5s");
}

TEST(SessionClient, ARefusedRefreshTokenEndsTheSessionAndKeepsTheDeviceTrust) {
    Rig rig;
    ASSERT_TRUE(rig.store->set("session", saved("a", start_wall + 10)));
    ASSERT_TRUE(rig.store->set("trusted-device", "device-secret"));
    auto client = rig.make();
    rig.post.answer(401, R"({"message":"Token revoked"})");
    auto refreshed = client->ensure_fresh_session(300);
    ASSERT_FALSE(refreshed);
    EXPECT_EQ(refreshed.error(), (SessionError{SessionError::Kind::signed_out, "Token revoked"}));
    EXPECT_FALSE(client->current_session());
    EXPECT_FALSE(rig.store->entry("session"));
    EXPECT_EQ(rig.store->entry("trusted-device"), "device-secret");
    ASSERT_TRUE(client->ended());
    EXPECT_EQ(client->ended()->reason, "Orbisk refused the refresh token (HTTP 401: Token revoked)");
    EXPECT_EQ(client->ended()->at, start_wall);
    EXPECT_NE(rig.lines.all().find("session ended: Orbisk refused the refresh token (HTTP 401: "
                                   "Token revoked); the saved sign-in was removed (device trust kept)"),
              std::string::npos);

    Rig empty;
    ASSERT_TRUE(empty.store->set("session", saved("a", start_wall + 10)));
    auto other = empty.make();
    empty.post.answer(401, "");
    ASSERT_FALSE(other->ensure_fresh_session(300));
    EXPECT_EQ(other->ended()->reason, "Orbisk refused the refresh token (HTTP 401: the session ended)");
}

TEST(SessionClient, TwoCallersOfAStaleSessionMakeOneRefresh) {
    Rig rig;
    ASSERT_TRUE(rig.store->set("session", saved("a", start_wall + 10)));
    auto client = rig.make();
    rig.post.delay = 200ms;
    rig.post.answer(200, refresh_answer("new-access", "refresh-secret-2"));
    std::expected<Session, SessionError> first, second;
    std::thread one([&] { first = client->ensure_fresh_session(300); });
    std::thread two([&] { second = client->ensure_fresh_session(300); });
    one.join();
    two.join();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->access_token, "new-access");
    EXPECT_EQ(second->access_token, "new-access");
    EXPECT_EQ(rig.post.count(), 1u);
}

TEST(SessionClient, TheDecisionAfterA401) {
    Rig rig;
    auto client = rig.make();
    Session session;
    session.expires_at = start_wall + 3000;
    EXPECT_EQ(client->retry_decision_after_401(session, 0, false), RetryDecision::wait);
    EXPECT_EQ(client->retry_decision_after_401(session, 1, false), RetryDecision::refresh);
    EXPECT_EQ(client->retry_decision_after_401(session, 1, true), RetryDecision::give_up);
    Session ending = session;
    ending.expires_at = start_wall + 120;
    EXPECT_EQ(client->retry_decision_after_401(ending, 0, false), RetryDecision::refresh);
    // A refresh forced a moment ago by another request: the second 401 is handed back.
    rig.post.answer(401, "{}");
    (void)client->force_refresh(session, "GET (path of 5 bytes)");
    EXPECT_EQ(client->retry_decision_after_401(session, 1, false), RetryDecision::give_up);
    rig.clock.advance(120s);
    EXPECT_EQ(client->retry_decision_after_401(session, 1, false), RetryDecision::refresh);
}

TEST(SessionClient, SigningOutForgetsTheSessionAndKeepsTheDeviceTrust) {
    Rig rig;
    ASSERT_TRUE(rig.store->set("session", saved("a", start_wall + 1000)));
    ASSERT_TRUE(rig.store->set("trusted-device", "device-secret"));
    auto client = rig.make();
    ASSERT_TRUE(client->sign_out());
    EXPECT_FALSE(client->current_session());
    EXPECT_FALSE(rig.store->entry("session"));
    EXPECT_EQ(rig.store->entry("trusted-device"), "device-secret");
    EXPECT_NE(rig.lines.all().find("signed out by the user; the saved sign-in was removed (device "
                                   "trust kept)"),
              std::string::npos);

    Rig failing;
    ASSERT_TRUE(failing.store->set("session", saved("a", start_wall + 1000)));
    auto other = failing.make();
    failing.store->fail_deletes = true;
    auto done = other->sign_out();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().kind, SessionError::Kind::store);
    EXPECT_FALSE(other->current_session());  // signed out here all the same
}

TEST(TokenExpiry, TheClaimAndItsText) {
    EXPECT_EQ(access_token_expiry(token_ending(1234567890)), 1234567890);
    EXPECT_EQ(access_token_expiry("no-dot"), std::nullopt);
    EXPECT_EQ(access_token_expiry("a.!!!.b"), std::nullopt);
    EXPECT_EQ(access_token_expiry("a.e30.b"), std::nullopt);  // {} has no "exp"
    EXPECT_EQ(describe_expiry(1059, 1000), "expires in 59s");
    EXPECT_EQ(describe_expiry(1060, 1000), "expires in 1m");
    EXPECT_EQ(describe_expiry(4600, 1000), "expires in 1h0m");
    EXPECT_EQ(describe_expiry(1000, 1150), "expired 2m ago");
}

}  // namespace
}  // namespace tandra::orbisk
