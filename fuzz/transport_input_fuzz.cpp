// Feeds arbitrary bytes to the receiving side of a publisher's transport, as a peer could send
// them: the input is cut into datagrams (each a 2-byte big-endian length, then that many bytes),
// and the demultiplexer gives each to the ICE agent (STUN), the DTLS client that has sent its
// ClientHello (DTLS), or the SRTP receiver (RTP, RTCP), 10 ms apart. Nothing may crash, and
// every layer keeps its promises: a connected agent has a selected pair and sends only to pairs
// it knows, a failed DTLS transport says why, and a refused SRTP packet comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "webrtc/dtls/certificate.h"
#include "webrtc/dtls/dtls_transport.h"
#include "webrtc/ice/ice_agent.h"
#include "webrtc/srtp/keying_material.h"
#include "webrtc/srtp/srtp_session.h"
#include "webrtc/wire/datagram_kind.h"

namespace {

using namespace tandra::webrtc;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

const SocketAddress local = SocketAddress::ipv4({192, 168, 1, 20}, 50000);
const SocketAddress server = SocketAddress::ipv4({203, 0, 113, 7}, 3478);

const DtlsCertificate& certificate() {
    static const DtlsCertificate made = *make_dtls_certificate();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Instant t0 = Instant{} + std::chrono::hours(1);
    uint64_t counter = 0;
    IceAgent ice({.credentials = {"locl", "local-password-22chars", "remo", "remote-password-22char"},
                  .local_candidates = {*host_candidate(local)},
                  .remote_candidates = {RemoteCandidate{"1", 2130706431, server, "host"}},
                  .times = {},
                  .random = [&counter] { return counter += 0x0101010101010101ull; }},
                 t0);
    ice.handle_timeout(t0);

    auto dtls = DtlsTransport::create(certificate(), {.remote_fingerprints = {certificate().fingerprint()}});
    require(dtls.has_value());
    require(dtls->start(t0).has_value());

    std::vector<uint8_t> material(srtp_keying_material_size(SrtpProfile::aes128_cm_sha1_80), 7);
    auto keys = split_keying_material(SrtpProfile::aes128_cm_sha1_80, material);
    require(keys.has_value());
    auto srtp = make_srtp_pair(*keys, true);
    require(srtp.has_value());

    const std::span<const uint8_t> input(data, size);
    size_t at = 0;
    Instant now = t0;
    while (at + 2 <= input.size()) {
        const size_t length = (size_t{input[at]} << 8) | input[at + 1];
        at += 2;
        const auto datagram = input.subspan(at, std::min(length, input.size() - at));
        at += datagram.size();
        now += std::chrono::milliseconds(10);
        switch (datagram_kind(datagram)) {
            case DatagramKind::stun:
                (void)ice.receive(datagram, server, local, now);
                break;
            case DatagramKind::dtls: {
                const auto received = dtls->receive(datagram, now);
                require(received.has_value() || dtls->state() == DtlsState::failed);
                break;
            }
            case DatagramKind::rtp:
            case DatagramKind::rtcp: {
                const std::vector<uint8_t> came(datagram.begin(), datagram.end());
                std::vector<uint8_t> packet = came;
                const auto read = datagram_kind(datagram) == DatagramKind::rtp
                                      ? srtp->inbound.unprotect_rtp(packet)
                                      : srtp->inbound.unprotect_rtcp(packet);
                require(read.has_value() || packet == came);
                break;
            }
            case DatagramKind::unknown:
                break;
        }
        ice.handle_timeout(now);
        (void)dtls->handle_timeout(now);
        while (auto out = ice.poll_transmit()) {
            require(out->source == local);
        }
        while (dtls->take_datagram()) {
        }
    }
    require(ice.state() != IceState::connected || ice.selected_pair().has_value());
    require(dtls->state() != DtlsState::failed || dtls->error().has_value());
    require(dtls->state() != DtlsState::connected || dtls->keying_material().has_value());
    return 0;
}
