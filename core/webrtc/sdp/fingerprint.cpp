#include "webrtc/sdp/fingerprint.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

namespace tandra::webrtc {

namespace {

constexpr std::array<std::pair<std::string_view, size_t>, 5> digest_sizes{
    {{"sha-1", 20}, {"sha-224", 28}, {"sha-256", 32}, {"sha-384", 48}, {"sha-512", 64}}};

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string fingerprint_text(const DtlsFingerprint& fingerprint) {
    std::string text = fingerprint.algorithm;
    for (size_t i = 0; i < fingerprint.digest.size(); ++i) {
        text += fmt::format("{}{:02X}", i == 0 ? ' ' : ':', fingerprint.digest[i]);
    }
    return text;
}

Result<DtlsFingerprint> read_fingerprint(std::string_view value) {
    const size_t space = value.find(' ');
    if (space == std::string_view::npos) {
        return fail(fmt::format("the fingerprint \"{}\" isn't \"<hash> <hex:hex:...>\"",
                                value.substr(0, 80)));
    }
    DtlsFingerprint fingerprint;
    for (const char c : value.substr(0, space)) {
        fingerprint.algorithm += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    size_t size = 0;
    for (const auto& [name, bytes] : digest_sizes) {
        if (fingerprint.algorithm == name) {
            size = bytes;
        }
    }
    if (size == 0) {
        return fail(
            fmt::format("the fingerprint's hash function \"{}\" isn't one of sha-1, "
                        "sha-224, sha-256, sha-384 or sha-512",
                        value.substr(0, std::min<size_t>(space, 40))));
    }
    const std::string_view hex = value.substr(space + 1);
    if (hex.size() != size * 3 - 1) {
        return fail(fmt::format("the {} fingerprint must have {} bytes written \"XX:XX:...\"",
                                fingerprint.algorithm, size));
    }
    for (size_t i = 0; i < size; ++i) {
        const int high = hex_value(hex[i * 3]);
        const int low = hex_value(hex[i * 3 + 1]);
        if (high < 0 || low < 0 || (i + 1 < size && hex[i * 3 + 2] != ':')) {
            return fail(fmt::format("the {} fingerprint must have {} bytes written \"XX:XX:...\"",
                                    fingerprint.algorithm, size));
        }
        fingerprint.digest.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return fingerprint;
}

}  // namespace tandra::webrtc
