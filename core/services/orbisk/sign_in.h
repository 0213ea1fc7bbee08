#pragma once
// Signing in to the streaming service: a user name (or e-mail address) and a password, then,
// when the account asks for one, a second factor (an authenticator's six digits or a backup
// code). A device the user asks to remember gets a token kept in the store's "trusted-device",
// sent with later password sign-ins. Nothing here logs a password, a code or a token.

#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "services/orbisk/session_client.h"

namespace tandra::orbisk {

// The account asks for a second factor: the challenge to answer it with, and which kinds it has.
struct SecondFactorNeeded {
    std::string challenge;
    bool totp = false;
    bool passkeys = false;
    friend bool operator==(const SecondFactorNeeded&, const SecondFactorNeeded&) = default;
};

using SignInOutcome = std::variant<Session, SecondFactorNeeded>;

std::expected<SignInOutcome, SessionError> sign_in(SessionClient& client, std::string_view username,
                                                   std::string_view password);

// `backup_code`: a one-time backup code (trimmed) in place of an authenticator's code (six ASCII
// digits once every white space is taken out).
std::expected<Session, SessionError> sign_in_second_factor(SessionClient& client,
                                                           std::string_view challenge,
                                                           bool backup_code, std::string_view code,
                                                           bool remember_device);

}  // namespace tandra::orbisk
