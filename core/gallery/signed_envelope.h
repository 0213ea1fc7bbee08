#pragma once
// The signature envelope around a signed document (the gallery's index, the studio's release
// manifest): {"format", "key", "signature", "manifest"}, the manifest signed with Ed25519 over a
// domain text followed by the manifest's bytes. Only the domain text tells the documents apart,
// so a signature made for one kind of document never passes as another.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "bundle/package/ed25519_check.h"

namespace tandra {

inline constexpr std::string_view signed_manifest_format = "tandra-signed-manifest/1";

// A key or signature that is malformed, a key that is no curve point, a signature that does not
// verify.
struct EnvelopeBadSignature {
    friend bool operator==(const EnvelopeBadSignature&, const EnvelopeBadSignature&) = default;
};
// A well-formed key that is not trusted, as 64 lower-case hexadecimal digits.
struct EnvelopeUntrustedKey {
    std::string key;
    friend bool operator==(const EnvelopeUntrustedKey&, const EnvelopeUntrustedKey&) = default;
};
// Not an envelope at all, or one of another format.
struct EnvelopeUnusable {
    std::string text;
    friend bool operator==(const EnvelopeUnusable&, const EnvelopeUnusable&) = default;
};
using EnvelopeFailure = std::variant<EnvelopeBadSignature, EnvelopeUntrustedKey, EnvelopeUnusable>;

// The manifest text of a signed file whose key is one of `trusted_keys` and whose signature
// verifies in the strict form of Ed25519 (canonical scalar; neither the key nor the signature's
// point of small order). The checks run in a fixed order, so an untrusted key is reported as
// such before its signature is looked at.
std::expected<std::string, EnvelopeFailure> verify_release_envelope(
    std::string_view bytes, std::span<const Ed25519PublicKey> trusted_keys,
    std::string_view domain_text);

}  // namespace tandra
