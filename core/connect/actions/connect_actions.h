#pragma once
// The front end's publishing-service actions: a request {"op", arguments...} run against the
// process's one publishing client under the "Connect" lock, answered with the result object or
// {"error", "error_kind", "report"}. Arguments missing or not texts are taken as empty texts.

#include <mutex>
#include <string_view>

#include "connect/gallery.h"
#include "secrets/secret_store.h"
#include "json/value.h"

namespace tandra {

// The publishing service's address.
inline constexpr std::string_view connect_service_address = "https://connect.tandra.studio";

// What the actions run over: the secret store and the transport to the service.
struct ConnectParts {
    SecretStore& store;
    connect::ServiceTransport send;
};

// One action over the given parts: "sign_in" (email), "verify" (email, code), "status",
// "sign_out", "fingerprint"; any other op is "That Connect action isn't available." ("request").
json::Value run_connect_action(const ConnectParts& parts, const json::Value& request);

// The "Connect" lock: held by every action, and by whoever reads the publishing account's keys.
std::mutex& connect_lock();

// One action over the process's store and the service at `connect_service_address`, under the
// "Connect" lock for the whole action.
json::Value connect_action(const json::Value& request);

}  // namespace tandra
