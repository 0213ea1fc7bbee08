#pragma once
// The home-network listener's TLS identity: a self-signed P-256 certificate and its key, kept in
// the remote-control folder as DER files, its fingerprint, and the TLS server setup made of it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ssl_ctx_st;

namespace tandra::control {

inline constexpr std::string_view certificate_file_name = "remote-control-cert.der";
inline constexpr std::string_view certificate_key_file_name = "remote-control-key.der";
inline constexpr std::string_view certificate_host_name = "tandra-studio.local";
inline constexpr std::string_view certificate_common_name = "Tandra Studio remote control";

struct RemoteCertificate {
    std::vector<uint8_t> certificate;  // X.509, DER
    std::vector<uint8_t> key;          // PKCS #8, DER
};

// The pair of the folder when both files hold a certificate and the key that belongs to it;
// otherwise a new pair, written key first, each file replaced whole (0600).
std::expected<RemoteCertificate, std::string> make_remote_certificate(
    const std::filesystem::path& folder);

// A new self-signed pair: ECDSA P-256 with SHA-256, one ".local" DNS name, valid from 1975-01-01
// to 4096-01-01.
std::expected<RemoteCertificate, std::string> new_remote_certificate();

// 64 lower-case hex digits of the SHA-256 of the DER bytes.
std::string certificate_fingerprint(const std::vector<uint8_t>& certificate);

// A TLS server setup of its own: TLS 1.2 and 1.3 only, no client certificates, this one
// certificate and key. Fails with the TLS library's text when it refuses them.
using TlsServerConfig = std::shared_ptr<ssl_ctx_st>;
std::expected<TlsServerConfig, std::string> tls_server_config(const RemoteCertificate& identity);

}  // namespace tandra::control
