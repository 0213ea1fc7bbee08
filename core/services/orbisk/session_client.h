#pragma once
// The signed-in session of the streaming service: one per process. It is restored from the
// credential store's entry "session" when made (three tries; then in the background, see
// retry_saved_sign_in), adopted from a sign-in or a refresh answer and saved there, kept fresh by
// refreshing before the access token ends (one refresh at a time, a growing pause between failed
// rounds), ended when the service refuses the refresh token, and signed out by the user. Every
// log line goes to standard error as "tandra: account: " + text and names a token's time left,
// never a token.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.h"
#include "secrets/secret_store.h"
#include "services/orbisk/session_keeper.h"

namespace tandra::orbisk {

// A POST of `body` as JSON to the API base + `path`, without a session: the answer whatever its
// status, or the transport's failure text (naming the host, never the address's path).
using HeaderList = std::vector<std::pair<std::string, std::string>>;
using SessionlessPost = std::function<std::expected<ServiceAnswer, std::string>(
    std::string_view path, const json::Value& body, const HeaderList& headers)>;

struct SessionClock {
    std::function<int64_t()> wall_seconds;                         // since 1970
    std::function<std::chrono::steady_clock::time_point()> now;   // monotonic
    std::function<void(std::chrono::milliseconds)> sleep;
};
SessionClock real_session_clock();

// Writes "tandra: account: " + text + line feed to standard error.
void log_account_line(std::string_view text);

// Why the service ended the session, and when (seconds since 1970).
struct EndedSession {
    std::string reason;
    int64_t at = 0;
    friend bool operator==(const EndedSession&, const EndedSession&) = default;
};

class SessionClient final : public SessionKeeper {
  public:
    using Log = std::function<void(std::string_view)>;
    // Reads the saved sign-in (never asking the service).
    SessionClient(SessionlessPost post, std::shared_ptr<SecretStore> store,
                  SessionClock clock = real_session_clock(), Log log = log_account_line);

    std::optional<Session> current_session() override;
    std::expected<Session, SessionError> ensure_fresh_session(int64_t margin) override;
    RetryDecision retry_decision_after_401(const Session& session, unsigned earlier_401s,
                                           bool refreshed) override;
    std::expected<Session, SessionError> force_refresh(const Session& session,
                                                       std::string_view label) override;
    int64_t wall_seconds() override { return clock_.wall_seconds(); }
    void pause(std::chrono::milliseconds length) override { clock_.sleep(length); }
    void log(std::string_view text) override { log_(text); }

    // Exchanges `refresh_token` for a new session; returns the current one without asking when
    // another caller has refreshed it meanwhile.
    std::expected<Session, SessionError> refresh_session(const std::string& refresh_token);
    // A sign-in or refresh answer made the session and saved; `fallback_username` when the
    // answer names no user. A session that can't be saved is kept for this run (the store's
    // failure is answered).
    std::expected<Session, SessionError> adopt_session(const json::Value& answer,
                                                       std::optional<std::string> fallback_username);
    // Signed out here at once; the saved sign-in removed (the device's trust kept).
    std::expected<void, SessionError> sign_out();
    std::optional<EndedSession> ended();
    // True while a background restore of the saved sign-in is due.
    bool restore_pending();
    // Runs a background restore that is due at `now`; true when it restored a session.
    bool retry_saved_sign_in(std::chrono::steady_clock::time_point now);

    // For the sign-in steps.
    std::expected<ServiceAnswer, std::string> post(std::string_view path, const json::Value& body,
                                                   const HeaderList& headers = {}) {
        return post_(path, body, headers);
    }
    SecretStore& store() { return *store_; }

  private:
    struct Pending {
        uint32_t attempts = 0;
        std::chrono::steady_clock::time_point next;
    };
    struct Failures {
        uint32_t count = 0;
        std::optional<std::chrono::steady_clock::time_point> retry_at;
    };
    void restore_at_start();
    void put_session(std::optional<Session> session);

    SessionlessPost post_;
    std::shared_ptr<SecretStore> store_;
    SessionClock clock_;
    Log log_;
    std::mutex session_lock_;  // "session"
    std::optional<Session> session_;
    std::mutex failures_lock_;  // "refresh failures"
    Failures failures_;
    std::mutex forced_lock_;  // "forced refresh"
    std::optional<int64_t> forced_at_;
    std::mutex ended_lock_;  // "ended"
    std::optional<EndedSession> ended_;
    std::mutex pending_lock_;  // "pending load": held for a whole background restore
    std::optional<Pending> pending_;
    std::mutex refreshing_;  // held for a whole refresh: one at a time
};

}  // namespace tandra::orbisk
