#include "gallery/gallery_error.h"

#include <fmt/format.h>
#include <cmath>

#include "base/overloaded.h"

namespace tandra {
namespace {

std::string with_list_for_manifest(std::string text) {
    static constexpr std::string_view from = "manifest";
    static constexpr std::string_view to = "list";
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// Rounded to the nearest value, ties to the even one (the default rounding mode).
std::string rounded(double value, int decimals) {
    const double scale = decimals == 0 ? 1.0 : 10.0;
    const double whole = std::nearbyint(value * scale) / scale;
    return decimals == 0 ? fmt::format("{:.0f}", whole) : fmt::format("{:.1f}", whole);
}

}  // namespace

std::string byte_size_text(uint64_t bytes) {
    constexpr uint64_t kb = 1024;
    constexpr uint64_t mb = kb * 1024;
    constexpr uint64_t gb = mb * 1024;
    if (bytes < kb) {
        return fmt::format("{} bytes", bytes);
    }
    const double count = static_cast<double>(bytes);
    if (bytes < mb) {
        return rounded(count / kb, 0) + " KB";
    }
    if (bytes < gb) {
        const double in_mb = count / mb;
        return rounded(in_mb, in_mb < 10.0 ? 1 : 0) + " MB";
    }
    return rounded(count / gb, 1) + " GB";
}

std::string gallery_error_text(const GalleryError& error) {
    return std::visit(
        Overloaded{
            [](const GalleryUnreachable& e) {
                return "Couldn't reach the Tandra gallery: " + e.text;
            },
            [](const GalleryStatus& e) {
                return fmt::format("The Tandra gallery answered with status {}", e.status);
            },
            [](const GalleryBadSignature&) {
                return std::string(
                    "The gallery's list isn't signed correctly, so it was ignored "
                    "(it may have been tampered with)");
            },
            [](const GalleryUntrustedKey& e) {
                return "The gallery's list is signed by a key this Studio doesn't trust (" + e.key +
                       "), so it was ignored";
            },
            [](const GalleryUnusable& e) { return "The gallery's list can't be used: " + e.text; },
            [](const GalleryRollback& e) {
                return fmt::format(
                    "The gallery's list is older than one this Studio has already "
                    "seen (sequence {}, seen {}), so it was ignored",
                    e.sequence, e.seen);
            },
            [](const GalleryNotHttps& e) {
                return "Refusing an address that isn't https: " + e.address;
            },
            [](const GalleryChecksumMismatch& e) {
                return "The download doesn't match the gallery's checksum, so it was deleted "
                       "(expected " +
                       e.expected + ", got " + e.got + ")";
            },
            [](const GalleryWrongSize& e) {
                return fmt::format(
                    "The download is the wrong size, so it was deleted (expected "
                    "{} bytes, got {})",
                    e.expected, e.got);
            },
            [](const GalleryWithdrawn& e) {
                return "\u201c" + e.name + "\u201d was withdrawn from the gallery: " + e.reason;
            },
            [](const GalleryNotInGallery& e) { return e.text + " isn't in the gallery"; },
            [](const GalleryIo& e) { return e.sentence; },
            [](const GalleryCancelled&) { return std::string("The download was cancelled."); },
            [](const GalleryNoSpace& e) {
                return "There isn't enough free disk space: it needs " + byte_size_text(e.needed) +
                       " and " + byte_size_text(e.free) + " is free.";
            },
            [](const GalleryTerms& e) { return e.sentence; },
            [](const GalleryUnsafePackage& e) {
                return "The package isn't safe to unpack: " + e.text;
            },
            [](const GalleryOther& e) { return e.sentence; },
        },
        error);
}

std::string_view gallery_error_kind(const GalleryError& error) {
    static constexpr std::string_view kinds[] = {
        "network",   "network",   "signature", "signature", "index",      "index",
        "index",     "integrity", "integrity", "revoked",   "not_listed", "io",
        "cancelled", "disk",      "license",   "integrity", "runtime"};
    static_assert(std::size(kinds) == std::variant_size_v<GalleryError>);
    return kinds[error.index()];
}

GalleryError envelope_error(const EnvelopeFailure& failure) {
    if (const auto* untrusted = std::get_if<EnvelopeUntrustedKey>(&failure)) {
        return GalleryUntrustedKey{untrusted->key};
    }
    if (const auto* unusable = std::get_if<EnvelopeUnusable>(&failure)) {
        return GalleryUnusable{with_list_for_manifest(unusable->text)};
    }
    return GalleryBadSignature{};
}

}  // namespace tandra
