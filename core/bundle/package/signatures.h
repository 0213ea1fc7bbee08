#pragma once
// The developer's signature over "manifest.json" and the gallery's countersignature over the
// manifest and the developer's signature file, both Ed25519 in a two-member JSON file, checked
// strictly, and what the checks of one package come to.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bundle/package/ed25519_check.h"

namespace tandra::bundle {

enum class Signing : uint8_t { unsigned_package, publisher, self_signed, listed };

struct SignatureState {
    Signing signing = Signing::unsigned_package;
    std::string key;            // the developer's key, or the countersigner's when listed
    std::string developer_key;  // when listed

    friend bool operator==(const SignatureState&, const SignatureState&) = default;
};

struct SigningKey {
    std::array<uint8_t, 32> secret{};
    Ed25519PublicKey public_key{};
};

// The key pair of a 32-byte secret seed.
std::optional<SigningKey> signing_key_from_seed(std::span<const uint8_t, 32> seed);

inline constexpr std::string_view countersignature_domain =
    "tandra-studio gallery countersignature v1\n";

// "{", each member on its own line indented by two spaces, "}", no final line feed.
std::string sign_manifest(std::string_view manifest, const SigningKey& key);
std::string countersign_manifest(std::string_view manifest, std::string_view signature_file,
                                 const SigningKey& key);

// Publisher or self-signed with the key text, or nothing when the file does not verify.
std::optional<SignatureState> verify_signature(std::string_view manifest,
                                               std::string_view signature_file,
                                               std::span<const Ed25519PublicKey> trusted);

struct Countersignature {
    std::optional<std::string> trusted_key;  // absent when the valid key is not trusted
};
std::optional<Countersignature> verify_countersignature(std::string_view manifest,
                                                        std::string_view signature_file,
                                                        std::string_view countersignature_file,
                                                        std::span<const Ed25519PublicKey> trusted);

}  // namespace tandra::bundle
