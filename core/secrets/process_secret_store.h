#pragma once
// The process's secret stores, each made on first use: memory when TANDRA_ACCOUNT_STORE is exactly
// "memory", else the desktop keyring under the store's target, else (no keyring answers) memory,
// which one log line says and the store's state keeps for the front end to show: secrets kept in
// memory are gone after a restart.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "secrets/secret_store.h"

namespace tandra {

// How a store was made.
struct SecretStoreState {
    bool in_memory = false;  // nothing of it outlives the process
    bool fallback = false;   // in memory because the keyring could not be opened
    std::string reason{};    // the keyring's failure, for a fallback
    friend bool operator==(const SecretStoreState&, const SecretStoreState&) = default;
};

struct ChosenSecretStore {
    std::unique_ptr<SecretStore> store;
    SecretStoreState state;
};

// The stream keys and platform tokens ("Tandra Studio stream keys").
SecretStore& secret_store();
SecretStoreState secret_store_state();

// The plug-ins' secret settings ("Tandra Studio plugin secrets").
inline constexpr std::string_view plugin_secrets_target = "Tandra Studio plugin secrets";
SecretStore& plugin_secret_store();
SecretStoreState plugin_secret_store_state();

// The choice the stores make, with the keyring's opener and the log line's writer given. `what`
// names the secrets in the log line ("stream keys and sign-ins").
ChosenSecretStore choose_store(const char* account_store_setting,
                               const std::function<Result<std::unique_ptr<SecretStore>>()>& open_keyring,
                               const std::function<void(std::string_view line)>& log,
                               std::string_view what = "stream keys and sign-ins");
std::unique_ptr<SecretStore> choose_secret_store(
    const char* account_store_setting,
    const std::function<Result<std::unique_ptr<SecretStore>>()>& open_keyring,
    const std::function<void(std::string_view line)>& log);

// Whether the switch asks for memory: exactly "memory", case-sensitive, not trimmed.
bool account_store_is_memory(const char* account_store_setting);

}  // namespace tandra
