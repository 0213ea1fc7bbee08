// The library's own check of the relay's certificate: the leaf parsed, the dialled host matched
// against its subjectAltName entries (never the subject's common name), and the chain built and
// accepted by the system's trust list. One TlsTrustResult per check, one result line per policy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::transport::tls {

using TlsPolicy = uint32_t;
inline constexpr TlsPolicy kLegacy = 0;
inline constexpr TlsPolicy kAudit = 1;
inline constexpr TlsPolicy kEnforce = 2;

const char* TlsPolicyName(TlsPolicy policy);
// Spaces anywhere and letter case are ignored; false (out untouched) for anything else.
bool ParseTlsPolicy(const char* text, TlsPolicy* out);

struct TlsTrustResult {
    bool leaf_parsed = false;
    bool hostname_ok = false;
    bool chain_ok = false;
    std::string reason{};
    std::string store{};
    std::string leaf{};
    std::string not_after{};
    uint64_t chain_sent = 0;
    double ms = 0;
    bool passed() const { return leaf_parsed && hostname_ok && chain_ok; }
};

bool MatchCertificateHost(std::string_view host, const std::vector<std::string>& dns_names,
                          const std::vector<std::string>& ip_names, std::string* error);

// DER certificates as the server sent them, leaf first. `extra_trust_file` (PEM) adds
// authorities to the system's trust list (the tests' own); empty in the studio.
TlsTrustResult CheckServerCertificate(const std::vector<std::string>& certificates,
                                      std::string_view host,
                                      const std::string& extra_trust_file = {});
bool VerifyChainWithSystemStore(const std::vector<std::string>& certificates,
                                std::string_view host, const std::string& extra_trust_file,
                                std::string* error, std::string* store);

std::string FormatTlsResultLine(TlsPolicy policy, std::string_view host, uint16_t port,
                                const TlsTrustResult& result, const char* action);
std::string QuoteLogValue(std::string_view value);

}  // namespace quillet::transport::tls
