#pragma once
// The certificate this side presents in the DTLS handshake: self-signed, over a new ECDSA P-256
// key, made once per session (or per publication) and offered in the SDP by its SHA-256
// fingerprint. Also the fingerprint of any certificate, for the check of the peer's.
//
//   auto certificate = TRY(make_dtls_certificate());
//   offer.fingerprint = certificate.fingerprint();

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "webrtc/sdp/fingerprint.h"

namespace tandra::webrtc {

class DtlsCertificate {
  public:
    // The SHA-256 fingerprint ("sha-256 4A:AD:...") for the offer's "a=fingerprint:" line.
    const DtlsFingerprint& fingerprint() const { return fingerprint_; }
    // The certificate in DER.
    const std::vector<uint8_t>& der() const { return der_; }

    // OpenSSL's X509 and EVP_PKEY, for the DTLS layer; shared by every copy.
    void* x509() const { return x509_.get(); }
    void* private_key() const { return key_.get(); }

  private:
    friend Result<DtlsCertificate> make_dtls_certificate(std::string_view common_name);

    std::shared_ptr<void> x509_;
    std::shared_ptr<void> key_;
    std::vector<uint8_t> der_;
    DtlsFingerprint fingerprint_;
};

// Valid from a day ago for 30 days (peers of DTLS-SRTP do not check dates, but some look).
Result<DtlsCertificate> make_dtls_certificate(std::string_view common_name = "tandra");

// The digest of a DER certificate by one of the fingerprint hash functions ("sha-1", "sha-224",
// "sha-256", "sha-384", "sha-512").
Result<DtlsFingerprint> der_fingerprint(std::span<const uint8_t> der, std::string_view algorithm);

}  // namespace tandra::webrtc
