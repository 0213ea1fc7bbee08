#include "update/update_error.h"

#include <optional>
#include <string_view>

#include "base/overloaded.h"
#include "base/unicode.h"

namespace tandra::update {

using namespace update_errors;

std::string describe_update_error(const UpdateError& error) {
    return std::visit(
        Overloaded{
            [](const Unreachable& e) { return "Couldn't reach Tandra's downloads: " + e.error; },
            [](const Status& e) {
                return "Tandra's downloads answered with status " + std::to_string(e.status);
            },
            [](const NotAllowed& e) -> std::string {
                return e.signed_in ? "Internal builds are for the Tandra team, and this Tandra "
                                     "Connect account isn't on it."
                                   : "Internal builds are for the Tandra team: sign in to Tandra "
                                     "Connect with your team account.";
            },
            [](const NoChannel& e) { return "There's no \"" + e.channel + "\" update channel"; },
            [](const BadSignature&) -> std::string {
                return "The update information isn't signed correctly, so it was ignored (it may "
                       "have been tampered with)";
            },
            [](const UntrustedKey& e) {
                return "The update information is signed by a key this Studio doesn't trust (" +
                       e.key + "), so it was ignored";
            },
            [](const Unusable& e) { return "The update information can't be used: " + e.reason; },
            [](const OlderSequence& e) {
                return "The update information is older than what this Studio has already seen "
                       "(sequence " +
                       std::to_string(e.sequence) + ", seen " + std::to_string(e.seen) +
                       "), so it was ignored";
            },
            [](const NotAVersion& e) { return "Not a version: " + e.text; },
            [](const NotHttps& e) { return "Refusing an address that isn't https: " + e.address; },
            [](const PackageManager&) -> std::string {
                return "This copy of Studio is updated by its package manager, not by Studio";
            },
            [](const ChecksumMismatch& e) {
                return "The download doesn't match its checksum, so it was deleted (expected " +
                       e.expected + ", got " + e.got + ")";
            },
            [](const WrongSize& e) {
                return "The download is the wrong size, so it was deleted (expected " +
                       std::to_string(e.expected) + " bytes, got " + std::to_string(e.got) + ")";
            },
            [](const Cancelled&) -> std::string { return "The download was stopped"; },
            [](const Busy& e) { return e.notice; },
            [](const Io& e) { return e.message; },
            [](const Install& e) { return e.text; },
        },
        error);
}

UpdateErrorKind update_error_kind(const UpdateError& error) {
    return std::visit(
        Overloaded{
            [](const Unreachable&) { return UpdateErrorKind::network; },
            [](const Status&) { return UpdateErrorKind::network; },
            [](const NotAllowed&) { return UpdateErrorKind::not_allowed; },
            [](const NoChannel&) { return UpdateErrorKind::no_channel; },
            [](const BadSignature&) { return UpdateErrorKind::signature; },
            [](const UntrustedKey&) { return UpdateErrorKind::signature; },
            [](const Unusable&) { return UpdateErrorKind::manifest; },
            [](const OlderSequence&) { return UpdateErrorKind::manifest; },
            [](const NotAVersion&) { return UpdateErrorKind::manifest; },
            [](const NotHttps&) { return UpdateErrorKind::manifest; },
            [](const PackageManager&) { return UpdateErrorKind::package_manager; },
            [](const ChecksumMismatch&) { return UpdateErrorKind::integrity; },
            [](const WrongSize&) { return UpdateErrorKind::integrity; },
            [](const Cancelled&) { return UpdateErrorKind::cancelled; },
            [](const Busy&) { return UpdateErrorKind::busy; },
            [](const Io&) { return UpdateErrorKind::io; },
            [](const Install&) { return UpdateErrorKind::install; },
        },
        error);
}

UpdateError save_failed_error(std::error_code error) {
    return Io{"Couldn't save the update: " + error.message()};
}

UpdateError text_error(std::span<const char> bytes) {
    const std::string_view raw(bytes.data(), bytes.size());
    std::string text;
    text.reserve(raw.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(raw, pos)) {
        append_utf8(text, *c);
    }
    return Install{std::move(text)};
}

}  // namespace tandra::update
