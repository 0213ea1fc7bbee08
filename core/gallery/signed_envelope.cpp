// The envelope check: the JSON form is read with the record reader, the key and signature are
// decoded by hand, and the package side's strict Ed25519 check verifies the signature.

#include "gallery/signed_envelope.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "base/hex.h"
#include "base/unicode.h"
#include "json/record.h"

namespace tandra {
namespace {

struct EnvelopeFields {
    std::string format;
    std::string key;
    std::string signature;
    std::string manifest;
};

template <std::same_as<EnvelopeFields> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Envelope", json::required("format", &Self::format), json::required("key", &Self::key),
        json::required("signature", &Self::signature), json::required("manifest", &Self::manifest));
}

template <size_t N>
std::optional<std::array<uint8_t, N>> decode_hex_exactly(std::string_view text) {
    if (text.size() != N * 2) {
        return std::nullopt;
    }
    std::array<uint8_t, N> out{};
    for (size_t i = 0; i < N; ++i) {
        const int high = hex_digit_value(text[2 * i]);
        const int low = hex_digit_value(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return out;
}

std::string lower_hex(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0f]);
    }
    return out;
}

}  // namespace

std::expected<std::string, EnvelopeFailure> verify_release_envelope(
    std::string_view bytes, std::span<const Ed25519PublicKey> trusted_keys,
    std::string_view domain_text) {
    auto envelope = json::read_text<EnvelopeFields>(bytes);
    if (!envelope) {
        return std::unexpected(
            EnvelopeUnusable{"not a signed manifest: " + envelope.error().text()});
    }
    if (envelope->format != signed_manifest_format) {
        std::string text = "unknown manifest format \"";
        text += envelope->format;
        text += "\" (this Studio reads ";
        text += signed_manifest_format;
        text += ")";
        return std::unexpected(EnvelopeUnusable{std::move(text)});
    }
    const auto key = decode_hex_exactly<32>(trim_white_space(envelope->key));
    if (!key) {
        return std::unexpected(EnvelopeBadSignature{});
    }
    if (std::ranges::find(trusted_keys, *key) == trusted_keys.end()) {
        return std::unexpected(EnvelopeUntrustedKey{lower_hex(*key)});
    }
    const auto signature = decode_hex_exactly<64>(trim_white_space(envelope->signature));
    if (!signature) {
        return std::unexpected(EnvelopeBadSignature{});
    }
    std::string message(domain_text);
    message += envelope->manifest;
    if (!ed25519_verifies_strictly(*key, *signature, message)) {
        return std::unexpected(EnvelopeBadSignature{});
    }
    return std::move(envelope->manifest);
}

}  // namespace tandra
