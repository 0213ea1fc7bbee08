#pragma once
// The saved streaming-service sign-in, kept as JSON text in the credential store.

#include <concepts>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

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

}  // namespace tandra
