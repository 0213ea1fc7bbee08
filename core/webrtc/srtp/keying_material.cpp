#include "webrtc/srtp/keying_material.h"

#include <fmt/format.h>

namespace tandra::webrtc {

std::string_view srtp_profile_name(SrtpProfile profile) {
    switch (profile) {
        case SrtpProfile::aes128_cm_sha1_80:
            return "SRTP_AES128_CM_SHA1_80";
        case SrtpProfile::aead_aes_128_gcm:
            return "SRTP_AEAD_AES_128_GCM";
    }
    return "SRTP_AES128_CM_SHA1_80";
}

std::optional<SrtpProfile> srtp_profile_named(std::string_view name) {
    for (const SrtpProfile profile : {SrtpProfile::aes128_cm_sha1_80, SrtpProfile::aead_aes_128_gcm}) {
        if (srtp_profile_name(profile) == name) {
            return profile;
        }
    }
    return std::nullopt;
}

size_t srtp_key_size(SrtpProfile) {
    return 16;
}

size_t srtp_salt_size(SrtpProfile profile) {
    return profile == SrtpProfile::aead_aes_128_gcm ? 12 : 14;
}

size_t srtp_keying_material_size(SrtpProfile profile) {
    return 2 * (srtp_key_size(profile) + srtp_salt_size(profile));
}

Result<SrtpKeyingMaterial> split_keying_material(SrtpProfile profile,
                                                 std::span<const uint8_t> exported) {
    if (exported.size() != srtp_keying_material_size(profile)) {
        return fail(fmt::format("SRTP keying material for {} must be {} bytes, not {}",
                                srtp_profile_name(profile), srtp_keying_material_size(profile),
                                exported.size()));
    }
    const size_t key = srtp_key_size(profile);
    const size_t salt = srtp_salt_size(profile);
    auto part = [&](size_t offset, size_t size) {
        const auto bytes = exported.subspan(offset, size);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    SrtpKeyingMaterial material;
    material.profile = profile;
    material.client.key = part(0, key);
    material.server.key = part(key, key);
    material.client.salt = part(2 * key, salt);
    material.server.salt = part(2 * key + salt, salt);
    return material;
}

}  // namespace tandra::webrtc
