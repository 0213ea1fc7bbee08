#pragma once
// The SRTP protection profiles a DTLS-SRTP handshake can agree on (RFC 5764 4.1.2, RFC 7714 14.2)
// and the keying material it exports ("EXTRACTOR-dtls_srtp"), split into the client's and the
// server's master key and salt (RFC 5764 4.2: client key, server key, client salt, server salt).
//
//   auto material = TRY(split_keying_material(profile, exported));
//   const SrtpMasterKey& ours = material.local(we_are_dtls_client);

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tandra::webrtc {

enum class SrtpProfile : uint8_t { aes128_cm_sha1_80, aead_aes_128_gcm };

// The profile's name in the use_srtp extension's list: "SRTP_AES128_CM_SHA1_80",
// "SRTP_AEAD_AES_128_GCM".
std::string_view srtp_profile_name(SrtpProfile profile);
std::optional<SrtpProfile> srtp_profile_named(std::string_view name);

// Master key and master salt lengths in bytes: 16 and 14, or 16 and 12 for AES-GCM.
size_t srtp_key_size(SrtpProfile profile);
size_t srtp_salt_size(SrtpProfile profile);
// How many bytes to export: both sides' keys and salts.
size_t srtp_keying_material_size(SrtpProfile profile);

struct SrtpMasterKey {
    std::vector<uint8_t> key{};
    std::vector<uint8_t> salt{};

    friend bool operator==(const SrtpMasterKey&, const SrtpMasterKey&) = default;
};

struct SrtpKeyingMaterial {
    SrtpProfile profile = SrtpProfile::aes128_cm_sha1_80;
    SrtpMasterKey client{};  // protects what the DTLS client sends
    SrtpMasterKey server{};  // protects what the DTLS server sends

    // The key this side sends with, and the one the peer sends with.
    const SrtpMasterKey& local(bool local_is_dtls_client) const {
        return local_is_dtls_client ? client : server;
    }
    const SrtpMasterKey& remote(bool local_is_dtls_client) const {
        return local_is_dtls_client ? server : client;
    }

    friend bool operator==(const SrtpKeyingMaterial&, const SrtpKeyingMaterial&) = default;
};

// Refuses material of another size than the profile's.
Result<SrtpKeyingMaterial> split_keying_material(SrtpProfile profile,
                                                 std::span<const uint8_t> exported);

}  // namespace tandra::webrtc
