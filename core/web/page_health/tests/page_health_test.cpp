#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/page_health/helper_restarts.h"
#include "web/page_health/load_failures.h"

namespace tandra::web {
namespace {

using namespace std::chrono_literals;

TEST(LoadFailures, EngineErrorsAndStatusesGetTheirKeysAndWords) {
    struct Case {
        std::string text;
        std::string key;
        std::string words;
    };
    const std::vector<Case> cases = {
        {"net::ERR_CONNECTION_REFUSED", "connection_refused", "connection refused"},
        {" net::ERR_CONNECTION_FAILED ", "cannot_connect", "couldn't connect"},
        {"net::ERR_NAME_RESOLUTION_FAILED", "name_not_resolved", "address not found"},
        {"net::ERR_CONNECTION_TIMED_OUT", "timed_out", "timed out"},
        {"net::ERR_NETWORK_CHANGED", "offline", "no internet connection"},
        {"net::ERR_CONNECTION_CLOSED", "connection_reset", "connection reset"},
        {"net::ERR_ADDRESS_UNREACHABLE", "unreachable", "server unreachable"},
        {"net::ERR_CERT_DATE_INVALID", "certificate", "certificate problem"},
        {"net::ERR_SSL_PROTOCOL_ERROR", "certificate", "certificate problem"},
        {"net::ERR_EMPTY_RESPONSE", "bad_response", "no usable response"},
        {"net::ERR_FILE_NOT_FOUND", "file_not_found", "file not found"},
        {"net::ERR_UNSAFE_PORT", "other", "net::ERR_UNSAFE_PORT"},
        {"The page went away...", "other", "The page went away"},
        {"", "other", "unknown error"},
    };
    for (const auto& c : cases) {
        const auto failure = classify_engine_error(c.text);
        ASSERT_TRUE(failure) << c.text;
        EXPECT_EQ(failure_key(*failure), c.key) << c.text;
        EXPECT_EQ(failure_words(*failure), c.words) << c.text;
    }
    EXPECT_EQ(classify_engine_error("net::ERR_ABORTED"), std::nullopt);
    EXPECT_EQ(failure_words(http_failure(404)), "HTTP 404 Not Found");
    EXPECT_EQ(failure_words(http_failure(418)), "HTTP 418");
    EXPECT_EQ(failure_words(http_failure(70000)), "HTTP 999");
}

TEST(LoadFailures, MessagesNameTheFileOrTheHostAndTheRetry) {
    const auto now = NavClock::time_point{} + 1000s;
    struct Case {
        std::string url;
        LoadFailure failure;
        NavClock::duration left;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"https://user:pw@example.com:8443/a/b?q=1", LoadFailure{FailureKind::connection_refused, 0, {}},
         3200ms, "Can't reach example.com:8443 (connection refused). Retrying in 4\u00A0s\u2026"},
        {"https://example.com/x", http_failure(404), 400ms,
         "example.com answered with an error (HTTP 404 Not Found). Retrying\u2026"},
        {"file:///srv/my%20pages/clip.html?x=1", LoadFailure{FailureKind::file_not_found, 0, {}}, 2s,
         "Can't open clip.html (file not found). Retrying in 2\u00A0s\u2026"},
        {"file:///srv/a.html", LoadFailure{FailureKind::timed_out, 0, {}}, 0s,
         "Can't open a.html (timed out). Retrying\u2026"},
        {"file:///", LoadFailure{FailureKind::other, 0, "odd..."}, 5s,
         "Can't open / (odd). Retrying in 5\u00A0s\u2026"},
        {"https://example.com", LoadFailure{FailureKind::engine, 0, "The engine is gone."}, 5s,
         "The engine is gone"},
    };
    for (const auto& c : cases) {
        NavState nav = nav_at_open(c.url);
        nav_record_failure(nav, now, 0, c.failure, "");
        nav.retry_deadline = now + c.left;
        EXPECT_EQ(page_failure_message_with_retry(nav, now), c.message) << c.url;
    }
    EXPECT_EQ(page_failure_message(nav_at_open("https://example.com")), std::nullopt);
}

TEST(LoadFailures, FailedTriesWaitLongerUntilALoadWorks) {
    auto now = NavClock::time_point{} + 100s;
    NavState nav = nav_at_open("https://example.com");
    const std::vector<std::chrono::seconds> waits = {2s, 5s, 10s, 30s, 30s};
    for (const auto wait : waits) {
        nav_record_failure(nav, now, 1'000'000, LoadFailure{FailureKind::timed_out, 0, {}}, "");
        EXPECT_EQ(nav.retry_deadline, now + wait);
        EXPECT_EQ(nav.retry_at_ms, 1'000'000 + static_cast<uint64_t>(wait.count()) * 1000);
        // A second report in the same round changes the reason only.
        nav_record_failure(nav, now + 1s, 2'000'000, LoadFailure{FailureKind::offline, 0, {}}, "https://b.example");
        EXPECT_EQ(nav.retry_deadline, now + wait);
        EXPECT_EQ(nav.url, "https://b.example");
        EXPECT_FALSE(take_reload_due(nav, now + wait - 1ms));
        now += wait;
        EXPECT_TRUE(take_reload_due(nav, now));
        EXPECT_FALSE(take_reload_due(nav, now));
    }
    EXPECT_EQ(nav.attempts, 5u);
    nav_record_success(nav);
    EXPECT_EQ(nav.state, NavStateKind::ok);
    EXPECT_EQ(nav.attempts, 0u);
    EXPECT_EQ(page_failure_message(nav), std::nullopt);
}

TEST(HelperRestarts, QuickEndsRestartAfterDoublingDelaysAndTheFifthGivesUp) {
    HelperRestarts restarts;
    for (const auto delay : {1s, 2s, 4s, 8s}) {
        const auto decision = restarts.helper_ended(2s, 0, "", 1);
        ASSERT_TRUE(std::holds_alternative<RestartAfter>(decision));
        EXPECT_EQ(std::get<RestartAfter>(decision).delay, delay);
    }
    const auto last = restarts.helper_ended(2s, 0, " \n", 1);
    ASSERT_TRUE(std::holds_alternative<GiveUp>(last));
    EXPECT_EQ(std::get<GiveUp>(last).error,
              "This browser source keeps crashing (5 times in a row: no message). Studio stopped "
              "restarting it and tries again in a few minutes, or as soon as you change it.");
}

TEST(HelperRestarts, ALongRunStartsTheCountAgainAndAFailedStartIsNotRetried) {
    HelperRestarts restarts;
    for (int i = 0; i < 3; ++i) {
        restarts.helper_ended(10s, 0, "", 2);
    }
    const auto after_long_run = restarts.helper_ended(10min, 3, "\n  renderer lost  \nmore", 2);
    ASSERT_TRUE(std::holds_alternative<RestartAfter>(after_long_run));
    EXPECT_EQ(std::get<RestartAfter>(after_long_run).delay, 1s);
    EXPECT_EQ(std::get<RestartAfter>(after_long_run).log_line,
              "web pages: their browser engine (2 pages) ended: it ended (exit code: 3); renderer "
              "lost; starting it again in 1 s");
    EXPECT_EQ(restarts.quick_ends(), 1u);

    const auto failed_start = HelperRestarts().helper_ended(3s, 4, "tandra-web-helper: init_failed: no engine\n", 1);
    ASSERT_TRUE(std::holds_alternative<GiveUp>(failed_start));
    EXPECT_EQ(std::get<GiveUp>(failed_start).error,
              "The browser engine couldn't start (tandra-web-helper: init_failed: no engine)");
    // The same words after 6 s are an ordinary quick end.
    EXPECT_TRUE(std::holds_alternative<RestartAfter>(HelperRestarts().helper_ended(6s, 4, "init_failed", 1)));
    EXPECT_EQ(helper_end_reason(static_cast<int>(0xC0000005u)), "it ended (exit code: 0xc0000005)");
}

}  // namespace
}  // namespace tandra::web
