// OpenSSL verifies the signature; its Ed25519 takes keys and signature points of small order and
// scalars at or above the group order, so those are refused here first.

#include "bundle/package/ed25519_check.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <span>

namespace tandra {
namespace {

using Bytes32 = std::array<uint8_t, 32>;

// 2^255 - 19, the field's prime, little-endian.
constexpr Bytes32 field_prime = {0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f};
// The order of the curve's prime subgroup, little-endian.
constexpr Bytes32 group_order = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                 0xa2, 0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
// The y coordinates of the eight points of order 1, 2, 4 and 8: 0, 1, p - 1 and the pair of the
// order-8 points (x may be either sign, so y alone decides).
constexpr std::array<Bytes32, 5> small_order_ys = {{
    {},
    {0x01},
    {0xec, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
    {0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4,
     0x89, 0xf2, 0xef, 0x98, 0xf0, 0xd5, 0xdf, 0xac, 0x05, 0xd3, 0xc6,
     0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05},
    {0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b,
     0x76, 0x0d, 0x10, 0x67, 0x0f, 0x2a, 0x20, 0x53, 0xfa, 0x2c, 0x39,
     0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a},
}};

bool little_endian_below(std::span<const uint8_t, 32> value, const Bytes32& limit) {
    for (size_t i = 32; i-- > 0;) {
        if (value[i] != limit[i]) {
            return value[i] < limit[i];
        }
    }
    return false;
}

// A point encoding whose y is not below the prime (a second spelling of a point) or whose point
// has small order.
bool is_weak_point(std::span<const uint8_t, 32> encoded) {
    Bytes32 y;
    std::copy(encoded.begin(), encoded.end(), y.begin());
    y[31] &= 0x7f;  // the sign of x
    if (!little_endian_below(y, field_prime)) {
        return true;
    }
    return std::ranges::find(small_order_ys, y) != small_order_ys.end();
}

bool ed25519_verifies(const Ed25519PublicKey& key, const std::array<uint8_t, 64>& signature,
                      std::string_view message) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> public_key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()),
        EVP_PKEY_free);
    if (!public_key) {
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    if (!context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, public_key.get()) != 1) {
        return false;
    }
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

}  // namespace

bool ed25519_verifies_strictly(const Ed25519PublicKey& key,
                               const std::array<uint8_t, 64>& signature, std::string_view message) {
    const std::span<const uint8_t, 32> signature_point(signature.data(), 32);
    const std::span<const uint8_t, 32> signature_scalar(signature.data() + 32, 32);
    if (is_weak_point(key) || is_weak_point(signature_point) ||
        !little_endian_below(signature_scalar, group_order)) {
        return false;
    }
    return ed25519_verifies(key, signature, message);
}

}  // namespace tandra
