#include "services/orbisk/sign_in.h"

#include <utility>

#include "base/unicode.h"
#include "services/orbisk/token_expiry.h"

namespace tandra::orbisk {
namespace {

std::unexpected<SessionError> sign_in_failure(SessionError::Kind kind, std::string text) {
    return std::unexpected(SessionError{kind, std::move(text)});
}

std::unexpected<SessionError> refused(std::string text) {
    return sign_in_failure(SessionError::Kind::refused, std::move(text));
}

bool sign_in_succeeded(uint16_t status) {
    return status >= 200 && status <= 299;
}

// A status the rules below do not name: the service's words, else the status.
std::unexpected<SessionError> unexpected_status(const ServiceAnswer& answer) {
    return sign_in_failure(SessionError::Kind::unreachable,
                   service_error_message(answer.body)
                       .value_or("status " + std::to_string(answer.status)));
}

bool flag_true(const json::Value* object, std::string_view key) {
    const json::Value* member = object != nullptr ? object->find(key) : nullptr;
    return member != nullptr && member->if_bool() != nullptr && *member->if_bool();
}

std::string without_white_space(std::string_view text) {
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t before = at;
        const std::optional<char32_t> c = decode_utf8_at(text, at);
        if (!c) {
            break;
        }
        if (!is_white_space(*c)) {
            out.append(text.substr(before, at - before));
        }
    }
    return out;
}

bool six_digits(std::string_view code) {
    if (code.size() != 6) {
        return false;
    }
    for (const char c : code) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::expected<SignInOutcome, SessionError> sign_in(SessionClient& client, std::string_view username,
                                                   std::string_view password) {
    const std::string_view name = trim_white_space(username);
    if (name.empty() || password.empty()) {
        return refused("Enter your username or email, and your password.");
    }
    HeaderList headers;
    if (auto device = client.store().get("trusted-device"); device && *device) {
        headers.emplace_back("x-trusted-device", **device);
    }
    const json::Value body = json::Object{{"email", json::Value(name)},
                                          {"password", json::Value(password)}};
    std::expected<ServiceAnswer, std::string> answer = client.post("/auth/login", body, headers);
    if (!answer) {
        return sign_in_failure(SessionError::Kind::unreachable, answer.error());
    }
    const uint16_t status = answer->status;
    if (status == 400 || status == 401 || status == 403) {
        return refused("That didn't match. Check your username or email and password.");
    }
    if (status == 429) {
        return refused("Too many tries. Wait a minute, then try again.");
    }
    if (!sign_in_succeeded(status)) {
        return unexpected_status(*answer);
    }
    if (flag_true(&answer->body, "requiresTwoFactor")) {
        const json::Value* challenge = answer->body.find("challengeToken");
        if (challenge == nullptr || !challenge->is_string() || challenge->if_string()->empty()) {
            return sign_in_failure(SessionError::Kind::unreachable,
                           "Orbisk asked for a second factor but didn't send a challenge. Try again.");
        }
        const json::Value* methods = answer->body.find("availableMethods");
        return SecondFactorNeeded{*challenge->if_string(), flag_true(methods, "totp"),
                                  flag_true(methods, "passkeys")};
    }
    std::expected<Session, SessionError> session = client.adopt_session(answer->body, std::nullopt);
    if (!session) {
        return std::unexpected(std::move(session.error()));
    }
    client.log("signed in as @" + session->username + " (access token " +
               describe_expiry(session->expires_at, client.wall_seconds()) + ")");
    return std::move(*session);
}

std::expected<Session, SessionError> sign_in_second_factor(SessionClient& client,
                                                           std::string_view challenge,
                                                           bool backup_code, std::string_view code,
                                                           bool remember_device) {
    std::string sent;
    if (backup_code) {
        sent = std::string(trim_white_space(code));
    } else {
        sent = without_white_space(code);
        if (!six_digits(sent)) {
            return refused("That code should be 6 digits.");
        }
    }
    const json::Value body = json::Object{{"challengeToken", json::Value(challenge)},
                                          {"code", json::Value(sent)},
                                          {"rememberDevice", json::Value(remember_device)}};
    std::expected<ServiceAnswer, std::string> answer = client.post(
        backup_code ? "/auth/login/2fa/backup" : "/auth/login/2fa/totp", body);
    if (!answer) {
        return sign_in_failure(SessionError::Kind::unreachable, answer.error());
    }
    const uint16_t status = answer->status;
    if (status == 400 || status == 401 || status == 403) {
        return refused(backup_code ? "That backup code didn't work. Each code only works once."
                                   : "That code didn't work. Check your authenticator and try again.");
    }
    if (!sign_in_succeeded(status)) {
        return unexpected_status(*answer);
    }
    std::expected<Session, SessionError> session = client.adopt_session(answer->body, std::nullopt);
    if (session) {
        client.log("signed in as @" + session->username + " with a second factor (access token " +
                   describe_expiry(session->expires_at, client.wall_seconds()) + ")");
    }
    return session;
}

}  // namespace tandra::orbisk
