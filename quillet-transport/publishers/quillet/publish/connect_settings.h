// What a connect of the C interface reads before it starts anything: the relay's URL, the
// transport's environment switches and the process-wide TLS policy.
#pragma once

#include <cstdint>
#include <string>

namespace quillet::publish {

struct RelayUrl {
    std::string host{};
    uint16_t port = 443;
    std::string path{"/"};
};

// "https://host[:port]/path", byte for byte: no user information, no percent-decoding, no
// bracketed IPv6 literal. False when it is not usable.
bool ParseRelayUrl(const std::string& url, RelayUrl* out);

// QUILLET_PUBLISH_STREAM_THRESHOLD over 65536 (null: unset).
int32_t StreamThresholdFrom(const char* value);
// QUILLET_PUBLISH_CC over "bbr2" (null: unset; "cubic": the transport's default).
std::string CongestionControlFrom(const char* value);

// The effective TLS policy, from QUILLET_TLS_POLICY, then qlp_set_tls_policy, then audit; the
// name of where it came from when asked.
uint32_t ResolveTlsPolicy(const char** source);
// Stores the override (0..2); false above 2.
bool SetTlsPolicyOverride(uint32_t policy);
// Back to no override (the tests' own reset).
void ClearTlsPolicyOverride();

}  // namespace quillet::publish
