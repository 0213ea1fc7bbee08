#pragma once
// Why a page didn't load, in short plain words, and the page's load state: each failed try moves
// it to failed and schedules the next one 2, 5, 10 and then 30 s later; a load that works clears
// the count.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tandra::web {

enum class FailureKind : uint8_t {
    connection_refused,
    cannot_connect,
    name_not_resolved,
    timed_out,
    offline,
    connection_reset,
    unreachable,
    certificate,
    bad_response,
    file_not_found,
    http_error,
    other,
    engine,
};

struct LoadFailure {
    FailureKind kind = FailureKind::other;
    uint16_t http_status = 0;  // http_error
    std::string text;          // other, engine
    friend bool operator==(const LoadFailure&, const LoadFailure&) = default;
};

// The engine's error text ("net::ERR_CONNECTION_REFUSED"): none for an aborted load.
std::optional<LoadFailure> classify_engine_error(std::string_view text);
// An HTTP status of 400 or more (capped at 999).
LoadFailure http_failure(uint32_t status);
std::string_view failure_key(const LoadFailure& failure);
std::string failure_words(const LoadFailure& failure);
// The file's name of a file address, else the host (with its port) of a web address.
std::string address_short_name(std::string_view address);

enum class NavStateKind : uint8_t { loading, ok, failed };

using NavClock = std::chrono::steady_clock;

struct NavState {
    NavStateKind state = NavStateKind::loading;
    bool trying = true;
    bool reload_requested = false;
    std::optional<LoadFailure> reason;
    uint32_t attempts = 0;
    std::optional<NavClock::time_point> retry_deadline;
    std::optional<uint64_t> retry_at_ms;
    std::string url;
};

NavState nav_at_open(std::string url);
// `wall_ms`: the wall clock now, ms since 1970.
void nav_record_failure(NavState& nav, NavClock::time_point now, uint64_t wall_ms,
                        LoadFailure failure, std::string_view reported_url);
void nav_record_success(NavState& nav);
// Whether the retry is due (then `trying` is set again, so the next failure counts anew).
bool take_reload_due(NavState& nav, NavClock::time_point now);

// "Can't reach example.com (connection refused)"; none unless the page has failed.
std::optional<std::string> page_failure_message(const NavState& nav);
// The message and ". Retrying in 4 s…" (or ". Retrying…" under a second).
std::optional<std::string> page_failure_message_with_retry(const NavState& nav,
                                                           NavClock::time_point now);

}  // namespace tandra::web
