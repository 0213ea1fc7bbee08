#include <gtest/gtest.h>

#include <vector>

#include "tests/dtls_peer.h"
#include "webrtc/dtls/certificate.h"
#include "webrtc/dtls/dtls_transport.h"
#include "webrtc/ice/ice_agent.h"
#include "webrtc/srtp/srtp_session.h"
#include "webrtc/stun/connectivity_check.h"
#include "webrtc/stun/message.h"
#include "webrtc/wire/datagram_kind.h"

namespace tandra::webrtc {
namespace transport_layers_test {
namespace {

using dtls_test::OpenSslPeer;

const Instant t0 = Instant{} + std::chrono::hours(5);

// The layers as a publisher stacks them on one socket: ICE finds the pair, DTLS runs over it once
// ICE is connected, and SRTP keyed from DTLS protects the media; the server here is an ICE-lite
// responder, an OpenSSL DTLS server and libsrtp with the keys it exported itself.
TEST(TransportLayers, IceThenDtlsThenSrtpOnOneSocket) {
    const SocketAddress local = SocketAddress::ipv4({10, 0, 0, 2}, 40000);
    const SocketAddress server = SocketAddress::ipv4({10, 0, 0, 9}, 8443);
    const IceCredentials ours{"locl", "local-password-22chars", "remo", "remote-password-22char"};
    const IceCredentials theirs{"remo", "remote-password-22char", "locl", "local-password-22chars"};
    const auto our_certificate = make_dtls_certificate();
    const auto server_certificate = make_dtls_certificate();
    ASSERT_TRUE(our_certificate && server_certificate);

    IceAgent ice({.credentials = ours,
                  .local_candidates = {*host_candidate(local)},
                  .remote_candidates = {RemoteCandidate{"1", 2130706431, server, "host"}}},
                 t0);
    auto dtls = DtlsTransport::create(*our_certificate,
                                      {.remote_fingerprints = {server_certificate->fingerprint()}});
    ASSERT_TRUE(dtls.has_value());
    OpenSslPeer dtls_server(true, *server_certificate);

    // What reaches the server's socket: STUN is answered, DTLS goes to its DTLS end.
    std::vector<std::vector<uint8_t>> to_us;
    std::vector<std::vector<uint8_t>> media;
    auto server_receives = [&](std::span<const uint8_t> datagram) {
        switch (datagram_kind(datagram)) {
            case DatagramKind::stun: {
                const auto message = read_stun_message(datagram);
                ASSERT_TRUE(message.has_value());
                ASSERT_TRUE(read_connectivity_check(datagram, *message, theirs).has_value());
                to_us.push_back(write_check_success(message->transaction_id, local, theirs));
                break;
            }
            case DatagramKind::dtls:
                dtls_server.feed(std::vector<uint8_t>(datagram.begin(), datagram.end()));
                if (auto back = dtls_server.take(); !back.empty()) {
                    to_us.push_back(std::move(back));
                }
                break;
            default:
                media.emplace_back(datagram.begin(), datagram.end());
        }
    };

    Instant now = t0;
    bool dtls_started = false;
    for (int turn = 0; turn < 50 && dtls->state() != DtlsState::connected; ++turn) {
        ice.handle_timeout(now);
        while (auto out = ice.poll_transmit()) {
            EXPECT_EQ(out->destination, server);
            server_receives(out->bytes);
        }
        while (auto change = ice.poll_state_change()) {
            if (*change == IceState::connected && !dtls_started) {
                ASSERT_TRUE(dtls->start(now).has_value());
                dtls_started = true;
            }
        }
        while (auto datagram = dtls->take_datagram()) {
            server_receives(*datagram);
        }
        for (auto& datagram : std::exchange(to_us, {})) {
            switch (datagram_kind(datagram)) {
                case DatagramKind::stun:
                    EXPECT_TRUE(ice.receive(datagram, server, local, now));
                    break;
                case DatagramKind::dtls:
                    ASSERT_TRUE(dtls->receive(datagram, now).has_value());
                    break;
                default:
                    FAIL() << "the server sent something else";
            }
        }
        now += std::chrono::milliseconds(10);
    }
    ASSERT_EQ(ice.state(), IceState::connected);
    ASSERT_EQ(dtls->state(), DtlsState::connected);
    EXPECT_TRUE(ice.can_send(now));

    // Media: protected with our key, read by the server with the keys it exported.
    const auto& keys = *dtls->keying_material();
    auto sender = make_srtp_pair(keys, dtls->local_is_client());
    const auto server_keys = split_keying_material(
        keys.profile, dtls_server.exported(srtp_keying_material_size(keys.profile)));
    ASSERT_TRUE(sender && server_keys);
    auto server_srtp = make_srtp_pair(*server_keys, false);
    ASSERT_TRUE(server_srtp.has_value());
    std::vector<uint8_t> packet = {0x80, 96, 0, 1, 0, 0, 0, 0, 0xAB, 0xCD, 0xEF, 0x01, 9, 8, 7, 6, 5};
    const auto plain = packet;
    ASSERT_TRUE(sender->outbound.protect_rtp(packet).has_value());
    server_receives(packet);
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(datagram_kind(media[0]), DatagramKind::rtp);
    ASSERT_TRUE(server_srtp->inbound.unprotect_rtp(media[0]).has_value());
    EXPECT_EQ(media[0], plain);
}

}  // namespace
}  // namespace transport_layers_test
}  // namespace tandra::webrtc
