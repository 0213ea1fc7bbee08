#include "secrets/memory_secret_store.h"

namespace tandra {

Result<std::optional<std::string>> MemorySecretStore::get(std::string_view name) {
    std::lock_guard lock(store_);
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{it->second};
}

Result<void> MemorySecretStore::set(std::string_view name, std::string_view value) {
    std::lock_guard lock(store_);
    entries_.insert_or_assign(std::string(name), std::string(value));
    return {};
}

Result<void> MemorySecretStore::remove(std::string_view name) {
    std::lock_guard lock(store_);
    if (auto it = entries_.find(name); it != entries_.end()) {
        entries_.erase(it);
    }
    return {};
}

}  // namespace tandra
