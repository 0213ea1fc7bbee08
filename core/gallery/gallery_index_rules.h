#pragma once
// Opening the gallery's signed index: the envelope, the index document inside it and every rule
// of the catalogue. One broken entry refuses the whole index; nothing is repaired or skipped.

#include <expected>
#include <span>
#include <string_view>

#include "gallery/gallery_error.h"
#include "gallery/gallery_index.h"
#include "gallery/signed_envelope.h"

namespace tandra {

// What the gallery's signature covers before the index document.
inline constexpr std::string_view gallery_index_domain = "tandra-studio gallery index v1\n";

// The studio's one web address rule: "https://", or "http://" to this machine (127.0.0.1,
// localhost or [::1]), never with a user part.
bool is_allowed_gallery_address(std::string_view address);

// At most 128 bytes, at least three '.'-separated parts of 'a'-'z', '0'-'9' and '-'.
bool is_reverse_dns_id(std::string_view id);
// Exactly 64 lower-case hexadecimal digits (a creator's signing key, a SHA-256 digest).
bool is_lower_hex_64(std::string_view text);

// The first broken catalogue rule, in the order the rules are listed.
std::expected<void, GalleryError> check_index(const GalleryIndex& index);

// The bytes of a signed index file, checked with the given trusted keys.
std::expected<GalleryIndex, GalleryError> open_index(
    std::string_view bytes, std::span<const Ed25519PublicKey> trusted_keys);

}  // namespace tandra
