#pragma once
// The DTLS 1.2 end of a DTLS-SRTP connection (RFC 6347, RFC 5764), without I/O: the caller hands
// in each DTLS datagram from the peer and the time, sends the datagrams it takes out, and calls
// handle_timeout when next_timeout comes. The handshake offers the use_srtp profiles, presents
// this side's certificate, and takes the peer's only when its digest matches one of the answer's
// fingerprints (else the transport fails with a text saying so). Once connected it gives the
// SRTP keying material (RFC 5705 export "EXTRACTOR-dtls_srtp"); close sends close_notify.
//
//   auto dtls = TRY(DtlsTransport::create(certificate, {.role = answer.role,
//                                                       .remote_fingerprints = answer.fingerprints}));
//   TRY(dtls.start(now));                       // the client's first flight
//   while (auto datagram = dtls.take_datagram()) send(*datagram);
//   ... dtls.receive(bytes, now) / dtls.handle_timeout(now), then send again ...
//   if (dtls.state() == DtlsState::connected) srtp = make_srtp_pair(*dtls.keying_material(),
//                                                                    dtls.local_is_client());
//
// Retransmission: OpenSSL keeps the handshake's flight timer itself (1 s, doubling, at most 60 s,
// at most 12 times) and measures it against the system's clock; next_timeout gives its deadline
// on the caller's clock, and handle_timeout resends the last flight when that timer has run out.
// One thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/error.h"
#include "webrtc/dtls/certificate.h"
#include "webrtc/sdp/answer.h"
#include "webrtc/sdp/fingerprint.h"
#include "webrtc/srtp/keying_material.h"
#include "webrtc/wire/instant.h"

namespace tandra::webrtc {

struct DtlsSettings {
    // From the answer's "a=setup:": passive makes this side the client.
    DtlsRole role = DtlsRole::client;
    // The peer's certificate must match one of these.
    std::vector<DtlsFingerprint> remote_fingerprints{};
    // In order of preference.
    std::vector<SrtpProfile> srtp_profiles{SrtpProfile::aead_aes_128_gcm,
                                           SrtpProfile::aes128_cm_sha1_80};
    // The largest datagram sent.
    size_t mtu = 1200;
    // The first retransmission wait; later ones double.
    Duration initial_retransmit = std::chrono::seconds(1);
};

enum class DtlsState : uint8_t { idle, handshaking, connected, closed, failed };

class DtlsTransport {
  public:
    // Refuses settings without a fingerprint or without an SRTP profile.
    static Result<DtlsTransport> create(const DtlsCertificate& certificate, DtlsSettings settings);

    DtlsTransport(DtlsTransport&&) noexcept;
    DtlsTransport& operator=(DtlsTransport&&) noexcept;
    ~DtlsTransport();

    bool local_is_client() const;
    DtlsState state() const;

    // Begins the handshake: a client queues its ClientHello, a server waits for one (a server
    // also begins with the first datagram it receives, started or not).
    Result<void> start(Instant now);

    // One datagram the demultiplexer found to be DTLS. A failure ends the transport (state
    // failed, the same error kept in error()); a datagram that only fails its record checks is
    // dropped without one.
    Result<void> receive(std::span<const uint8_t> datagram, Instant now);

    // When handle_timeout has work: during the handshake only.
    std::optional<Instant> next_timeout() const;
    Result<void> handle_timeout(Instant now);

    // The next datagram to send, oldest first.
    std::optional<std::vector<uint8_t>> take_datagram();

    // Sends close_notify (once) and closes; a peer's close_notify closes it too.
    void close(Instant now);

    // Once connected: the profile agreed and both sides' keys.
    const std::optional<SrtpKeyingMaterial>& keying_material() const;
    // The peer's certificate in DER, once connected.
    const std::vector<uint8_t>& remote_certificate() const;
    // Why the transport failed.
    const std::optional<Error>& error() const;

    // The OpenSSL state; its callbacks reach it, so it is named here.
    struct Impl;

  private:
    explicit DtlsTransport(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace tandra::webrtc
