#pragma once
// One direction of SRTP and SRTCP protection (RFC 3711, AES-GCM per RFC 7714) over libsrtp2, for
// every SSRC of that direction: an outbound session protects what this side sends, an inbound
// one checks and decrypts what the peer sends (refusing replayed, tampered or truncated
// packets). libsrtp is initialised once for the process, on first use, under a guard.
//
//   auto send = TRY(SrtpSession::create(material.profile, material.local(true),
//                                       SrtpDirection::outbound));
//   TRY(send.protect_rtp(packet));   // packet grows by the authentication tag
//
// A session is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"
#include "webrtc/srtp/keying_material.h"

namespace tandra::webrtc {

enum class SrtpDirection : uint8_t { outbound, inbound };

// The most a protected packet can grow beyond its plain form.
inline constexpr size_t srtp_max_overhead = 148;

class SrtpSession {
  public:
    static Result<SrtpSession> create(SrtpProfile profile, const SrtpMasterKey& key,
                                      SrtpDirection direction);

    SrtpSession(SrtpSession&&) noexcept;
    SrtpSession& operator=(SrtpSession&&) noexcept;
    ~SrtpSession();

    SrtpDirection direction() const { return direction_; }

    // Outbound only: encrypt and authenticate in place. A packet the same as one protected before
    // (a retransmission) is allowed.
    Result<void> protect_rtp(std::vector<uint8_t>& packet);
    Result<void> protect_rtcp(std::vector<uint8_t>& packet);

    // Inbound only: check and decrypt in place; a failed packet is left as it was.
    Result<void> unprotect_rtp(std::vector<uint8_t>& packet);
    Result<void> unprotect_rtcp(std::vector<uint8_t>& packet);

  private:
    struct Context;
    SrtpSession(std::unique_ptr<Context> context, SrtpDirection direction);

    std::unique_ptr<Context> context_;
    SrtpDirection direction_;
};

// The two sessions of one side of a DTLS-SRTP connection: protect with the local key, unprotect
// with the remote one.
struct SrtpPair {
    SrtpSession outbound;
    SrtpSession inbound;
};

Result<SrtpPair> make_srtp_pair(const SrtpKeyingMaterial& material, bool local_is_dtls_client);

}  // namespace tandra::webrtc
