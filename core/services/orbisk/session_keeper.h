#pragma once
// What the service client asks of the signed-in session around each call: the session with a
// token fresh enough, what to do when the service answers 401, a refresh forced by such an
// answer, and the clock and the pause it keeps between tries.

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "answers/parsed/saved_session.h"
#include "services/orbisk/session_error.h"

namespace tandra::orbisk {

// After a 401: ask again later with the session as it is then, refresh first, or hand the 401
// back keeping the session.
enum class RetryDecision : uint8_t { wait, refresh, give_up };

class SessionKeeper {
  public:
    virtual ~SessionKeeper() = default;
    virtual std::optional<Session> current_session() = 0;
    // The session, refreshed first when its token has no more than `margin` seconds left.
    virtual std::expected<Session, SessionError> ensure_fresh_session(int64_t margin) = 0;
    // `earlier_401s`: how often this request was answered 401 before; `refreshed`: whether this
    // request has already forced a refresh.
    virtual RetryDecision retry_decision_after_401(const Session& session, unsigned earlier_401s,
                                                   bool refreshed) = 0;
    // `label` names the request in the log line (never a token).
    virtual std::expected<Session, SessionError> force_refresh(const Session& session,
                                                               std::string_view label) = 0;
    // Seconds since 1970.
    virtual int64_t wall_seconds() = 0;
    virtual void pause(std::chrono::milliseconds length) = 0;
    // Writes "tandra: account: " + text.
    virtual void log(std::string_view text) = 0;
};

}  // namespace tandra::orbisk
