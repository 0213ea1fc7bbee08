#include "secrets/process_secret_store.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "secrets/keyring_secret_store.h"
#include "secrets/memory_secret_store.h"

namespace tandra {

bool account_store_is_memory(const char* account_store_setting) {
    return account_store_setting != nullptr && std::string_view(account_store_setting) == "memory";
}

ChosenSecretStore choose_store(const char* account_store_setting,
                               const std::function<Result<std::unique_ptr<SecretStore>>()>& open_keyring,
                               const std::function<void(std::string_view line)>& log,
                               std::string_view what) {
    if (account_store_is_memory(account_store_setting)) {
        return {std::make_unique<MemorySecretStore>(), {.in_memory = true}};
    }
    Result<std::unique_ptr<SecretStore>> keyring = open_keyring();
    if (keyring) {
        return {std::move(*keyring), {}};
    }
    log("[tandra-live] no keyring answers (" + keyring.error().message + "): " + std::string(what) +
        " are kept in memory until the studio closes\n");
    return {std::make_unique<MemorySecretStore>(),
            {.in_memory = true, .fallback = true, .reason = keyring.error().message}};
}

std::unique_ptr<SecretStore> choose_secret_store(
    const char* account_store_setting,
    const std::function<Result<std::unique_ptr<SecretStore>>()>& open_keyring,
    const std::function<void(std::string_view line)>& log) {
    return choose_store(account_store_setting, open_keyring, log).store;
}

namespace {

void write_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

const ChosenSecretStore& stream_keys() {
    static const ChosenSecretStore chosen =
        choose_store(std::getenv("TANDRA_ACCOUNT_STORE"),
                     [] { return open_keyring_store(keyring_service_name); }, write_line);
    return chosen;
}

const ChosenSecretStore& plugin_secrets() {
    static const ChosenSecretStore chosen =
        choose_store(std::getenv("TANDRA_ACCOUNT_STORE"),
                     [] { return open_keyring_store(plugin_secrets_target); }, write_line,
                     "plug-in secrets");
    return chosen;
}

}  // namespace

SecretStore& secret_store() { return *stream_keys().store; }
SecretStoreState secret_store_state() { return stream_keys().state; }
SecretStore& plugin_secret_store() { return *plugin_secrets().store; }
SecretStoreState plugin_secret_store_state() { return plugin_secrets().state; }

}  // namespace tandra
