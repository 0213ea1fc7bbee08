#pragma once
// The strict check of an Ed25519 signature, shared by packages, the gallery's signed index and the
// studio's release manifest: one check decides what verifies.

#include <array>
#include <cstdint>
#include <string_view>

namespace tandra {

using Ed25519PublicKey = std::array<uint8_t, 32>;

// Whether `signature` over `message` verifies with `key` in the strict form of Ed25519: the
// scalar below the group order, neither the key nor the signature's point of small order or
// spelled with a y beyond the field.
bool ed25519_verifies_strictly(const Ed25519PublicKey& key,
                               const std::array<uint8_t, 64>& signature, std::string_view message);

}  // namespace tandra
