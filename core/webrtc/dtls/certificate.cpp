#include "webrtc/dtls/certificate.h"

#include <fmt/format.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace tandra::webrtc {

namespace {

const EVP_MD* digest_named(std::string_view algorithm) {
    if (algorithm == "sha-1") {
        return EVP_sha1();
    }
    if (algorithm == "sha-224") {
        return EVP_sha224();
    }
    if (algorithm == "sha-256") {
        return EVP_sha256();
    }
    if (algorithm == "sha-384") {
        return EVP_sha384();
    }
    if (algorithm == "sha-512") {
        return EVP_sha512();
    }
    return nullptr;
}

Error certificate_error(std::string_view what) {
    return Error{fmt::format("couldn't make the DTLS certificate: {}", what)};
}

}  // namespace

Result<DtlsFingerprint> der_fingerprint(std::span<const uint8_t> der, std::string_view algorithm) {
    const EVP_MD* md = digest_named(algorithm);
    if (md == nullptr) {
        return fail(fmt::format("unknown fingerprint hash function {}", algorithm.substr(0, 20)));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(der.data(), der.size(), digest, &size, md, nullptr) != 1) {
        return fail("couldn't hash the certificate");
    }
    return DtlsFingerprint{std::string(algorithm), std::vector<uint8_t>(digest, digest + size)};
}

Result<DtlsCertificate> make_dtls_certificate(std::string_view common_name) {
    std::shared_ptr<void> key(EVP_EC_gen("P-256"), [](void* p) { EVP_PKEY_free(static_cast<EVP_PKEY*>(p)); });
    if (!key) {
        return std::unexpected(certificate_error("no P-256 key"));
    }
    auto* pkey = static_cast<EVP_PKEY*>(key.get());
    std::shared_ptr<void> cert(X509_new(), [](void* p) { X509_free(static_cast<X509*>(p)); });
    if (!cert) {
        return std::unexpected(certificate_error("out of memory"));
    }
    auto* x509 = static_cast<X509*>(cert.get());

    // A random positive 63-bit serial number.
    BIGNUM* serial = BN_new();
    bool ok = serial != nullptr && BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
              BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(x509)) != nullptr;
    BN_free(serial);
    const std::string name(common_name);
    X509_NAME* subject = X509_get_subject_name(x509);
    ok = ok && X509_set_version(x509, 2) == 1 &&
         X509_gmtime_adj(X509_getm_notBefore(x509), -24L * 3600) != nullptr &&
         X509_gmtime_adj(X509_getm_notAfter(x509), 30L * 24 * 3600) != nullptr &&
         X509_set_pubkey(x509, pkey) == 1 &&
         X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1,
                                    0) == 1 &&
         X509_set_issuer_name(x509, subject) == 1 && X509_sign(x509, pkey, EVP_sha256()) > 0;
    if (!ok) {
        return std::unexpected(certificate_error("OpenSSL refused it"));
    }

    unsigned char* der = nullptr;
    const int der_size = i2d_X509(x509, &der);
    if (der_size <= 0) {
        return std::unexpected(certificate_error("couldn't encode it"));
    }
    DtlsCertificate made;
    made.der_.assign(der, der + der_size);
    OPENSSL_free(der);
    made.fingerprint_ = TRY(der_fingerprint(made.der_, "sha-256"));
    made.x509_ = std::move(cert);
    made.key_ = std::move(key);
    return made;
}

}  // namespace tandra::webrtc
