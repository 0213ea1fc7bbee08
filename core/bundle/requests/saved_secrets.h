#pragma once
// Every secret text the studio keeps for the user, gathered before an export so the package
// writer can refuse a file that would carry one: the publishing account's session and signing
// key, the credentials of the destinations the settings list, the streaming service's session
// and the remote control's token.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "answers/parsed/saved_session.h"
#include "json/value.h"

namespace tandra {
class CredentialSlots;
class SecretStore;
}

namespace tandra::bundle {

// The ids of "destinations/platforms" then "destinations/whip", each an array or a text holding
// one, of objects with a text "id".
std::vector<std::string> destination_ids(const std::map<std::string, json::Value>& settings);

// The publishing account's keys in a store: the signed-in session's token and the account's
// signing key; nothing when signed out or the store can't be read.
std::vector<std::string> connect_saved_keys(SecretStore& store);

// The secrets kept outside the credential slots and the data folder; an empty source gives nothing.
struct AccountSecretSources {
    std::function<std::vector<std::string>()> publishing_keys;
    std::function<std::optional<Session>()> streaming_session;  // none when signed out
};

// In the order found (the publishing account's keys, the destinations' credentials, the
// streaming session's access and refresh tokens, the remote control's token), white-space-only
// texts left out, duplicates kept. Never fails: a source that cannot be read gives nothing.
std::vector<std::string> saved_secrets_for_export(const std::map<std::string, json::Value>& settings,
                                                  CredentialSlots& slots,
                                                  const std::filesystem::path& data_folder,
                                                  const AccountSecretSources& accounts = {});
// With the process's credential store, data folder, publishing client (under the "Connect" lock)
// and streaming-service account, when one was opened.
std::vector<std::string> saved_secrets_for_export(const std::map<std::string, json::Value>& settings);

}  // namespace tandra::bundle
