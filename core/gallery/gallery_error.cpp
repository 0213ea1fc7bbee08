#include "gallery/gallery_error.h"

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

}  // namespace

std::string gallery_error_text(const GalleryError& error) {
    if (const auto* untrusted = std::get_if<GalleryUntrustedKey>(&error)) {
        return "The gallery's list is signed by a key this Studio doesn't trust (" +
               untrusted->key + "), so it was ignored";
    }
    if (const auto* unusable = std::get_if<GalleryUnusable>(&error)) {
        return "The gallery's list can't be used: " + unusable->text;
    }
    if (const auto* not_https = std::get_if<GalleryNotHttps>(&error)) {
        return "Refusing an address that isn't https: " + not_https->address;
    }
    return "The gallery's list isn't signed correctly, so it was ignored (it may have been "
           "tampered with)";
}

std::string_view gallery_error_kind(const GalleryError& error) {
    return std::holds_alternative<GalleryBadSignature>(error) ||
                   std::holds_alternative<GalleryUntrustedKey>(error)
               ? "signature"
               : "index";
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
