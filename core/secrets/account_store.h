#pragma once
// The store of the streaming service's signed-in session: one per API base address, in the
// desktop keyring under "Tandra Studio (" + address + ")". Entries a former studio kept under
// "Orbisk Desktop (" + address + ")" move over once, each deleted from there only after it reads
// back unchanged from the new place.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "secrets/process_secret_store.h"
#include "secrets/secret_store.h"

namespace tandra {

std::string account_target(std::string_view api_base);
std::string legacy_account_target(std::string_view api_base);

struct AccountStore {
    std::unique_ptr<SecretStore> store;
    // The keyring's failure when it could not be opened (the store is then in memory); none when
    // it opened or memory was asked for.
    std::optional<std::string> error{};
    SecretStoreState state{};
};

using OpenKeyringTarget =
    std::function<Result<std::unique_ptr<SecretStore>>(std::string_view target)>;

// TANDRA_ACCOUNT_STORE "memory": an empty memory store, nothing moved. Else the keyring's store
// with the legacy entries "session" and "trusted-device" moved over; a keyring that cannot be
// opened writes "tandra: account: " + its error and gives an empty memory store.
AccountStore choose_account_store(std::string_view api_base, const char* account_store_setting,
                                  const OpenKeyringTarget& open,
                                  const std::function<void(std::string_view line)>& log);

// Moves "session" then "trusted-device" from `legacy` to `store` where `store` has none. Every
// failing step leaves that entry where it was, unsaid.
void move_legacy_account_entries(SecretStore& legacy, SecretStore& store);

// The process's account store, made by the first call from the address it names; the address of
// later calls is ignored.
AccountStore& account_session_store(std::string_view api_base);

}  // namespace tandra
