#pragma once
// Signing a package file: the developer's signature over its manifest, or the gallery's
// countersignature beside the developer's. Every entry is copied as it is stored (compressed
// bytes, times and modes unchanged) into a temporary file beside the destination, the new
// signature added, the result opened and every listed file checked, and only then moved onto the
// destination. Signing the same package twice with one key gives the same bytes.

#include <expected>
#include <filesystem>

#include "bundle/package/package_error.h"
#include "bundle/package/signatures.h"

namespace tandra::bundle {

enum class SigningMode : uint8_t { developer, countersign };

// The signed package's state: publisher after a developer signature, listed after a
// countersignature (the signer's key being the one trusted). A developer signature drops both
// earlier signature files; a countersignature keeps the developer's and replaces an earlier one.
std::expected<SignatureState, PackageError> sign_package(const std::filesystem::path& source,
                                                         const std::filesystem::path& destination,
                                                         const SigningKey& key, SigningMode mode);

}  // namespace tandra::bundle
