#pragma once
// The gallery's failures that reading its signed index can give, with the texts the user sees
// and the kind word the C interface reports beside them.

#include <string>
#include <string_view>
#include <variant>

#include "gallery/signed_envelope.h"

namespace tandra {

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
struct GalleryNotHttps {
    std::string address;
    friend bool operator==(const GalleryNotHttps&, const GalleryNotHttps&) = default;
};
using GalleryError =
    std::variant<GalleryBadSignature, GalleryUntrustedKey, GalleryUnusable, GalleryNotHttps>;

std::string gallery_error_text(const GalleryError& error);
// "signature" or "index".
std::string_view gallery_error_kind(const GalleryError& error);

// The envelope check's failure as the gallery reports it; its texts speak of the gallery's
// "list", so every "manifest" in them becomes "list".
GalleryError envelope_error(const EnvelopeFailure& failure);

}  // namespace tandra
