#pragma once
// Every failure of the gallery: reading its signed index, fetching from it, its cache and the
// plug-in runtimes it downloads, with the texts the user sees and the kind word the C interface
// reports beside them.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "gallery/signed_envelope.h"

namespace tandra {

struct GalleryUnreachable {
    std::string text;  // the HTTP agent's description
    friend bool operator==(const GalleryUnreachable&, const GalleryUnreachable&) = default;
};
struct GalleryStatus {
    uint16_t status = 0;
    friend bool operator==(const GalleryStatus&, const GalleryStatus&) = default;
};
struct GalleryBadSignature {
    friend bool operator==(const GalleryBadSignature&, const GalleryBadSignature&) = default;
};
struct GalleryUntrustedKey {
    std::string key;  // 64 lower-case hexadecimal digits
    friend bool operator==(const GalleryUntrustedKey&, const GalleryUntrustedKey&) = default;
};
struct GalleryUnusable {
    std::string text;
    friend bool operator==(const GalleryUnusable&, const GalleryUnusable&) = default;
};
struct GalleryRollback {
    uint64_t sequence = 0;  // of the fetched index
    uint64_t seen = 0;      // the stored one
    friend bool operator==(const GalleryRollback&, const GalleryRollback&) = default;
};
struct GalleryNotHttps {
    std::string address;
    friend bool operator==(const GalleryNotHttps&, const GalleryNotHttps&) = default;
};
struct GalleryChecksumMismatch {
    std::string expected;
    std::string got;
    friend bool operator==(const GalleryChecksumMismatch&,
                           const GalleryChecksumMismatch&) = default;
};
struct GalleryWrongSize {
    uint64_t expected = 0;
    uint64_t got = 0;
    friend bool operator==(const GalleryWrongSize&, const GalleryWrongSize&) = default;
};
struct GalleryWithdrawn {
    std::string name;
    std::string reason;
    friend bool operator==(const GalleryWithdrawn&, const GalleryWithdrawn&) = default;
};
struct GalleryNotInGallery {
    std::string text;
    friend bool operator==(const GalleryNotInGallery&, const GalleryNotInGallery&) = default;
};
struct GalleryIo {
    std::string sentence;
    friend bool operator==(const GalleryIo&, const GalleryIo&) = default;
};
struct GalleryCancelled {
    friend bool operator==(const GalleryCancelled&, const GalleryCancelled&) = default;
};
struct GalleryNoSpace {
    uint64_t needed = 0;  // bytes
    uint64_t free = 0;
    friend bool operator==(const GalleryNoSpace&, const GalleryNoSpace&) = default;
};
struct GalleryTerms {
    std::string sentence;
    friend bool operator==(const GalleryTerms&, const GalleryTerms&) = default;
};
struct GalleryUnsafePackage {
    std::string text;
    friend bool operator==(const GalleryUnsafePackage&, const GalleryUnsafePackage&) = default;
};
struct GalleryOther {
    std::string sentence;
    friend bool operator==(const GalleryOther&, const GalleryOther&) = default;
};

using GalleryError =
    std::variant<GalleryUnreachable, GalleryStatus, GalleryBadSignature, GalleryUntrustedKey,
                 GalleryUnusable, GalleryRollback, GalleryNotHttps, GalleryChecksumMismatch,
                 GalleryWrongSize, GalleryWithdrawn, GalleryNotInGallery, GalleryIo,
                 GalleryCancelled, GalleryNoSpace, GalleryTerms, GalleryUnsafePackage,
                 GalleryOther>;

std::string gallery_error_text(const GalleryError& error);
// "network", "signature", "index", "integrity", "revoked", "not_listed", "io", "cancelled",
// "disk", "license" or "runtime".
std::string_view gallery_error_kind(const GalleryError& error);

// A byte count as the user reads it: "512 bytes", "2 KB", "5.0 MB", "15 MB", "3.0 GB".
std::string byte_size_text(uint64_t bytes);

// The envelope check's failure as the gallery reports it; its texts speak of the gallery's
// "list", so every "manifest" in them becomes "list".
GalleryError envelope_error(const EnvelopeFailure& failure);

}  // namespace tandra
