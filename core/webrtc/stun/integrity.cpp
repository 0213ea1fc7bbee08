#include "webrtc/stun/integrity.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "base/fatal.h"

namespace tandra::webrtc {

namespace {

constexpr std::array<uint32_t, 256> crc_table = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}();

constexpr uint32_t fingerprint_xor = 0x5354554E;

// The message's bytes before the attribute at `offset`, with the header's length field set as if
// the message ended after that attribute (of `value_size` bytes).
std::vector<uint8_t> covered_bytes(std::span<const uint8_t> datagram, size_t offset,
                                   size_t value_size) {
    std::vector<uint8_t> bytes(datagram.begin(), datagram.begin() + static_cast<ptrdiff_t>(offset));
    const size_t length = offset + 4 + value_size - stun_header_size;
    bytes[2] = static_cast<uint8_t>(length >> 8);
    bytes[3] = static_cast<uint8_t>(length);
    return bytes;
}

}  // namespace

std::array<uint8_t, 20> hmac_sha1(std::span<const uint8_t> key, std::span<const uint8_t> data) {
    std::array<uint8_t, 20> digest{};
    unsigned int size = 0;
    static const uint8_t empty = 0;
    if (HMAC(EVP_sha1(), key.empty() ? &empty : key.data(), static_cast<int>(key.size()),
             data.empty() ? &empty : data.data(), data.size(), digest.data(), &size) == nullptr ||
        size != digest.size()) {
        fatal("HMAC-SHA1 is not available from OpenSSL");
    }
    return digest;
}

uint32_t crc32(std::span<const uint8_t> data) {
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t byte : data) {
        c = crc_table[(c ^ byte) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::array<uint8_t, 16> long_term_key(std::string_view username, std::string_view realm,
                                      std::string_view password) {
    std::string text;
    text.append(username).append(":").append(realm).append(":").append(password);
    std::array<uint8_t, 16> digest{};
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
        size != digest.size()) {
        fatal("MD5 is not available from OpenSSL");
    }
    return digest;
}

Result<void> check_message_integrity(std::span<const uint8_t> datagram, const StunMessage& message,
                                     std::span<const uint8_t> key) {
    const StunAttribute* attribute = message.find(stun_attribute::message_integrity);
    if (attribute == nullptr) {
        return fail("STUN message has no MESSAGE-INTEGRITY");
    }
    if (attribute->value.size() != 20) {
        return fail("STUN MESSAGE-INTEGRITY is not 20 bytes");
    }
    if (attribute->offset + 24 > datagram.size()) {
        return fail("STUN MESSAGE-INTEGRITY lies outside the datagram given");
    }
    const auto digest = hmac_sha1(key, covered_bytes(datagram, attribute->offset, 20));
    if (CRYPTO_memcmp(digest.data(), attribute->value.data(), digest.size()) != 0) {
        return fail("STUN MESSAGE-INTEGRITY does not match");
    }
    return {};
}

Result<void> check_fingerprint(std::span<const uint8_t> datagram, const StunMessage& message) {
    const StunAttribute* attribute = message.find(stun_attribute::fingerprint);
    if (attribute == nullptr) {
        return fail("STUN message has no FINGERPRINT");
    }
    if (attribute->value.size() != 4) {
        return fail("STUN FINGERPRINT is not 4 bytes");
    }
    if (attribute->offset + 8 > datagram.size()) {
        return fail("STUN FINGERPRINT lies outside the datagram given");
    }
    const uint32_t expected =
        crc32(covered_bytes(datagram, attribute->offset, 4)) ^ fingerprint_xor;
    const auto& v = attribute->value;
    const uint32_t found =
        (uint32_t{v[0]} << 24) | (uint32_t{v[1]} << 16) | (uint32_t{v[2]} << 8) | uint32_t{v[3]};
    if (found != expected) {
        return fail("STUN FINGERPRINT does not match");
    }
    return {};
}

}  // namespace tandra::webrtc
