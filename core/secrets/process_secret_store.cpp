#include "secrets/process_secret_store.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "secrets/keyring_secret_store.h"
#include "secrets/memory_secret_store.h"

namespace tandra {

std::unique_ptr<SecretStore> choose_secret_store(
    const char* account_store_setting,
    const std::function<Result<std::unique_ptr<SecretStore>>()>& open_keyring,
    const std::function<void(std::string_view line)>& log) {
    if (account_store_setting != nullptr && std::string_view(account_store_setting) == "memory") {
        return std::make_unique<MemorySecretStore>();
    }
    Result<std::unique_ptr<SecretStore>> keyring = open_keyring();
    if (keyring) {
        return std::move(*keyring);
    }
    log("[tandra-live] no keyring answers (" + keyring.error().message +
        "): stream keys and sign-ins are kept in memory until the studio closes\n");
    return std::make_unique<MemorySecretStore>();
}

SecretStore& secret_store() {
    static const std::unique_ptr<SecretStore> store = choose_secret_store(
        std::getenv("TANDRA_ACCOUNT_STORE"),
        [] { return open_keyring_store(keyring_service_name); },
        [](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        });
    return *store;
}

}  // namespace tandra
