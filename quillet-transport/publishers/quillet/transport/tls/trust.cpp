#include "quillet/transport/tls/trust.h"

#include <arpa/inet.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace quillet::transport::tls {
namespace {

std::string normalise(std::string_view name) {
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The canonical text of an IPv4 or IPv6 address, or empty when the text is not one.
std::string canonical_ip(const std::string& text) {
    char out[INET6_ADDRSTRLEN] = {};
    in_addr v4;
    in6_addr v6;
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        inet_ntop(AF_INET, &v4, out, sizeof out);
        return out;
    }
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        inet_ntop(AF_INET6, &v6, out, sizeof out);
        return out;
    }
    return {};
}

bool wildcard_covers(const std::string& entry, const std::string& host) {
    if (entry.size() < 3 || entry.compare(0, 2, "*.") != 0) return false;
    const std::string suffix = entry.substr(2);
    if (suffix.find('*') != std::string::npos || suffix.find('.') == std::string::npos) {
        return false;
    }
    const size_t dot = host.find('.');
    if (dot == std::string::npos || dot == 0) return false;
    return host.substr(dot + 1) == suffix;
}

std::string ip_text(const std::string& raw) {
    char out[INET6_ADDRSTRLEN] = {};
    if (raw.size() == 4) {
        inet_ntop(AF_INET, raw.data(), out, sizeof out);
    } else if (raw.size() == 16) {
        inet_ntop(AF_INET6, raw.data(), out, sizeof out);
    }
    return out;
}

std::string datum_text(const gnutls_datum_t& d) {
    return std::string(reinterpret_cast<const char*>(d.data), d.size);
}

}  // namespace

const char* TlsPolicyName(TlsPolicy policy) {
    switch (policy) {
        case kLegacy: return "legacy";
        case kAudit: return "audit";
        case kEnforce: return "enforce";
        default: return "unknown";
    }
}

bool ParseTlsPolicy(const char* text, TlsPolicy* out) {
    if (text == nullptr || out == nullptr) return false;
    std::string word;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!std::isspace(c)) word.push_back(static_cast<char>(std::tolower(c)));
    }
    if (word == "legacy" || word == "0") {
        *out = kLegacy;
    } else if (word == "audit" || word == "1") {
        *out = kAudit;
    } else if (word == "enforce" || word == "2") {
        *out = kEnforce;
    } else {
        return false;
    }
    return true;
}

bool MatchCertificateHost(std::string_view host_text, const std::vector<std::string>& dns_names,
                          const std::vector<std::string>& ip_names, std::string* error) {
    auto refuse = [&](std::string words) {
        if (error != nullptr) *error = std::move(words);
        return false;
    };
    const std::string host = normalise(host_text);
    if (host.empty()) return refuse("empty hostname");
    if (const std::string ip = canonical_ip(host); !ip.empty()) {
        for (const std::string& entry : ip_names) {
            if (canonical_ip(entry) == ip) return true;
        }
        return refuse("IP address " + ip + " is not in the certificate's iPAddress names");
    }
    if (dns_names.empty()) {
        return refuse("certificate has no DNS subjectAltName (the subject CN is not used)");
    }
    std::string names;
    for (const std::string& raw : dns_names) {
        const std::string entry = normalise(raw);
        if (!names.empty()) names += ',';
        names += entry;
        if (entry.empty()) continue;
        if (entry == host || wildcard_covers(entry, host)) return true;
    }
    return refuse("hostname " + host + " is not covered by the certificate (names: " + names + ")");
}

bool VerifyChainWithSystemStore(const std::vector<std::string>& certificates,
                                std::string_view host, const std::string& extra_trust_file,
                                std::string* error, std::string* store) {
    (void)host;  // the host is matched on its own; the chain is checked for server use
    gnutls_x509_trust_list_t list = nullptr;
    if (gnutls_x509_trust_list_init(&list, 0) < 0) {
        if (error) *error = "the system trust list could not be opened";
        return false;
    }
    const int system = gnutls_x509_trust_list_add_system_trust(list, 0, 0);
    if (!extra_trust_file.empty()) {
        gnutls_x509_trust_list_add_trust_file(list, extra_trust_file.c_str(), nullptr,
                                              GNUTLS_X509_FMT_PEM, 0, 0);
    }
    if (store) *store = "gnutls:system-trust";
    std::vector<gnutls_x509_crt_t> chain;
    bool ok = false;
    for (const std::string& der : certificates) {
        gnutls_x509_crt_t crt = nullptr;
        gnutls_datum_t d{reinterpret_cast<unsigned char*>(const_cast<char*>(der.data())),
                         static_cast<unsigned>(der.size())};
        if (gnutls_x509_crt_init(&crt) < 0) break;
        if (gnutls_x509_crt_import(crt, &d, GNUTLS_X509_FMT_DER) < 0) {
            gnutls_x509_crt_deinit(crt);
            break;
        }
        chain.push_back(crt);
    }
    if (chain.size() == certificates.size() && !chain.empty()) {
        gnutls_typed_vdata_st purpose{};
        purpose.type = GNUTLS_DT_KEY_PURPOSE_OID;
        purpose.data = reinterpret_cast<unsigned char*>(const_cast<char*>(GNUTLS_KP_TLS_WWW_SERVER));
        unsigned status = 0;
        const int rv = gnutls_x509_trust_list_verify_crt2(
            list, chain.data(), static_cast<unsigned>(chain.size()), &purpose, 1, 0, &status,
            nullptr);
        if (store) *store += " built=" + std::to_string(chain.size());
        if (rv < 0) {
            if (error) *error = gnutls_strerror(rv);
        } else if (status != 0) {
            gnutls_datum_t words{};
            if (error && gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509,
                                                                      &words, 0) == 0) {
                *error = datum_text(words);
                gnutls_free(words.data);
                while (!error->empty() && error->back() == ' ') error->pop_back();
            }
            if (error && system <= 0 && extra_trust_file.empty()) {
                *error += " (the system trust list holds no authority)";
            }
        } else {
            ok = true;
        }
    } else if (error) {
        *error = "a certificate of the chain does not parse";
    }
    for (gnutls_x509_crt_t crt : chain) gnutls_x509_crt_deinit(crt);
    gnutls_x509_trust_list_deinit(list, 1);
    return ok;
}

TlsTrustResult CheckServerCertificate(const std::vector<std::string>& certificates,
                                      std::string_view host, const std::string& extra_trust_file) {
    const auto start = std::chrono::steady_clock::now();
    TlsTrustResult r;
    auto finish = [&] {
        r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
        return r;
    };
    r.chain_sent = certificates.size();
    if (certificates.empty()) {
        r.reason = "server sent no certificate";
        return finish();
    }
    gnutls_x509_crt_t leaf = nullptr;
    gnutls_datum_t d{reinterpret_cast<unsigned char*>(const_cast<char*>(certificates[0].data())),
                     static_cast<unsigned>(certificates[0].size())};
    if (gnutls_x509_crt_init(&leaf) < 0 ||
        gnutls_x509_crt_import(leaf, &d, GNUTLS_X509_FMT_DER) < 0) {
        if (leaf) gnutls_x509_crt_deinit(leaf);
        r.reason = "leaf certificate does not parse as X.509";
        return finish();
    }
    r.leaf_parsed = true;
    gnutls_datum_t dn{};
    if (gnutls_x509_crt_get_dn3(leaf, &dn, 0) == 0) {
        r.leaf = datum_text(dn);
        gnutls_free(dn.data);
    }
    const time_t end = gnutls_x509_crt_get_expiration_time(leaf);
    if (end != static_cast<time_t>(-1)) {
        tm utc{};
        gmtime_r(&end, &utc);
        char text[96];
        std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                      static_cast<long long>(utc.tm_year) + 1900,
                      static_cast<long long>(utc.tm_mon) + 1, static_cast<long long>(utc.tm_mday),
                      static_cast<long long>(utc.tm_hour), static_cast<long long>(utc.tm_min),
                      static_cast<long long>(utc.tm_sec));
        r.not_after = text;
    }
    std::vector<std::string> dns;
    std::vector<std::string> ips;
    for (unsigned i = 0;; ++i) {
        char buffer[512];
        size_t size = sizeof buffer;
        const int type = gnutls_x509_crt_get_subject_alt_name(leaf, i, buffer, &size, nullptr);
        if (type == GNUTLS_E_REQUESTED_DATA_NOT_AVAILABLE) break;
        if (type == GNUTLS_SAN_DNSNAME) {
            dns.emplace_back(buffer, size);
        } else if (type == GNUTLS_SAN_IPADDRESS) {
            ips.push_back(ip_text(std::string(buffer, size)));
        } else if (type < 0 && type != GNUTLS_E_SHORT_MEMORY_BUFFER) {
            break;
        }
    }
    gnutls_x509_crt_deinit(leaf);
    std::string host_error;
    r.hostname_ok = MatchCertificateHost(host, dns, ips, &host_error);
    std::string chain_host(host);
    if (!chain_host.empty() && chain_host.back() == '.') chain_host.pop_back();
    std::string chain_error;
    r.chain_ok =
        VerifyChainWithSystemStore(certificates, chain_host, extra_trust_file, &chain_error, &r.store);
    if (!r.hostname_ok) r.reason = "hostname: " + host_error;
    if (!r.chain_ok) {
        if (!r.reason.empty()) r.reason += "; ";
        r.reason += "chain: " + (chain_error.empty() ? std::string("not trusted") : chain_error);
    }
    return finish();
}

std::string QuoteLogValue(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        out += (c == '\n' || c == '\r') ? ' ' : (c == '"' ? '\'' : c);
    }
    out += '"';
    return out;
}

std::string FormatTlsResultLine(TlsPolicy policy, std::string_view host, uint16_t port,
                                const TlsTrustResult& r, const char* action) {
    std::string line = std::string("[quillet-tls] policy=") + TlsPolicyName(policy);
    line += " host=" + std::string(host) + ":" + std::to_string(port);
    line += r.passed() ? " result=PASS" : " result=FAIL";
    line += std::string(" action=") + (action ? action : "-");
    if (!r.passed()) line += " reason=" + QuoteLogValue(r.reason);
    line += " chain_sent=" + std::to_string(r.chain_sent);
    line += std::string(" hostname_ok=") + (r.hostname_ok ? "1" : "0");
    line += std::string(" chain_ok=") + (r.chain_ok ? "1" : "0");
    if (!r.leaf.empty()) line += " leaf=" + QuoteLogValue(r.leaf);
    if (!r.not_after.empty()) line += " not_after=" + r.not_after;
    if (!r.store.empty()) line += " store=" + QuoteLogValue(r.store);
    char ms[32];
    std::snprintf(ms, sizeof ms, " ms=%.1f", r.ms);
    line += ms;
    return line;
}

}  // namespace quillet::transport::tls
