#pragma once
// The cryptographic functions of the remote link, over OpenSSL's libcrypto: X25519,
// ChaCha20-Poly1305 with the nonce as four zero bytes and a 64-bit little-endian counter,
// BLAKE2s-256 and its HMAC, and SHA-256.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tandra::control {

using Key32 = std::array<uint8_t, 32>;

inline std::span<const uint8_t> text_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

Key32 blake2s256(std::span<const uint8_t> data);
Key32 hmac_blake2s256(std::span<const uint8_t> key, std::span<const uint8_t> data);
Key32 sha256(std::span<const uint8_t> data);

// The public key of an X25519 private key.
Key32 x25519_public(const Key32& private_key);
// The shared secret; nothing when the peer's key gives the all-zero secret.
std::optional<Key32> x25519(const Key32& private_key, const Key32& public_key);

// The ciphertext followed by the 16-byte tag.
std::vector<uint8_t> chacha_poly_seal(const Key32& key, uint64_t nonce,
                                      std::span<const uint8_t> associated,
                                      std::span<const uint8_t> plaintext);
// The same with the 12-byte nonce given whole.
std::vector<uint8_t> chacha_poly_seal_with_iv(const Key32& key, const std::array<uint8_t, 12>& iv,
                                              std::span<const uint8_t> associated,
                                              std::span<const uint8_t> plaintext);
// Nothing when the tag does not match or the text is shorter than a tag.
std::optional<std::vector<uint8_t>> chacha_poly_open(const Key32& key, uint64_t nonce,
                                                     std::span<const uint8_t> associated,
                                                     std::span<const uint8_t> ciphertext);

}  // namespace tandra::control
