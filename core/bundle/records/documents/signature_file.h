#pragma once
// The signature file a package carries beside its manifest ("signature.ed25519", and the same
// record as "countersignature.ed25519"): the signer's key and the signature, two texts kept as
// written. Turning them into bytes, verifying and trusting is the package reader's.

#include <concepts>
#include <expected>
#include <string>
#include <string_view>

#include "json/read_error.h"
#include "json/record.h"

namespace tandra::bundle {

struct SignatureFile {
    std::string key;
    std::string signature;

    friend bool operator==(const SignatureFile&, const SignatureFile&) = default;
};

template <std::same_as<SignatureFile> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("SignatureFile", json::required("key", &Self::key),
                        json::required("signature", &Self::signature));
}

// The whole text is one record (object or two-element array), only white space after it; the
// errors are the JSON reader's with line and column.
std::expected<SignatureFile, json::ReadError> read_signature_file_text(std::string_view text);

// "{", "  \"key\": ...," and "  \"signature\": ..." each on its own line, "}", no final line feed.
std::string write_signature_file(const SignatureFile& file);

}  // namespace tandra::bundle
