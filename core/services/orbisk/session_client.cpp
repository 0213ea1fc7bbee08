#include "services/orbisk/session_client.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <thread>
#include <variant>

#include "json/record_io.h"
#include "net/service_calls/service_calls.h"
#include "services/orbisk/token_expiry.h"

namespace tandra::orbisk {
namespace {

using namespace std::chrono_literals;

// The pause after each failed background read of the store, for attempts 1 to 5.
constexpr std::array<int, 5> restore_pauses{10, 20, 40, 80, 160};
constexpr uint32_t restore_attempts = 6;

std::unexpected<SessionError> failure(SessionError::Kind kind, std::string text) {
    return std::unexpected(SessionError{kind, std::move(text)});
}

std::unexpected<SessionError> not_signed_in() {
    return failure(SessionError::Kind::signed_out, "not signed in");
}

bool succeeded(uint16_t status) {
    return status >= 200 && status <= 299;
}

const std::string* nonempty_string(const json::Value& body, std::string_view key) {
    const json::Value* member = body.find(key);
    const std::string* text = member != nullptr ? member->if_string() : nullptr;
    return text != nullptr && !text->empty() ? text : nullptr;
}

// 5 s doubled for each failed round in a row after the first, at most 300 s.
int64_t back_off_seconds(uint32_t failures) {
    if (failures == 0) {
        return 0;
    }
    const uint32_t exponent = std::min<uint32_t>(failures - 1, 16);
    return std::min<int64_t>(int64_t{5} << exponent, 300);
}

}  // namespace

SessionClock real_session_clock() {
    return SessionClock{
        [] {
            const auto since = std::chrono::system_clock::now().time_since_epoch();
            return std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(since).count());
        },
        [] { return std::chrono::steady_clock::now(); },
        [](std::chrono::milliseconds length) { std::this_thread::sleep_for(length); }};
}

void log_account_line(std::string_view text) {
    const std::string line = "tandra: account: " + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

SessionClient::SessionClient(SessionlessPost post, std::shared_ptr<SecretStore> store,
                             SessionClock clock, Log log)
    : post_(std::move(post)), store_(std::move(store)), clock_(std::move(clock)), log_(std::move(log)) {
    restore_at_start();
}

void SessionClient::put_session(std::optional<Session> session) {
    std::lock_guard hold(session_lock_);
    session_ = std::move(session);
}

void SessionClient::restore_at_start() {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SavedSessionLoad load = load_saved_session(*store_);
        if (const auto* unreadable = std::get_if<SessionStoreUnreadable>(&load)) {
            log_("startup: couldn't read the saved sign-in (try " + std::to_string(attempt) +
                 " of 3): " + unreadable->text);
            if (attempt < 3) {
                clock_.sleep(attempt == 1 ? 250ms : 500ms);
                continue;
            }
            log_("startup: will keep trying the keychain in the background (next in 5s)");
            std::lock_guard hold(pending_lock_);
            pending_ = Pending{0, clock_.now() + 5s};
            return;
        }
        if (std::holds_alternative<NoSavedSession>(load)) {
            log_("startup: no saved sign-in");
        } else if (const auto* bad = std::get_if<SessionUnreadable>(&load)) {
            log_("startup: the saved sign-in can't be read as a session (" + bad->text +
                 "); left in the keychain, signed out for now");
        } else if (auto* session = std::get_if<Session>(&load)) {
            log_("startup: saved sign-in loaded (@" + session->username + ", access token " +
                 describe_expiry(session->expires_at, clock_.wall_seconds()) + ")");
            put_session(std::move(*session));
        }
        return;
    }
}

std::optional<Session> SessionClient::current_session() {
    std::lock_guard hold(session_lock_);
    return session_;
}

std::optional<EndedSession> SessionClient::ended() {
    std::lock_guard hold(ended_lock_);
    return ended_;
}

bool SessionClient::restore_pending() {
    std::lock_guard hold(pending_lock_);
    return pending_.has_value();
}

bool SessionClient::retry_saved_sign_in(std::chrono::steady_clock::time_point now) {
    std::lock_guard hold(pending_lock_);
    if (!pending_ || now < pending_->next) {
        return false;
    }
    if (current_session()) {
        pending_.reset();  // signed in meanwhile
        return false;
    }
    const uint32_t attempt = pending_->attempts + 1;
    const std::string number = std::to_string(attempt);
    SavedSessionLoad load = load_saved_session(*store_);
    if (const auto* unreadable = std::get_if<SessionStoreUnreadable>(&load)) {
        if (attempt >= restore_attempts) {
            log_("startup: background try " + number + " couldn't read the keychain: " +
                 unreadable->text + "; giving up for this run (sign in again, or restart Studio)");
            pending_.reset();
            return false;
        }
        const int pause = restore_pauses[attempt - 1];
        log_("startup: background try " + number + " couldn't read the keychain: " +
             unreadable->text + " (next in " + std::to_string(pause) + "s)");
        pending_ = Pending{attempt, now + std::chrono::seconds(pause)};
        return false;
    }
    pending_.reset();
    if (std::holds_alternative<NoSavedSession>(load)) {
        log_("startup: keychain readable on background try " + number + ": no saved sign-in");
        return false;
    }
    if (const auto* bad = std::get_if<SessionUnreadable>(&load)) {
        log_("startup: keychain readable on background try " + number +
             ", but the saved sign-in isn't a session (" + bad->text + ")");
        return false;
    }
    Session session = std::get<Session>(std::move(load));
    log_("startup: saved sign-in restored on background try " + number + " (@" + session.username +
         ", access token " + describe_expiry(session.expires_at, clock_.wall_seconds()) + ")");
    put_session(std::move(session));
    return true;
}

std::expected<Session, SessionError> SessionClient::adopt_session(
    const json::Value& answer, std::optional<std::string> fallback_username) {
    const std::string* access = nonempty_string(answer, "access_token");
    const std::string* refresh = nonempty_string(answer, "refresh_token");
    if (access == nullptr || refresh == nullptr) {
        return failure(SessionError::Kind::unreachable, "Orbisk didn't send back a complete session");
    }
    Session session;
    session.access_token = *access;
    session.refresh_token = *refresh;
    const json::Value* user = answer.find("user");
    const json::Value* name = user != nullptr ? user->find("username") : nullptr;
    if (name != nullptr && name->is_string()) {
        session.username = *name->if_string();
    } else {
        session.username = fallback_username.value_or(std::string());
    }
    session.expires_at =
        access_token_expiry(session.access_token).value_or(clock_.wall_seconds() + 3600);
    Result<std::string> stored = json::to_compact(session);

    put_session(session);
    {
        std::lock_guard hold(ended_lock_);
        ended_.reset();
    }
    {
        std::lock_guard hold(failures_lock_);
        failures_ = Failures{};
    }
    {
        std::lock_guard hold(pending_lock_);
        pending_.reset();
    }
    Result<void> saved = stored ? store_->set("session", *stored) : std::unexpected(stored.error());
    if (!saved) {
        log_("couldn't save the new session to the keychain: " + saved.error().message +
             " (kept in memory for this run)");
        return failure(SessionError::Kind::store, saved.error().message);
    }
    if (const std::string* device = nonempty_string(answer, "trustedDeviceToken")) {
        (void)store_->set("trusted-device", *device);  // a device not remembered asks again
    }
    return session;
}

std::expected<Session, SessionError> SessionClient::ensure_fresh_session(int64_t margin) {
    std::optional<Session> session = current_session();
    if (!session) {
        return not_signed_in();
    }
    const int64_t now = clock_.wall_seconds();
    if (now + margin < session->expires_at) {
        return std::move(*session);
    }
    std::optional<std::chrono::steady_clock::time_point> retry_at;
    {
        std::lock_guard hold(failures_lock_);
        retry_at = failures_.retry_at;
    }
    const auto instant = clock_.now();
    if (!retry_at || instant >= *retry_at) {
        return refresh_session(session->refresh_token);
    }
    if (now < session->expires_at) {
        return std::move(*session);  // the token still works while the pause lasts
    }
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(*retry_at - instant).count();
    return failure(SessionError::Kind::unreachable,
                   "the session needs refreshing; trying again in " + std::to_string(left) + "s");
}

std::expected<Session, SessionError> SessionClient::refresh_session(const std::string& refresh_token) {
    std::lock_guard gate(refreshing_);
    std::optional<Session> session = current_session();
    if (!session) {
        return not_signed_in();
    }
    if (session->refresh_token != refresh_token) {
        return std::move(*session);  // another caller refreshed meanwhile
    }
    auto pause = 500ms;
    bool retried = false;
    std::string last_error;
    const json::Value body = json::Object{{"refresh_token", json::Value(refresh_token)}};
    for (int attempt = 1; attempt <= 5; ++attempt) {
        std::expected<ServiceAnswer, std::string> answer = post_("/auth/refresh-token", body, {});
        bool counts = true;  // a failure that uses up the one retry
        if (!answer) {
            last_error = "couldn't reach Orbisk: " + answer.error();
        } else if (succeeded(answer->status)) {
            auto adopted = adopt_session(answer->body, session->username);
            if (adopted) {
                log_("refreshed (access token " +
                     describe_expiry(adopted->expires_at, clock_.wall_seconds()) + ")");
            }
            return adopted;
        } else if (answer->status == 409) {
            last_error = "Orbisk is still finishing a rotation";
            counts = false;
        } else if (answer->status == 401) {
            const std::string message =
                service_error_message(answer->body).value_or("the session ended");
            const std::string reason = "Orbisk refused the refresh token (HTTP 401: " + message + ")";
            // The reason first: whoever sees the session gone also sees why.
            {
                std::lock_guard hold(ended_lock_);
                ended_ = EndedSession{reason, clock_.wall_seconds()};
            }
            put_session(std::nullopt);
            if (Result<void> removed = store_->remove("session")) {
                log_("session ended: " + reason + "; the saved sign-in was removed (device trust kept)");
            } else {
                log_("session ended: " + reason + "; removing the saved sign-in failed: " +
                     removed.error().message);
            }
            return failure(SessionError::Kind::signed_out, message);
        } else {
            const std::optional<std::string> said = service_error_message(answer->body);
            last_error = "HTTP " + std::to_string(answer->status) + (said ? ": " + *said : "");
        }
        if (counts && retried) {
            break;
        }
        clock_.sleep(pause);
        pause *= 2;
        retried = retried || counts;
    }
    uint32_t count = 0;
    int64_t wait = 0;
    {
        std::lock_guard hold(failures_lock_);
        count = ++failures_.count;
        wait = back_off_seconds(count);
        failures_.retry_at = clock_.now() + std::chrono::seconds(wait);
    }
    log_("refresh didn't go through (" + last_error + "); session kept, trying again in " +
         std::to_string(wait) + "s (failure " + std::to_string(count) + " in a row)");
    return failure(SessionError::Kind::unreachable, last_error + "; trying again soon");
}

std::expected<Session, SessionError> SessionClient::force_refresh(const Session& session,
                                                                  std::string_view label) {
    {
        std::lock_guard hold(forced_lock_);
        forced_at_ = clock_.wall_seconds();
    }
    log_(std::string(label) + " answered 401 again (access token " +
         describe_expiry(session.expires_at, clock_.wall_seconds()) + "): refreshing");
    return refresh_session(session.refresh_token);
}

RetryDecision SessionClient::retry_decision_after_401(const Session& session, unsigned earlier_401s,
                                                      bool refreshed) {
    if (refreshed) {
        return RetryDecision::give_up;
    }
    const int64_t now = clock_.wall_seconds();
    if (session.expires_at - now < 121) {
        return RetryDecision::refresh;
    }
    if (earlier_401s == 0) {
        return RetryDecision::wait;
    }
    std::lock_guard hold(forced_lock_);
    if (forced_at_ && now - *forced_at_ < 120) {
        return RetryDecision::give_up;
    }
    return RetryDecision::refresh;
}

std::expected<void, SessionError> SessionClient::sign_out() {
    put_session(std::nullopt);
    {
        std::lock_guard hold(ended_lock_);
        ended_.reset();
    }
    {
        std::lock_guard hold(pending_lock_);
        pending_.reset();
    }
    if (Result<void> removed = store_->remove("session"); !removed) {
        log_("signed out by the user; removing the saved sign-in failed: " + removed.error().message);
        return failure(SessionError::Kind::store, removed.error().message);
    }
    log_("signed out by the user; the saved sign-in was removed (device trust kept)");
    return {};
}

}  // namespace tandra::orbisk
