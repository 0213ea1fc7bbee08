#pragma once
// Where secrets live: one entry per name. Implementations guard their own state, so one store is
// shared by every thread.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace tandra {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The value, nothing when there is no entry, or the store's failure.
    virtual Result<std::optional<std::string>> get(std::string_view name) = 0;
    virtual Result<void> set(std::string_view name, std::string_view value) = 0;
    // Removing an entry that is not there succeeds.
    virtual Result<void> remove(std::string_view name) = 0;
};

}  // namespace tandra
