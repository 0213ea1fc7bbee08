#pragma once
// The one store of the process, made on first use: memory when TANDRA_ACCOUNT_STORE is "memory",
// else the desktop keyring, else (no keyring answers) memory, which the log says.

#include <functional>
#include <memory>

#include "base/error.h"
#include "secrets/secret_store.h"

namespace tandra {

SecretStore& secret_store();

// The choice secret_store makes, with the keyring's opener and the log line's writer given.
std::unique_ptr<SecretStore> choose_secret_store(
    const char* account_store_setting,
    const std::function<Result<std::unique_ptr<SecretStore>>()>& open_keyring,
    const std::function<void(std::string_view line)>& log);

}  // namespace tandra
