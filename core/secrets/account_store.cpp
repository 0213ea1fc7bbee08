#include "secrets/account_store.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "secrets/keyring_secret_store.h"
#include "secrets/memory_secret_store.h"

namespace tandra {

std::string account_target(std::string_view api_base) {
    return "Tandra Studio (" + std::string(api_base) + ")";
}

std::string legacy_account_target(std::string_view api_base) {
    return "Orbisk Desktop (" + std::string(api_base) + ")";
}

void move_legacy_account_entries(SecretStore& legacy, SecretStore& store) {
    for (std::string_view name : std::array<std::string_view, 2>{"session", "trusted-device"}) {
        auto present = store.get(name);
        if (!present || *present) continue;
        auto old = legacy.get(name);
        if (!old || !*old) continue;
        if (!store.set(name, **old)) continue;
        auto back = store.get(name);
        if (back && *back && **back == **old) {
            (void)legacy.remove(name);
        }
    }
}

AccountStore choose_account_store(std::string_view api_base, const char* account_store_setting,
                                  const OpenKeyringTarget& open,
                                  const std::function<void(std::string_view line)>& log) {
    // Asked for memory, the keyring is not even opened: nothing of it is read or changed.
    if (account_store_is_memory(account_store_setting)) {
        return {std::make_unique<MemorySecretStore>(), std::nullopt, {.in_memory = true}};
    }
    Result<std::unique_ptr<SecretStore>> keyring = open(account_target(api_base));
    if (keyring) {
        if (Result<std::unique_ptr<SecretStore>> legacy = open(legacy_account_target(api_base))) {
            move_legacy_account_entries(**legacy, **keyring);
        }
        return {std::move(*keyring), std::nullopt, {}};
    }
    log("tandra: account: " + keyring.error().message + "\n");
    return {std::make_unique<MemorySecretStore>(), keyring.error().message,
            {.in_memory = true, .fallback = true, .reason = keyring.error().message}};
}

AccountStore& account_session_store(std::string_view api_base) {
    static std::once_flag made;
    static AccountStore store;
    std::call_once(made, [&] {
        store = choose_account_store(
            api_base, std::getenv("TANDRA_ACCOUNT_STORE"),
            [](std::string_view target) { return open_keyring_store(target); },
            [](std::string_view line) {
                std::fwrite(line.data(), 1, line.size(), stderr);
                std::fflush(stderr);
            });
    });
    return store;
}

}  // namespace tandra
