#pragma once
// The keys the studio trusts by default: the makers' own Ed25519 key, a build setting
// (TANDRA_PACKAGE_TRUSTED_KEY, 64 hexadecimal digits) whose default is the makers' public key. A
// developer signature by it makes a package the publisher's; a countersignature by it lists one.

#include <span>
#include <string_view>

#include "bundle/package/ed25519_check.h"

namespace tandra::bundle {

std::span<const Ed25519PublicKey> built_in_trusted_keys();

// The key as the build setting gave it.
std::string_view built_in_trusted_key_text();

}  // namespace tandra::bundle
