#pragma once
// Every secret text the studio keeps for the user, gathered before an export so the package
// writer can refuse a file that would carry one: the credentials of the destinations the settings
// list, and the remote control's token.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "json/value.h"

namespace tandra {
class CredentialSlots;
}

namespace tandra::bundle {

// The ids of "destinations/platforms" then "destinations/whip", each an array or a text holding
// one, of objects with a text "id".
std::vector<std::string> destination_ids(const std::map<std::string, json::Value>& settings);

// In the order found, white-space-only texts left out, duplicates kept. Never fails: a source that
// cannot be read gives nothing.
std::vector<std::string> saved_secrets_for_export(const std::map<std::string, json::Value>& settings,
                                                  CredentialSlots& slots,
                                                  const std::filesystem::path& data_folder);
// With the process's credential store and data folder.
std::vector<std::string> saved_secrets_for_export(const std::map<std::string, json::Value>& settings);

}  // namespace tandra::bundle
