#pragma once
// The one-shot local web server a browser sign-in's redirect lands on: it serves loopback
// listeners the sign-in flow opened, checks that the redirect belongs to the sign-in under way
// (path and state), shows the browser a short page and hands back the authorisation code.

#include <atomic>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tandra::chat {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// Waits on `listeners` (non-blocking, bound to loopback, owned and closed by the caller) until
// the redirect to `callback_path` with `expected_state` comes, the time-out passes or `cancel` is
// set. The code (never empty), or the failure text shown to the user.
Result<std::string> wait_for_sign_in_redirect(std::span<const int> listeners,
                                              std::string_view callback_path,
                                              std::string_view platform,
                                              std::string_view expected_state,
                                              std::chrono::milliseconds timeout,
                                              const std::atomic<bool>& cancel);

// One whole HTTP answer with the page; write errors are ignored.
void write_answer_page(int connection, std::string_view status, std::string_view title,
                       std::string_view line);

// The query's pairs in order, both sides form-decoded; empty pieces skipped.
QueryPairs split_query(std::string_view query);
std::optional<std::string> find_error_description(const QueryPairs& pairs);

}  // namespace tandra::chat
