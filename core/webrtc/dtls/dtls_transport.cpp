#include "webrtc/dtls/dtls_transport.h"

#include <fmt/format.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <string>

namespace tandra::webrtc {

namespace {

constexpr unsigned int max_retransmit_us = 60'000'000;
constexpr size_t max_datagram = 65535;
constexpr char exporter_label[] = "EXTRACTOR-dtls_srtp";

// OpenSSL's reasons for the failure of the call just made, joined; empty when it gave none.
std::string openssl_reasons() {
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        const char* reason = ERR_reason_error_string(code);
        std::string part = reason != nullptr ? reason : fmt::format("error {:#x}", code);
        if (text.find(part) == std::string::npos) {
            text += text.empty() ? "" : "; ";
            text += part;
        }
    }
    return text;
}

}  // namespace

struct DtlsTransport::Impl {
    DtlsSettings settings;
    DtlsCertificate certificate;
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    BIO* incoming = nullptr;  // owned by ssl
    BIO* outgoing = nullptr;  // owned by ssl
    // The sizes of the datagrams waiting in `outgoing`, one per write OpenSSL made.
    std::deque<size_t> outgoing_sizes;
    DtlsState state = DtlsState::idle;
    Instant last_now{};
    bool fingerprint_mismatch = false;
    std::optional<SrtpKeyingMaterial> keys;
    std::vector<uint8_t> remote_der;
    std::optional<Error> error;

    ~Impl() {
        SSL_free(ssl);
        SSL_CTX_free(ctx);
    }

    Error failed(std::string text) {
        state = DtlsState::failed;
        error = Error{std::move(text)};
        return *error;
    }

    // The failure of a handshake or read call whose SSL_get_error was `code`.
    Error failed_call(int code) {
        if (fingerprint_mismatch) {
            ERR_clear_error();
            return failed("the server's certificate doesn't match the fingerprint in its answer");
        }
        std::string reasons = openssl_reasons();
        if (reasons.empty()) {
            reasons = code == SSL_ERROR_SYSCALL ? "the connection ended" : fmt::format("error {}", code);
        }
        return failed(fmt::format("the DTLS handshake failed: {}", reasons));
    }

    Result<void> connected() {
        if (remote_der.empty()) {
            return std::unexpected(failed("the server presented no DTLS certificate"));
        }
        const SRTP_PROTECTION_PROFILE* chosen = SSL_get_selected_srtp_profile(ssl);
        const auto profile =
            chosen != nullptr ? srtp_profile_named(chosen->name) : std::optional<SrtpProfile>{};
        if (!profile ||
            std::find(settings.srtp_profiles.begin(), settings.srtp_profiles.end(), *profile) ==
                settings.srtp_profiles.end()) {
            return std::unexpected(failed("the server agreed on no SRTP protection profile"));
        }
        std::vector<uint8_t> exported(srtp_keying_material_size(*profile));
        if (SSL_export_keying_material(ssl, exported.data(), exported.size(), exporter_label,
                                       sizeof(exporter_label) - 1, nullptr, 0, 0) != 1) {
            return std::unexpected(failed(
                fmt::format("couldn't export the SRTP keys: {}", openssl_reasons())));
        }
        auto split = split_keying_material(*profile, exported);
        std::fill(exported.begin(), exported.end(), uint8_t{0});
        if (!split) {
            return std::unexpected(failed(split.error().message));
        }
        keys = std::move(*split);
        state = DtlsState::connected;
        return {};
    }

    // Runs the handshake, or after it reads what came (alerts, close_notify; application data
    // is not used and dropped).
    Result<void> drive() {
        if (state == DtlsState::handshaking) {
            const int result = SSL_do_handshake(ssl);
            if (result == 1) {
                TRY(connected());
            } else {
                const int code = SSL_get_error(ssl, result);
                if (code != SSL_ERROR_WANT_READ && code != SSL_ERROR_WANT_WRITE) {
                    return std::unexpected(failed_call(code));
                }
                return {};
            }
        }
        if (state != DtlsState::connected) {
            return {};
        }
        uint8_t buffer[2048];
        for (;;) {
            const int result = SSL_read(ssl, buffer, sizeof(buffer));
            if (result > 0) {
                continue;
            }
            const int code = SSL_get_error(ssl, result);
            if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
                return {};
            }
            if (code == SSL_ERROR_ZERO_RETURN) {
                state = DtlsState::closed;
                return {};
            }
            const std::string reasons = openssl_reasons();
            return std::unexpected(failed(fmt::format(
                "the DTLS connection broke: {}", reasons.empty() ? "the peer ended it" : reasons)));
        }
    }
};

namespace {

DtlsTransport::Impl* impl_of(SSL* ssl) {
    return static_cast<DtlsTransport::Impl*>(SSL_get_app_data(ssl));
}

long count_datagrams(BIO* bio, int operation, const char*, size_t, int, long, int result,
                     size_t* processed) {
    if (operation == (BIO_CB_WRITE | BIO_CB_RETURN) && result > 0 && processed != nullptr &&
        *processed > 0) {
        auto* impl = reinterpret_cast<DtlsTransport::Impl*>(BIO_get_callback_arg(bio));
        impl->outgoing_sizes.push_back(*processed);
    }
    return result;
}

unsigned int retransmit_wait(SSL* ssl, unsigned int previous_us) {
    if (previous_us == 0) {
        const auto initial =
            std::chrono::duration_cast<std::chrono::microseconds>(impl_of(ssl)->settings.initial_retransmit)
                .count();
        return static_cast<unsigned int>(std::clamp<int64_t>(initial, 1000, max_retransmit_us));
    }
    return std::min<unsigned int>(previous_us > max_retransmit_us / 2 ? max_retransmit_us
                                                                      : previous_us * 2,
                                  max_retransmit_us);
}

// The peer's certificate is self-signed: it is taken when its digest is one of the answer's
// fingerprints, and for nothing else.
int check_peer_certificate(X509_STORE_CTX* store, void* arg) {
    auto* impl = static_cast<DtlsTransport::Impl*>(arg);
    X509* peer = X509_STORE_CTX_get0_cert(store);
    unsigned char* der = nullptr;
    const int size = peer != nullptr ? i2d_X509(peer, &der) : -1;
    if (size > 0) {
        const std::span<const uint8_t> bytes(der, static_cast<size_t>(size));
        for (const DtlsFingerprint& expected : impl->settings.remote_fingerprints) {
            const auto digest = der_fingerprint(bytes, expected.algorithm);
            if (digest && *digest == expected) {
                impl->remote_der.assign(bytes.begin(), bytes.end());
                OPENSSL_free(der);
                return 1;
            }
        }
    }
    OPENSSL_free(der);
    impl->fingerprint_mismatch = true;
    X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
    return 0;
}

}  // namespace

DtlsTransport::DtlsTransport(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DtlsTransport::DtlsTransport(DtlsTransport&&) noexcept = default;
DtlsTransport& DtlsTransport::operator=(DtlsTransport&&) noexcept = default;
DtlsTransport::~DtlsTransport() = default;

Result<DtlsTransport> DtlsTransport::create(const DtlsCertificate& certificate,
                                            DtlsSettings settings) {
    if (settings.remote_fingerprints.empty()) {
        return fail("the DTLS transport needs the server's certificate fingerprint");
    }
    if (settings.srtp_profiles.empty()) {
        return fail("the DTLS transport needs at least one SRTP protection profile");
    }
    ERR_clear_error();
    auto impl = std::make_unique<Impl>();
    impl->certificate = certificate;
    impl->settings = std::move(settings);
    auto refused = [](std::string_view what) {
        return fail(fmt::format("couldn't set up DTLS: {} ({})", what, openssl_reasons()));
    };

    impl->ctx = SSL_CTX_new(DTLS_method());
    if (impl->ctx == nullptr) {
        return refused("no context");
    }
    SSL_CTX* ctx = impl->ctx;
    std::string profiles;
    for (const SrtpProfile profile : impl->settings.srtp_profiles) {
        profiles += profiles.empty() ? "" : ":";
        profiles += srtp_profile_name(profile);
    }
    if (SSL_CTX_set_min_proto_version(ctx, DTLS1_2_VERSION) != 1 ||
        SSL_CTX_set_max_proto_version(ctx, DTLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate(ctx, static_cast<X509*>(certificate.x509())) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, static_cast<EVP_PKEY*>(certificate.private_key())) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1 ||
        SSL_CTX_set_tlsext_use_srtp(ctx, profiles.c_str()) != 0) {  // 0 is success here
        return refused("the certificate or the SRTP profiles were refused");
    }
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    SSL_CTX_set_cert_verify_callback(ctx, check_peer_certificate, impl.get());
    SSL_CTX_set_read_ahead(ctx, 1);

    impl->ssl = SSL_new(ctx);
    impl->incoming = BIO_new(BIO_s_mem());
    impl->outgoing = BIO_new(BIO_s_mem());
    if (impl->ssl == nullptr || impl->incoming == nullptr || impl->outgoing == nullptr) {
        BIO_free(impl->incoming);
        BIO_free(impl->outgoing);
        return refused("out of memory");
    }
    // An empty BIO means "no datagram yet", not the end of the connection.
    BIO_set_mem_eof_return(impl->incoming, -1);
    BIO_set_mem_eof_return(impl->outgoing, -1);
    BIO_set_callback_ex(impl->outgoing, count_datagrams);
    BIO_set_callback_arg(impl->outgoing, reinterpret_cast<char*>(impl.get()));
    SSL_set_bio(impl->ssl, impl->incoming, impl->outgoing);
    SSL_set_app_data(impl->ssl, impl.get());
    SSL_set_options(impl->ssl, SSL_OP_NO_QUERY_MTU);
    SSL_set_mtu(impl->ssl, static_cast<long>(impl->settings.mtu));
    DTLS_set_timer_cb(impl->ssl, retransmit_wait);
    if (impl->settings.role == DtlsRole::client) {
        SSL_set_connect_state(impl->ssl);
    } else {
        SSL_set_accept_state(impl->ssl);
    }
    return DtlsTransport(std::move(impl));
}

bool DtlsTransport::local_is_client() const {
    return impl_->settings.role == DtlsRole::client;
}

DtlsState DtlsTransport::state() const {
    return impl_->state;
}

Result<void> DtlsTransport::start(Instant now) {
    if (impl_->state != DtlsState::idle) {
        return fail("the DTLS handshake has already started");
    }
    ERR_clear_error();
    impl_->last_now = now;
    impl_->state = DtlsState::handshaking;
    return impl_->drive();
}

Result<void> DtlsTransport::receive(std::span<const uint8_t> datagram, Instant now) {
    Impl& impl = *impl_;
    if (impl.state == DtlsState::failed) {
        return std::unexpected(*impl.error);
    }
    if (impl.state == DtlsState::closed || datagram.empty() || datagram.size() > max_datagram ||
        (impl.state == DtlsState::idle && impl.settings.role == DtlsRole::client)) {
        return {};  // nothing to do with it
    }
    if (impl.state == DtlsState::idle) {
        impl.state = DtlsState::handshaking;  // a server's peer may begin before start is called
    }
    ERR_clear_error();
    impl.last_now = now;
    if (BIO_write(impl.incoming, datagram.data(), static_cast<int>(datagram.size())) !=
        static_cast<int>(datagram.size())) {
        return std::unexpected(impl.failed("out of memory for a DTLS datagram"));
    }
    auto result = impl.drive();
    // What OpenSSL did not read (a datagram it dropped part of) must not join the next one.
    BIO_reset(impl.incoming);
    return result;
}

std::optional<Instant> DtlsTransport::next_timeout() const {
    if (impl_->state != DtlsState::handshaking) {
        return std::nullopt;
    }
    timeval left{};
    if (DTLSv1_get_timeout(impl_->ssl, &left) != 1) {
        return std::nullopt;
    }
    return impl_->last_now + std::chrono::seconds(left.tv_sec) +
           std::chrono::microseconds(left.tv_usec);
}

Result<void> DtlsTransport::handle_timeout(Instant now) {
    Impl& impl = *impl_;
    if (impl.state == DtlsState::failed) {
        return std::unexpected(*impl.error);
    }
    impl.last_now = now;
    if (impl.state != DtlsState::handshaking) {
        return {};
    }
    ERR_clear_error();
    if (DTLSv1_handle_timeout(impl.ssl) < 0) {
        ERR_clear_error();
        return std::unexpected(impl.failed("the DTLS handshake timed out"));
    }
    return {};
}

std::optional<std::vector<uint8_t>> DtlsTransport::take_datagram() {
    Impl& impl = *impl_;
    while (!impl.outgoing_sizes.empty()) {
        const size_t size = impl.outgoing_sizes.front();
        impl.outgoing_sizes.pop_front();
        std::vector<uint8_t> datagram(size);
        const int read = BIO_read(impl.outgoing, datagram.data(), static_cast<int>(size));
        if (read > 0) {
            datagram.resize(static_cast<size_t>(read));
            return datagram;
        }
    }
    return std::nullopt;
}

void DtlsTransport::close(Instant now) {
    Impl& impl = *impl_;
    impl.last_now = now;
    if (impl.state == DtlsState::handshaking || impl.state == DtlsState::connected) {
        ERR_clear_error();
        SSL_shutdown(impl.ssl);
        ERR_clear_error();
        impl.state = DtlsState::closed;
    } else if (impl.state == DtlsState::idle) {
        impl.state = DtlsState::closed;
    }
}

const std::optional<SrtpKeyingMaterial>& DtlsTransport::keying_material() const {
    return impl_->keys;
}

const std::vector<uint8_t>& DtlsTransport::remote_certificate() const {
    return impl_->remote_der;
}

const std::optional<Error>& DtlsTransport::error() const {
    return impl_->error;
}

}  // namespace tandra::webrtc
