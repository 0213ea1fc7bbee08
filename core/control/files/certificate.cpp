#include "control/files/certificate.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "base/hex_bytes.h"
#include "control/files/secret_file.h"
#include "control/proto/primitives.h"

namespace tandra::control {
namespace {

struct Free {
    void operator()(X509* x) const { X509_free(x); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
    void operator()(PKCS8_PRIV_KEY_INFO* info) const { PKCS8_PRIV_KEY_INFO_free(info); }
    void operator()(ASN1_TIME* time) const { ASN1_TIME_free(time); }
    void operator()(BIGNUM* number) const { BN_free(number); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

std::string library_error() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return "an unknown error";
    }
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

Owned<X509> certificate_of(const std::vector<uint8_t>& der) {
    const unsigned char* at = der.data();
    return Owned<X509>(d2i_X509(nullptr, &at, static_cast<long>(der.size())));
}

Owned<EVP_PKEY> key_of(const std::vector<uint8_t>& der) {
    const unsigned char* at = der.data();
    return Owned<EVP_PKEY>(d2i_AutoPrivateKey(nullptr, &at, static_cast<long>(der.size())));
}

bool pair_matches(const RemoteCertificate& pair) {
    const Owned<X509> certificate = certificate_of(pair.certificate);
    const Owned<EVP_PKEY> key = key_of(pair.key);
    const bool matches = certificate && key && X509_check_private_key(certificate.get(), key.get());
    ERR_clear_error();
    return matches;
}

std::expected<void, std::string> set_time(X509* certificate, const char* text, bool start) {
    const Owned<ASN1_TIME> time(ASN1_TIME_new());
    if (!time || ASN1_TIME_set_string(time.get(), text) != 1 ||
        (start ? X509_set1_notBefore(certificate, time.get())
               : X509_set1_notAfter(certificate, time.get())) != 1) {
        return std::unexpected(library_error());
    }
    return {};
}

std::expected<std::vector<uint8_t>, std::string> read_bytes(const std::filesystem::path& path) {
    std::expected<std::string, FileReadError> text = read_whole_file(path);
    if (!text) {
        return std::unexpected(text.error().text);
    }
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::string_view as_text(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::expected<RemoteCertificate, std::string> new_remote_certificate() {
    const auto failed = [](std::string why) {
        return std::unexpected("can't make a certificate: " + why);
    };
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    Owned<X509> certificate(X509_new());
    if (!key || !certificate) {
        return failed(library_error());
    }
    Owned<BIGNUM> serial(BN_new());
    if (!serial || BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
        BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())) == nullptr ||
        X509_set_version(certificate.get(), 2) != 1) {
        return failed(library_error());
    }
    if (auto set = set_time(certificate.get(), "750101000000Z", true); !set) {
        return failed(set.error());
    }
    if (auto set = set_time(certificate.get(), "40960101000000Z", false); !set) {
        return failed(set.error());
    }
    X509_NAME* name = X509_get_subject_name(certificate.get());
    const std::string common(certificate_common_name);
    if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(common.c_str()), -1, -1,
                                   0) != 1 ||
        X509_set_issuer_name(certificate.get(), name) != 1 ||
        X509_set_pubkey(certificate.get(), key.get()) != 1) {
        return failed(library_error());
    }
    std::string alternative = "DNS:" + std::string(certificate_host_name);
    Owned<X509_EXTENSION> names(
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, alternative.data()));
    if (!names || X509_add_ext(certificate.get(), names.get(), -1) != 1 ||
        X509_sign(certificate.get(), key.get(), EVP_sha256()) <= 0) {
        return failed(library_error());
    }
    RemoteCertificate made;
    const int certificate_size = i2d_X509(certificate.get(), nullptr);
    Owned<PKCS8_PRIV_KEY_INFO> info(EVP_PKEY2PKCS8(key.get()));
    const int key_size = info ? i2d_PKCS8_PRIV_KEY_INFO(info.get(), nullptr) : -1;
    if (certificate_size <= 0 || key_size <= 0) {
        return failed(library_error());
    }
    made.certificate.resize(static_cast<size_t>(certificate_size));
    made.key.resize(static_cast<size_t>(key_size));
    unsigned char* at = made.certificate.data();
    i2d_X509(certificate.get(), &at);
    at = made.key.data();
    i2d_PKCS8_PRIV_KEY_INFO(info.get(), &at);
    return made;
}

std::expected<RemoteCertificate, std::string> make_remote_certificate(
    const std::filesystem::path& folder) {
    const std::filesystem::path certificate_path = folder / certificate_file_name;
    const std::filesystem::path key_path = folder / certificate_key_file_name;
    auto certificate = read_bytes(certificate_path);
    auto key = read_bytes(key_path);
    if (certificate && key && !certificate->empty() && !key->empty()) {
        RemoteCertificate stored{std::move(*certificate), std::move(*key)};
        if (pair_matches(stored)) {
            return stored;
        }
    }
    std::expected<RemoteCertificate, std::string> made = new_remote_certificate();
    if (!made) {
        return made;
    }
    // The key goes first: a certificate on the disk always has its key beside it.
    if (auto saved = write_file_atomically(key_path, as_text(made->key)); !saved) {
        return std::unexpected("can't save the certificate's key: " + saved.error());
    }
    if (auto saved = write_file_atomically(certificate_path, as_text(made->certificate));
        !saved) {
        return std::unexpected("can't save the certificate: " + saved.error());
    }
    return made;
}

std::string certificate_fingerprint(const std::vector<uint8_t>& certificate) {
    return hex_lower(sha256(certificate));
}

std::expected<TlsServerConfig, std::string> tls_server_config(const RemoteCertificate& identity) {
    ERR_clear_error();
    TlsServerConfig context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!context || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_max_proto_version(context.get(), TLS1_3_VERSION) != 1) {
        return std::unexpected(library_error());
    }
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
    const Owned<X509> certificate = certificate_of(identity.certificate);
    const Owned<EVP_PKEY> key = key_of(identity.key);
    if (!certificate || !key || SSL_CTX_use_certificate(context.get(), certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1 ||
        SSL_CTX_check_private_key(context.get()) != 1) {
        return std::unexpected(library_error());
    }
    return context;
}

}  // namespace tandra::control
