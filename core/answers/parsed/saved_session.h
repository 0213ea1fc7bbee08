#pragma once
// The saved streaming-service sign-in, kept as JSON text in the credential store.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/record_describe.h"

namespace tandra {

struct Session {
    std::string access_token;  // sent as the bearer token with every service request
    std::string refresh_token;
    std::string username;
    int64_t expires_at = 0;  // whole seconds since 1970-01-01 UTC

    friend bool operator==(const Session&, const Session&) = default;
};

template <std::same_as<Session> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Session", json::required("access_token", &Self::access_token),
                        json::required("refresh_token", &Self::refresh_token),
                        json::required("username", &Self::username),
                        json::required("expires_at", &Self::expires_at));
}

// The stored text as a Session, or why it is unreadable: "Syntax", "Eof" or "Data", then
// " error at line L column C (N bytes)". The stored text holds tokens, so neither it nor the
// reader's message (which may quote it) is ever put into that text.
std::expected<Session, std::string> read_saved_session(std::string_view stored);

// What start-up finds in the credential store's "session" entry.
struct NoSavedSession {
    friend bool operator==(const NoSavedSession&, const NoSavedSession&) = default;
};
struct SessionStoreUnreadable {
    std::string text;  // the store's own error
    friend bool operator==(const SessionStoreUnreadable&, const SessionStoreUnreadable&) = default;
};
struct SessionUnreadable {
    std::string text;  // as read_saved_session gives it
    friend bool operator==(const SessionUnreadable&, const SessionUnreadable&) = default;
};
using SavedSessionLoad =
    std::variant<NoSavedSession, SessionStoreUnreadable, SessionUnreadable, Session>;

// `entry` is the store's answer: the stored text, no entry, or the store's error.
SavedSessionLoad saved_session_from_entry(
    const std::expected<std::optional<std::string>, std::string>& entry);

}  // namespace tandra
