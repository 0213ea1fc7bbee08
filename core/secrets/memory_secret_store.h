#pragma once
// A store that lasts for the process: where no keyring runs, and in tests. It never fails.

#include <map>
#include <mutex>
#include <string>

#include "secrets/secret_store.h"

namespace tandra {

class MemorySecretStore final : public SecretStore {
public:
    Result<std::optional<std::string>> get(std::string_view name) override;
    Result<void> set(std::string_view name, std::string_view value) override;
    Result<void> remove(std::string_view name) override;

private:
    std::mutex store_;
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace tandra
