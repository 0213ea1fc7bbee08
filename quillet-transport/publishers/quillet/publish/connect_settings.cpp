#include "quillet/publish/connect_settings.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "quillet/log/log_sink.h"
#include "quillet/transport/tls/trust.h"

namespace quillet::publish {
namespace {

std::atomic<uint32_t> tls_policy_override{0xFFFFFFFFu};
std::atomic<bool> policy_warning_given{false};

// A decimal number as strtol reads it (leading space and a sign, up to the first non-digit),
// clamped to 32 bits; `digits` tells whether any digit was read.
long long read_number(const char* text, bool* digits) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    *digits = end != text;
    return v;
}

}  // namespace

bool ParseRelayUrl(const std::string& url, RelayUrl* out) {
    if (url.size() < 8 || url.compare(0, 8, "https://") != 0) return false;
    const std::string rest = url.substr(8);
    const size_t slash = rest.find('/');
    const std::string authority = slash == std::string::npos ? rest : rest.substr(0, slash);
    std::string path = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    if (path.empty()) path = "/";
    RelayUrl parsed;
    parsed.path = path;
    const size_t colon = authority.find(':');
    parsed.host = authority.substr(0, colon);
    if (parsed.host.empty()) return false;
    if (colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        bool digits = false;
        const long long value = read_number(port.c_str(), &digits);
        if (!digits || errno == ERANGE || value < 0 || value > 65535) return false;
        parsed.port = static_cast<uint16_t>(value);
    }
    if (out != nullptr) *out = std::move(parsed);
    return true;
}

int32_t StreamThresholdFrom(const char* value) {
    constexpr int32_t kDefault = 65536;
    if (value == nullptr) return kDefault;
    bool digits = false;
    long long v = read_number(value, &digits);
    if (!digits) v = 0;
    if (errno == ERANGE || v > INT32_MAX) v = v < 0 ? INT32_MIN : INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    const auto as_unsigned = static_cast<uint32_t>(static_cast<int32_t>(v));
    return as_unsigned <= 67108864u ? static_cast<int32_t>(as_unsigned) : kDefault;
}

std::string CongestionControlFrom(const char* value) {
    if (value == nullptr) return "bbr2";
    if (std::string(value) == "cubic") return {};
    return value;
}

uint32_t ResolveTlsPolicy(const char** source) {
    const char* env = std::getenv("QUILLET_TLS_POLICY");
    if (env != nullptr && *env != '\0') {
        transport::tls::TlsPolicy parsed = 0;
        if (transport::tls::ParseTlsPolicy(env, &parsed)) {
            if (source) *source = "env QUILLET_TLS_POLICY";
            return parsed;
        }
        if (!policy_warning_given.exchange(true)) {
            log::EmitLog(log::kWarning, std::string("[quillet-tls] ignoring QUILLET_TLS_POLICY='") +
                                            env + "' (expected legacy, audit or enforce)");
        }
    }
    const uint32_t chosen = tls_policy_override.load();
    if (chosen > 2) {
        if (source) *source = "build default";
        return transport::tls::kAudit;
    }
    if (source) *source = "qlp_set_tls_policy";
    return chosen;
}

void ClearTlsPolicyOverride() { tls_policy_override.store(0xFFFFFFFFu); }

bool SetTlsPolicyOverride(uint32_t policy) {
    if (policy > 2) return false;
    tls_policy_override.store(policy);
    return true;
}

}  // namespace quillet::publish
