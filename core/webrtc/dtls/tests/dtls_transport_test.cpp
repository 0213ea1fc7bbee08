#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/dtls_peer.h"
#include "webrtc/dtls/certificate.h"
#include "webrtc/dtls/dtls_transport.h"
#include "webrtc/srtp/srtp_session.h"

namespace tandra::webrtc {
namespace dtls_test {
namespace {

using std::chrono::milliseconds;

const Instant t0 = Instant{} + std::chrono::hours(3);

DtlsCertificate certificate() {
    auto made = make_dtls_certificate();
    EXPECT_TRUE(made.has_value()) << made.error().message;
    return *made;
}

DtlsTransport transport(const DtlsCertificate& ours, const DtlsCertificate& expected_peer,
                        DtlsRole role = DtlsRole::client,
                        std::vector<SrtpProfile> profiles = {SrtpProfile::aead_aes_128_gcm,
                                                             SrtpProfile::aes128_cm_sha1_80},
                        Duration initial_retransmit = std::chrono::seconds(1)) {
    auto made = DtlsTransport::create(ours, {.role = role,
                                             .remote_fingerprints = {expected_peer.fingerprint()},
                                             .srtp_profiles = std::move(profiles),
                                             .mtu = 1200,
                                             .initial_retransmit = initial_retransmit});
    EXPECT_TRUE(made.has_value()) << made.error().message;
    return std::move(*made);
}

// Our datagrams to the peer and the peer's back, until neither has anything more.
void exchange(DtlsTransport& ours, OpenSslPeer& peer, Instant now) {
    for (int round = 0; round < 20; ++round) {
        bool moved = false;
        while (auto datagram = ours.take_datagram()) {
            EXPECT_LE(datagram->size(), 1200u);
            peer.feed(*datagram);
            moved = true;
        }
        const auto back = peer.take();
        if (!back.empty()) {
            (void)ours.receive(back, now);
            moved = true;
        }
        if (!moved) {
            return;
        }
    }
}

void expect_same_keys(const DtlsTransport& ours, const OpenSslPeer& peer) {
    ASSERT_TRUE(ours.keying_material().has_value());
    const SrtpKeyingMaterial& keys = *ours.keying_material();
    EXPECT_EQ(peer.profile(), srtp_profile_name(keys.profile));
    const auto theirs =
        split_keying_material(keys.profile, peer.exported(srtp_keying_material_size(keys.profile)));
    ASSERT_TRUE(theirs.has_value());
    EXPECT_EQ(*theirs, keys);
    EXPECT_NE(keys.client, keys.server);
}

// Advances the caller's clock to each deadline the transport names and handles it, until the
// transport resends something. OpenSSL measures its own timer on the system clock too, so a
// deadline on the caller's clock can come before OpenSSL agrees; the wait is bounded by 30 s.
std::vector<std::vector<uint8_t>> resent_after_timeout(DtlsTransport& ours, Instant& now) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::vector<uint8_t>> sent;
    while (sent.empty() && std::chrono::steady_clock::now() < give_up) {
        const auto deadline = ours.next_timeout();
        EXPECT_TRUE(deadline.has_value());
        if (!deadline) {
            break;
        }
        if (*deadline > now) {
            now = *deadline;
        } else {
            std::this_thread::sleep_for(milliseconds(5));
        }
        EXPECT_TRUE(ours.handle_timeout(now).has_value());
        while (auto datagram = ours.take_datagram()) {
            sent.push_back(std::move(*datagram));
        }
    }
    return sent;
}

TEST(DtlsCertificate, IsSelfSignedP256WithItsSha256Fingerprint) {
    const auto a = certificate();
    const auto b = certificate();
    EXPECT_EQ(a.fingerprint().algorithm, "sha-256");
    EXPECT_EQ(a.fingerprint().digest.size(), 32u);
    EXPECT_EQ(der_fingerprint(a.der(), "sha-256"), a.fingerprint());
    EXPECT_NE(a.fingerprint(), b.fingerprint());
    auto* x509 = static_cast<X509*>(a.x509());
    EVP_PKEY* key = X509_get0_pubkey(x509);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(EVP_PKEY_get_base_id(key), EVP_PKEY_EC);
    char group[32] = {};
    size_t group_size = 0;
    ASSERT_EQ(EVP_PKEY_get_group_name(key, group, sizeof(group), &group_size), 1);
    EXPECT_STREQ(group, "prime256v1");
    EXPECT_EQ(X509_verify(x509, key), 1);  // signed by its own key
    EXPECT_EQ(der_fingerprint(a.der(), "sha-512")->digest.size(), 64u);
    EXPECT_FALSE(der_fingerprint(a.der(), "md5").has_value());
}

class DtlsHandshake : public testing::TestWithParam<SrtpProfile> {};

TEST_P(DtlsHandshake, AgainstAnOpenSslServerBothSidesExportTheSameKeys) {
    const auto ours = certificate();
    const auto theirs = certificate();
    auto client = transport(ours, theirs, DtlsRole::client, {GetParam()});
    OpenSslPeer server(true, theirs);
    EXPECT_EQ(client.state(), DtlsState::idle);
    ASSERT_TRUE(client.start(t0).has_value());
    EXPECT_EQ(client.state(), DtlsState::handshaking);
    EXPECT_TRUE(client.next_timeout().has_value());
    exchange(client, server, t0);
    ASSERT_EQ(client.state(), DtlsState::connected) << client.error().value_or(Error{}).message;
    EXPECT_TRUE(server.connected());
    EXPECT_TRUE(client.local_is_client());
    EXPECT_EQ(client.keying_material()->profile, GetParam());
    expect_same_keys(client, server);
    EXPECT_EQ(client.remote_certificate(), theirs.der());
    EXPECT_EQ(server.peer_certificate(), ours.der());
    EXPECT_EQ(client.next_timeout(), std::nullopt);

    // The exported keys work: what we protect, the peer's keys read.
    const auto& keys = *client.keying_material();
    auto send = make_srtp_pair(keys, client.local_is_client());
    auto receive = make_srtp_pair(keys, false);
    ASSERT_TRUE(send && receive);
    std::vector<uint8_t> packet = {0x80, 96, 0, 1, 0, 0, 0, 1, 0, 0, 0, 9, 1, 2, 3, 4};
    const auto plain = packet;
    ASSERT_TRUE(send->outbound.protect_rtp(packet).has_value());
    ASSERT_TRUE(receive->inbound.unprotect_rtp(packet).has_value());
    EXPECT_EQ(packet, plain);
}

INSTANTIATE_TEST_SUITE_P(Profiles, DtlsHandshake,
                         testing::Values(SrtpProfile::aead_aes_128_gcm,
                                         SrtpProfile::aes128_cm_sha1_80));

TEST(DtlsTransport, AsTheServerOfAnOpenSslClientItExportsTheSameKeys) {
    const auto ours = certificate();
    const auto theirs = certificate();
    auto server = transport(ours, theirs, DtlsRole::server);
    ASSERT_TRUE(server.start(t0).has_value());
    EXPECT_FALSE(server.take_datagram().has_value());  // a server waits for the ClientHello
    OpenSslPeer client(false, theirs);
    ASSERT_TRUE(server.receive(client.take(), t0).has_value());
    exchange(server, client, t0);
    ASSERT_EQ(server.state(), DtlsState::connected) << server.error().value_or(Error{}).message;
    EXPECT_FALSE(server.local_is_client());
    expect_same_keys(server, client);
}

TEST(DtlsTransport, AServerTakesAClientHelloThatCameBeforeItWasStarted) {
    const auto ours = certificate();
    const auto theirs = certificate();
    auto server = transport(ours, theirs, DtlsRole::server);
    OpenSslPeer client(false, theirs);
    ASSERT_TRUE(server.receive(client.take(), t0).has_value());
    EXPECT_EQ(server.state(), DtlsState::handshaking);
    EXPECT_FALSE(server.start(t0).has_value());  // it has begun already
    exchange(server, client, t0);
    ASSERT_EQ(server.state(), DtlsState::connected);
    expect_same_keys(server, client);

    // A client ignores what comes before it starts.
    auto early = transport(ours, theirs);
    EXPECT_TRUE(early.receive(std::vector<uint8_t>(30, 22), t0).has_value());
    EXPECT_EQ(early.state(), DtlsState::idle);
}

TEST(DtlsTransport, ACertificateThatIsNotTheAnswersIsRefusedAndEndsTheTransport) {
    const auto ours = certificate();
    const auto theirs = certificate();
    const auto announced = certificate();  // the answer named another certificate
    auto client = transport(ours, announced);
    OpenSslPeer server(true, theirs);
    ASSERT_TRUE(client.start(t0).has_value());
    while (auto datagram = client.take_datagram()) {
        server.feed(*datagram);
    }
    const auto refused = client.receive(server.take(), t0);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message,
              "the server's certificate doesn't match the fingerprint in its answer");
    EXPECT_EQ(client.state(), DtlsState::failed);
    EXPECT_EQ(client.error(), refused.error());
    EXPECT_FALSE(client.keying_material().has_value());
    // The alert goes to the server, which gives up too.
    while (auto datagram = client.take_datagram()) {
        server.feed(*datagram);
    }
    EXPECT_FALSE(server.connected());
    EXPECT_TRUE(server.failed());
    // Later datagrams and timeouts only repeat the error.
    EXPECT_EQ(client.receive(std::vector<uint8_t>(20, 22), t0).error(), refused.error());
    EXPECT_EQ(client.handle_timeout(t0 + std::chrono::seconds(5)).error(), refused.error());
    EXPECT_EQ(client.next_timeout(), std::nullopt);
}

TEST(DtlsTransport, ALostClientHelloIsResentWhenTheTimerRunsOut) {
    const auto ours = certificate();
    const auto theirs = certificate();
    auto client = transport(ours, theirs, DtlsRole::client,
                            {SrtpProfile::aead_aes_128_gcm, SrtpProfile::aes128_cm_sha1_80},
                            milliseconds(200));
    OpenSslPeer server(true, theirs);
    ASSERT_TRUE(client.start(t0).has_value());
    const auto hello = client.take_datagram();
    ASSERT_TRUE(hello.has_value());  // lost on the way
    EXPECT_FALSE(client.take_datagram().has_value());
    const auto deadline = client.next_timeout();
    ASSERT_TRUE(deadline.has_value());
    EXPECT_GT(*deadline, t0);
    EXPECT_LE(*deadline, t0 + milliseconds(200));

    Instant now = t0;
    const auto resent = resent_after_timeout(client, now);
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ((*hello)[0], 22);  // a handshake record
    EXPECT_EQ(resent[0][0], 22);
    EXPECT_GT(now, t0);
    server.feed(resent[0]);
    ASSERT_TRUE(client.receive(server.take(), now).has_value());
    exchange(client, server, now);
    ASSERT_EQ(client.state(), DtlsState::connected);
    expect_same_keys(client, server);
}

TEST(DtlsTransport, ALostLastFlightOfTheServerIsRecoveredByResendingOurs) {
    const auto ours = certificate();
    const auto theirs = certificate();
    auto client = transport(ours, theirs, DtlsRole::client,
                            {SrtpProfile::aead_aes_128_gcm, SrtpProfile::aes128_cm_sha1_80},
                            milliseconds(200));
    OpenSslPeer server(true, theirs);
    ASSERT_TRUE(client.start(t0).has_value());
    server.feed(*client.take_datagram());                    // ClientHello
    ASSERT_TRUE(client.receive(server.take(), t0).has_value());  // ServerHello ... Done
    std::vector<std::vector<uint8_t>> flight;
    while (auto datagram = client.take_datagram()) {
        flight.push_back(std::move(*datagram));
    }
    ASSERT_FALSE(flight.empty());  // Certificate ... Finished
    for (const auto& datagram : flight) {
        server.feed(datagram);
    }
    EXPECT_TRUE(server.connected());
    EXPECT_FALSE(server.take().empty());  // ChangeCipherSpec, Finished: lost
    EXPECT_EQ(client.state(), DtlsState::handshaking);

    Instant now = t0;
    const auto resent = resent_after_timeout(client, now);
    ASSERT_FALSE(resent.empty());
    for (const auto& datagram : resent) {
        server.feed(datagram);
    }
    // The server answers the repeated flight with its last one again.
    const auto again = server.take();
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(client.receive(again, now).has_value());
    ASSERT_EQ(client.state(), DtlsState::connected) << client.error().value_or(Error{}).message;
    expect_same_keys(client, server);
}

TEST(DtlsTransport, AsTheServerItResendsItsLastFlightWhenTheClientRepeatsItsOwn) {
    const auto ours = certificate();
    const auto theirs = certificate();
    auto server = transport(ours, theirs, DtlsRole::server);
    ASSERT_TRUE(server.start(t0).has_value());
    OpenSslPeer client(false, theirs);
    ASSERT_TRUE(server.receive(client.take(), t0).has_value());  // ClientHello
    while (auto datagram = server.take_datagram()) {
        client.feed(*datagram);  // ServerHello ... ServerHelloDone
    }
    ASSERT_TRUE(server.receive(client.take(), t0).has_value());  // Certificate ... Finished
    ASSERT_EQ(server.state(), DtlsState::connected);
    ASSERT_TRUE(server.take_datagram().has_value());  // ChangeCipherSpec, Finished: lost
    while (server.take_datagram()) {
    }
    EXPECT_FALSE(client.connected());
    // The client's own timer (OpenSSL's, on the system clock) resends its flight; bounded wait.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!client.handle_timeout() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(milliseconds(20));
    }
    const auto repeated = client.take();
    ASSERT_FALSE(repeated.empty());
    ASSERT_TRUE(server.receive(repeated, t0 + std::chrono::seconds(1)).has_value());
    bool answered = false;
    while (auto datagram = server.take_datagram()) {
        client.feed(*datagram);
        answered = true;
    }
    EXPECT_TRUE(answered);
    EXPECT_TRUE(client.connected());
    EXPECT_EQ(server.state(), DtlsState::connected);
    expect_same_keys(server, client);
}

TEST(DtlsTransport, CloseSendsCloseNotifyAndThePeersClosesUs) {
    const auto ours = certificate();
    const auto theirs = certificate();
    {
        auto client = transport(ours, theirs);
        OpenSslPeer server(true, theirs);
        ASSERT_TRUE(client.start(t0).has_value());
        exchange(client, server, t0);
        ASSERT_EQ(client.state(), DtlsState::connected);
        client.close(t0);
        EXPECT_EQ(client.state(), DtlsState::closed);
        exchange(client, server, t0);
        EXPECT_TRUE(server.saw_close_notify());
        client.close(t0);  // once only
        EXPECT_FALSE(client.take_datagram().has_value());
    }
    {
        auto client = transport(ours, theirs);
        OpenSslPeer server(true, theirs);
        ASSERT_TRUE(client.start(t0).has_value());
        exchange(client, server, t0);
        ASSERT_EQ(client.state(), DtlsState::connected);
        server.shut_down();
        ASSERT_TRUE(client.receive(server.take(), t0).has_value());
        EXPECT_EQ(client.state(), DtlsState::closed);
        EXPECT_FALSE(client.error().has_value());
    }
}

TEST(DtlsTransport, GarbageIsDroppedWithoutEndingTheHandshake) {
    const auto ours = certificate();
    const auto theirs = certificate();
    auto client = transport(ours, theirs);
    OpenSslPeer server(true, theirs);
    ASSERT_TRUE(client.start(t0).has_value());
    std::vector<uint8_t> junk(40, 0xAB);
    junk[0] = 23;  // application data at epoch 0x..: not for a handshake
    EXPECT_TRUE(client.receive(junk, t0).has_value());
    EXPECT_TRUE(client.receive({}, t0).has_value());
    EXPECT_EQ(client.state(), DtlsState::handshaking);
    exchange(client, server, t0);
    EXPECT_EQ(client.state(), DtlsState::connected);
}

TEST(DtlsTransport, SettingsWithoutAFingerprintOrAProfileAreRefused) {
    const auto ours = certificate();
    const auto no_fingerprint = DtlsTransport::create(ours, {});
    ASSERT_FALSE(no_fingerprint.has_value());
    EXPECT_EQ(no_fingerprint.error().message,
              "the DTLS transport needs the server's certificate fingerprint");
    const auto no_profile = DtlsTransport::create(
        ours, {.remote_fingerprints = {ours.fingerprint()}, .srtp_profiles = {}});
    EXPECT_FALSE(no_profile.has_value());
    auto client = transport(ours, ours);
    ASSERT_TRUE(client.start(t0).has_value());
    EXPECT_FALSE(client.start(t0).has_value());
}

}  // namespace
}  // namespace dtls_test
}  // namespace tandra::webrtc
