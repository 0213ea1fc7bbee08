#pragma once
// The front end's publishing-service actions: a request {"op", arguments...} run against the
// process's one publishing client under the "Connect" lock, answered with the result object or
// {"error", "error_kind", "report"}. Arguments missing or not texts are taken as empty texts.

#include <filesystem>
#include <mutex>
#include <string_view>

#include "connect/client.h"
#include "json/value.h"

namespace tandra {

// The publishing service's address.
inline constexpr std::string_view connect_service_address = "https://connect.tandra.studio";

// One action over the client: "sign_in" (email), "verify" (email, code), "status", "sign_out",
// "fingerprint", "discard" (prepared), "me", "profile" (display_name, website, about),
// "profile_art" (kind, path), "remove_profile_art" (kind), "agreement", "accept_agreement"
// (version), "submissions", "listings" (with the gallery's current text), "prepare" (a draft),
// "edit_listing" (item_id, summary, description, tags), "remove_listing"
// (item_id, reason), "cancel_listing_request" (id), "submission_details" (id, summary,
// description, tags, beta), "withdraw" (id), "submission" (id), "submit" (prepared); any other
// op is "That Connect action isn't available." ("request").
json::Value run_connect_action(connect::ConnectClient& client, const json::Value& request);

// The "Connect" lock: held by every action, and by whoever reads the publishing account's keys.
std::mutex& connect_lock();

// One action over the process's client, made on first use: the process's secret store, the
// upload notes in `ledger_file` (in memory when TANDRA_ACCOUNT_STORE is "memory"), the service
// at `connect_service_address`. Run under the "Connect" lock for the whole action.
json::Value connect_action(const json::Value& request, const std::filesystem::path& ledger_file);

}  // namespace tandra
