#pragma once
// The DTLS certificate fingerprint of a session description (RFC 8122 5): a hash function's
// name and the certificate's digest, written "sha-256 4A:AD:...". The DTLS layer compares the
// digest of the certificate the peer presents with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tandra::webrtc {

struct DtlsFingerprint {
    std::string algorithm;  // lower case: "sha-1", "sha-224", "sha-256", "sha-384" or "sha-512"
    std::vector<uint8_t> digest;

    friend bool operator==(const DtlsFingerprint&, const DtlsFingerprint&) = default;
};

// "sha-256 4A:AD:B9:..." (upper-case hex), the value of an "a=fingerprint:" line.
std::string fingerprint_text(const DtlsFingerprint& fingerprint);

// Reads that value: the hash function's name in any case, hex digits in any case, and as many
// bytes as that function's digest has. Other hash functions are refused.
Result<DtlsFingerprint> read_fingerprint(std::string_view value);

}  // namespace tandra::webrtc
