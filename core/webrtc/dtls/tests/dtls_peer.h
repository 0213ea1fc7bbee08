#pragma once
// The tests' peer: a plain OpenSSL DTLS 1.2 endpoint over memory BIOs, server or client, that
// takes any certificate, offers both SRTP profiles and exports the keying material itself.

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>
#include <vector>

#include "webrtc/dtls/certificate.h"

namespace tandra::webrtc::dtls_test {

class OpenSslPeer {
  public:
    OpenSslPeer(bool server, const DtlsCertificate& certificate,
                const char* profiles = "SRTP_AES128_CM_SHA1_80:SRTP_AEAD_AES_128_GCM") {
        ctx_ = SSL_CTX_new(DTLS_method());
        SSL_CTX_set_min_proto_version(ctx_, DTLS1_2_VERSION);
        SSL_CTX_use_certificate(ctx_, static_cast<X509*>(certificate.x509()));
        SSL_CTX_use_PrivateKey(ctx_, static_cast<EVP_PKEY*>(certificate.private_key()));
        SSL_CTX_set_tlsext_use_srtp(ctx_, profiles);
        SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        SSL_CTX_set_cert_verify_callback(ctx_, [](X509_STORE_CTX*, void*) { return 1; }, nullptr);
        ssl_ = SSL_new(ctx_);
        in_ = BIO_new(BIO_s_mem());
        out_ = BIO_new(BIO_s_mem());
        BIO_set_mem_eof_return(in_, -1);
        BIO_set_mem_eof_return(out_, -1);
        SSL_set_bio(ssl_, in_, out_);
        SSL_set_mtu(ssl_, 1200);
        SSL_set_options(ssl_, SSL_OP_NO_QUERY_MTU);
        if (server) {
            SSL_set_accept_state(ssl_);
        } else {
            SSL_set_connect_state(ssl_);
            pump();
        }
    }
    ~OpenSslPeer() {
        SSL_free(ssl_);
        SSL_CTX_free(ctx_);
    }
    OpenSslPeer(const OpenSslPeer&) = delete;
    OpenSslPeer& operator=(const OpenSslPeer&) = delete;

    void feed(const std::vector<uint8_t>& datagram) {
        BIO_write(in_, datagram.data(), static_cast<int>(datagram.size()));
        pump();
    }

    // Everything it wrote since the last call, as one datagram (records may share one).
    std::vector<uint8_t> take() {
        std::vector<uint8_t> bytes(static_cast<size_t>(BIO_ctrl_pending(out_)));
        if (!bytes.empty()) {
            BIO_read(out_, bytes.data(), static_cast<int>(bytes.size()));
        }
        return bytes;
    }

    bool connected() const { return SSL_is_init_finished(ssl_) == 1; }
    bool failed() const { return failed_; }
    bool saw_close_notify() const { return closed_; }

    std::vector<uint8_t> exported(size_t size) const {
        std::vector<uint8_t> bytes(size);
        const char label[] = "EXTRACTOR-dtls_srtp";
        SSL_export_keying_material(ssl_, bytes.data(), size, label, sizeof(label) - 1, nullptr, 0, 0);
        return bytes;
    }
    std::string profile() const {
        const SRTP_PROTECTION_PROFILE* chosen = SSL_get_selected_srtp_profile(ssl_);
        return chosen != nullptr ? chosen->name : "";
    }
    std::vector<uint8_t> peer_certificate() const {
        X509* peer = SSL_get0_peer_certificate(ssl_);
        unsigned char* der = nullptr;
        const int size = peer != nullptr ? i2d_X509(peer, &der) : 0;
        std::vector<uint8_t> bytes(der, der + (size > 0 ? size : 0));
        OPENSSL_free(der);
        return bytes;
    }
    void shut_down() { SSL_shutdown(ssl_); }
    // OpenSSL's own handshake timer, on the system clock: whether it resent its last flight.
    bool handle_timeout() {
        const bool resent = DTLSv1_handle_timeout(ssl_) > 0;
        ERR_clear_error();
        return resent;
    }

  private:
    void pump() {
        if (!connected()) {
            const int result = SSL_do_handshake(ssl_);
            if (result <= 0) {
                const int code = SSL_get_error(ssl_, result);
                failed_ = failed_ || (code != SSL_ERROR_WANT_READ && code != SSL_ERROR_WANT_WRITE);
                ERR_clear_error();
                return;
            }
        }
        uint8_t buffer[2048];
        for (;;) {
            const int result = SSL_read(ssl_, buffer, sizeof(buffer));
            if (result > 0) {
                continue;
            }
            const int code = SSL_get_error(ssl_, result);
            closed_ = closed_ || code == SSL_ERROR_ZERO_RETURN;
            ERR_clear_error();
            return;
        }
    }

    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    BIO* in_ = nullptr;
    BIO* out_ = nullptr;
    bool failed_ = false;
    bool closed_ = false;
};

}  // namespace tandra::webrtc::dtls_test
