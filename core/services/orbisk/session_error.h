#pragma once
// The failures of the streaming-service session and its sign-in, by kind: the service said no in
// words of its own, the session is gone, the service could not be reached (or answered in a way
// that was not expected), or the credential store failed. Each has the text shown to the user.

#include <cstdint>
#include <string>

#include "net/service_calls/service_client.h"

namespace tandra::orbisk {

struct SessionError {
    enum class Kind : uint8_t { refused, signed_out, unreachable, store };
    Kind kind = Kind::unreachable;
    // The cause; for the store, the store's own message.
    std::string text;

    friend bool operator==(const SessionError&, const SessionError&) = default;
};

// Refused: the text alone; signed out: "signed out: " + text; unreachable: "couldn't reach
// Orbisk: " + text; the store: its own message.
std::string session_error_display(const SessionError& error);

// The same failure as the service calls report theirs: a refusal is a message of the service,
// the others the client's own failure, with the display text.
ServiceError to_service_error(const SessionError& error);

}  // namespace tandra::orbisk
