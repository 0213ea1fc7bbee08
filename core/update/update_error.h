#pragma once
// The one error of the studio's self-update: the client's requests and download, the checks of
// the signed release information and the service's own refusals all fail with it. Each error
// has a kind word programs branch on (several errors share one) and a sentence shown to the
// user unchanged.

#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <variant>

#include "clock/supervisor/update_records.h"

namespace tandra::update {

namespace update_errors {
// The downloads couldn't be reached: the transport's description.
struct Unreachable {
    std::string error;
    friend bool operator==(const Unreachable&, const Unreachable&) = default;
};
// The downloads answered with a status that isn't the one asked for.
struct Status {
    uint16_t status = 0;
    friend bool operator==(const Status&, const Status&) = default;
};
// The internal channel refused: signed in but not on the team (true), or not signed in.
struct NotAllowed {
    bool signed_in = false;
    friend bool operator==(const NotAllowed&, const NotAllowed&) = default;
};
struct NoChannel {
    std::string channel;
    friend bool operator==(const NoChannel&, const NoChannel&) = default;
};
struct BadSignature {
    friend bool operator==(const BadSignature&, const BadSignature&) = default;
};
// The signer's key as 64 lower-case hexadecimal digits.
struct UntrustedKey {
    std::string key;
    friend bool operator==(const UntrustedKey&, const UntrustedKey&) = default;
};
struct Unusable {
    std::string reason;
    friend bool operator==(const Unusable&, const Unusable&) = default;
};
// A manifest older than the highest sequence this studio has seen.
struct OlderSequence {
    uint64_t sequence = 0;
    uint64_t seen = 0;
    friend bool operator==(const OlderSequence&, const OlderSequence&) = default;
};
struct NotAVersion {
    std::string text;
    friend bool operator==(const NotAVersion&, const NotAVersion&) = default;
};
struct NotHttps {
    std::string address;
    friend bool operator==(const NotHttps&, const NotHttps&) = default;
};
struct PackageManager {
    friend bool operator==(const PackageManager&, const PackageManager&) = default;
};
// Expected as the manifest writes it, got in lower-case hexadecimal.
struct ChecksumMismatch {
    std::string expected;
    std::string got;
    friend bool operator==(const ChecksumMismatch&, const ChecksumMismatch&) = default;
};
struct WrongSize {
    uint64_t expected = 0;
    uint64_t got = 0;
    friend bool operator==(const WrongSize&, const WrongSize&) = default;
};
struct Cancelled {
    friend bool operator==(const Cancelled&, const Cancelled&) = default;
};
// Why an update waits: the notice naming what keeps the studio busy.
struct Busy {
    std::string notice;
    friend bool operator==(const Busy&, const Busy&) = default;
};
// A file that couldn't be written or read, or a worker that couldn't start: a whole sentence.
struct Io {
    std::string message;
    friend bool operator==(const Io&, const Io&) = default;
};
// The install step's own refusals: a whole sentence.
struct Install {
    std::string text;
    friend bool operator==(const Install&, const Install&) = default;
};
}  // namespace update_errors

using UpdateError =
    std::variant<update_errors::Unreachable, update_errors::Status, update_errors::NotAllowed,
                 update_errors::NoChannel, update_errors::BadSignature,
                 update_errors::UntrustedKey, update_errors::Unusable,
                 update_errors::OlderSequence, update_errors::NotAVersion,
                 update_errors::NotHttps, update_errors::PackageManager,
                 update_errors::ChecksumMismatch, update_errors::WrongSize,
                 update_errors::Cancelled, update_errors::Busy, update_errors::Io,
                 update_errors::Install>;

// The sentence the error is shown with.
std::string describe_update_error(const UpdateError& error);

// The kind word's value ("network", "manifest", "integrity" ...).
UpdateErrorKind update_error_kind(const UpdateError& error);

// "Couldn't save the update: " and the error's text.
UpdateError save_failed_error(std::error_code error);

// The bytes read as UTF-8, each invalid sequence read as U+FFFD, as an install step's refusal.
UpdateError text_error(std::span<const char> bytes);

}  // namespace tandra::update
