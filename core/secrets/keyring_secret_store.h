#pragma once
// The desktop's keyring (the Secret Service, through libsecret): one item per entry name, under
// the service name the studio's entries share.

#include <memory>
#include <string_view>

#include "base/error.h"
#include "secrets/secret_store.h"

namespace tandra {

inline constexpr std::string_view keyring_service_name = "Tandra Studio stream keys";

// Connects to the keyring on the session bus; fails when no keyring answers there.
Result<std::unique_ptr<SecretStore>> open_keyring_store(std::string_view service);

}  // namespace tandra
