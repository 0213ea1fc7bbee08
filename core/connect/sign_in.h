#pragma once
// Signing a developer in and out of the publishing service: a code sent by e-mail is exchanged
// for a session kept in the secret store; the status is told from the store alone.

#include <string_view>

#include "connect/gallery.h"
#include "connect/service_error.h"
#include "secrets/secret_store.h"
#include "json/value.h"

namespace tandra::connect {

// POST "/dev/sign-in" {"email"}: the service's answer.
ServiceResult<json::Value> sign_in(SecretStore& store, const ServiceTransport& send,
                                   std::string_view email);

// POST "/dev/verify" {"email", "code"}; the answer's token and account id are stored as the
// session. {"account": the answer's account, "signed_in": true}.
ServiceResult<json::Value> verify_sign_in(SecretStore& store, const ServiceTransport& send,
                                          std::string_view email, std::string_view code);

// {"signed_in": whether a session entry is stored}; the service is not asked.
ServiceResult<json::Value> session_status(SecretStore& store);

// POST "/dev/sign-out", then the stored session is forgotten whatever the answer.
ServiceResult<json::Value> sign_out(SecretStore& store, const ServiceTransport& send);

}  // namespace tandra::connect
