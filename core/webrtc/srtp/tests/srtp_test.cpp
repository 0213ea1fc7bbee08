#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

#include "webrtc/srtp/keying_material.h"
#include "webrtc/srtp/srtp_session.h"

namespace tandra::webrtc {
namespace srtp_test {
namespace {

std::vector<uint8_t> exported(SrtpProfile profile, uint8_t first = 1) {
    std::vector<uint8_t> bytes(srtp_keying_material_size(profile));
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

SrtpKeyingMaterial material(SrtpProfile profile, uint8_t first = 1) {
    auto split = split_keying_material(profile, exported(profile, first));
    EXPECT_TRUE(split.has_value());
    return *split;
}

std::vector<uint8_t> rtp_packet(uint16_t sequence, uint32_t ssrc = 0x11223344) {
    std::vector<uint8_t> packet = {0x80, 96, static_cast<uint8_t>(sequence >> 8),
                                   static_cast<uint8_t>(sequence), 0, 0, 0x30, 0x39,
                                   static_cast<uint8_t>(ssrc >> 24), static_cast<uint8_t>(ssrc >> 16),
                                   static_cast<uint8_t>(ssrc >> 8), static_cast<uint8_t>(ssrc)};
    for (int i = 0; i < 100; ++i) {
        packet.push_back(static_cast<uint8_t>(i * 7 + sequence));
    }
    return packet;
}

// A receiver report with no report blocks: the sender's SSRC only.
std::vector<uint8_t> rtcp_packet(uint32_t ssrc = 0x55667788) {
    return {0x80, 201, 0, 1, static_cast<uint8_t>(ssrc >> 24), static_cast<uint8_t>(ssrc >> 16),
            static_cast<uint8_t>(ssrc >> 8), static_cast<uint8_t>(ssrc)};
}

TEST(SrtpKeyingMaterial, SplitsClientKeyServerKeyClientSaltServerSalt) {
    const auto cm = material(SrtpProfile::aes128_cm_sha1_80);
    EXPECT_EQ(srtp_keying_material_size(SrtpProfile::aes128_cm_sha1_80), 60u);
    EXPECT_EQ(cm.client.key.front(), 1);
    EXPECT_EQ(cm.server.key.front(), 17);
    EXPECT_EQ(cm.client.salt.front(), 33);
    EXPECT_EQ(cm.server.salt.front(), 47);
    EXPECT_EQ(cm.server.salt.back(), 60);
    EXPECT_EQ(cm.client.salt.size(), 14u);

    const auto gcm = material(SrtpProfile::aead_aes_128_gcm);
    EXPECT_EQ(srtp_keying_material_size(SrtpProfile::aead_aes_128_gcm), 56u);
    EXPECT_EQ(gcm.client.salt.front(), 33);
    EXPECT_EQ(gcm.server.salt.front(), 45);
    EXPECT_EQ(gcm.server.salt.size(), 12u);
    EXPECT_EQ(&gcm.local(true), &gcm.client);
    EXPECT_EQ(&gcm.remote(true), &gcm.server);

    const auto short_material = split_keying_material(SrtpProfile::aes128_cm_sha1_80,
                                                      exported(SrtpProfile::aead_aes_128_gcm));
    ASSERT_FALSE(short_material.has_value());
    EXPECT_EQ(short_material.error().message,
              "SRTP keying material for SRTP_AES128_CM_SHA1_80 must be 60 bytes, not 56");
}

TEST(SrtpKeyingMaterial, ProfileNamesReadBack) {
    for (const SrtpProfile profile : {SrtpProfile::aes128_cm_sha1_80, SrtpProfile::aead_aes_128_gcm}) {
        EXPECT_EQ(srtp_profile_named(srtp_profile_name(profile)), profile);
    }
    EXPECT_EQ(srtp_profile_named("SRTP_NULL_SHA1_80"), std::nullopt);
}

class SrtpRoundTrip : public testing::TestWithParam<SrtpProfile> {};

TEST_P(SrtpRoundTrip, RtpAndRtcpComeBackAsTheyWere) {
    const auto keys = material(GetParam());
    auto ours = make_srtp_pair(keys, true);
    auto theirs = make_srtp_pair(keys, false);
    ASSERT_TRUE(ours.has_value()) << ours.error().message;
    ASSERT_TRUE(theirs.has_value()) << theirs.error().message;
    const size_t rtp_tag = GetParam() == SrtpProfile::aead_aes_128_gcm ? 16 : 10;

    for (uint16_t sequence = 65530; sequence != 10; ++sequence) {  // across the wrap
        const auto plain = rtp_packet(sequence);
        auto packet = plain;
        ASSERT_TRUE(ours->outbound.protect_rtp(packet).has_value());
        EXPECT_EQ(packet.size(), plain.size() + rtp_tag);
        EXPECT_NE(std::vector<uint8_t>(packet.begin() + 12, packet.begin() + 40),
                  std::vector<uint8_t>(plain.begin() + 12, plain.begin() + 40));
        ASSERT_TRUE(theirs->inbound.unprotect_rtp(packet).has_value()) << sequence;
        EXPECT_EQ(packet, plain);
    }

    // And the other way, RTCP from the peer to us.
    for (int i = 0; i < 3; ++i) {
        const auto plain = rtcp_packet();
        auto packet = plain;
        ASSERT_TRUE(theirs->outbound.protect_rtcp(packet).has_value());
        EXPECT_EQ(packet.size(), plain.size() + 4 + rtp_tag);
        ASSERT_TRUE(ours->inbound.unprotect_rtcp(packet).has_value());
        EXPECT_EQ(packet, plain);
    }
}

TEST_P(SrtpRoundTrip, ReplayedTamperedAndWronglyKeyedPacketsAreRefusedAndLeftAsTheyCame) {
    const auto keys = material(GetParam());
    auto send = SrtpSession::create(GetParam(), keys.client, SrtpDirection::outbound);
    auto receive = SrtpSession::create(GetParam(), keys.client, SrtpDirection::inbound);
    auto stranger = SrtpSession::create(GetParam(), keys.server, SrtpDirection::inbound);
    ASSERT_TRUE(send && receive && stranger);

    auto first = rtp_packet(1);
    ASSERT_TRUE(send->protect_rtp(first).has_value());
    const auto sent = first;

    auto wrong_key = sent;
    const auto refused_by_stranger = stranger->unprotect_rtp(wrong_key);
    ASSERT_FALSE(refused_by_stranger.has_value());
    EXPECT_EQ(wrong_key, sent);

    auto tampered = sent;
    tampered[20] ^= 0x01;
    const auto refused_tampered = receive->unprotect_rtp(tampered);
    ASSERT_FALSE(refused_tampered.has_value());
    EXPECT_EQ(refused_tampered.error().message,
              "couldn't read an SRTP packet: the packet failed its authentication check");
    EXPECT_EQ(tampered[20], sent[20] ^ 0x01);

    auto once = sent;
    ASSERT_TRUE(receive->unprotect_rtp(once).has_value());
    auto again = sent;
    const auto replay = receive->unprotect_rtp(again);
    ASSERT_FALSE(replay.has_value());
    EXPECT_EQ(replay.error().message, "couldn't read an SRTP packet: the packet was a replay");
    EXPECT_EQ(again, sent);

    auto truncated = std::vector<uint8_t>(sent.begin(), sent.begin() + 11);
    EXPECT_FALSE(receive->unprotect_rtp(truncated).has_value());

    // RTCP: a replayed compound packet is refused too.
    auto report = rtcp_packet(0x11223344);
    ASSERT_TRUE(send->protect_rtcp(report).has_value());
    auto report_once = report;
    ASSERT_TRUE(receive->unprotect_rtcp(report_once).has_value());
    auto report_again = report;
    EXPECT_FALSE(receive->unprotect_rtcp(report_again).has_value());
    auto report_tampered = report;
    report_tampered[5] ^= 0x80;
    EXPECT_FALSE(receive->unprotect_rtcp(report_tampered).has_value());
}

TEST_P(SrtpRoundTrip, ASentPacketMayBeProtectedAgainForARetransmission) {
    const auto keys = material(GetParam());
    auto send = SrtpSession::create(GetParam(), keys.client, SrtpDirection::outbound);
    ASSERT_TRUE(send.has_value());
    auto first = rtp_packet(7);
    auto second = rtp_packet(7);
    ASSERT_TRUE(send->protect_rtp(first).has_value());
    ASSERT_TRUE(send->protect_rtp(second).has_value());
    EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(Profiles, SrtpRoundTrip,
                         testing::Values(SrtpProfile::aes128_cm_sha1_80,
                                         SrtpProfile::aead_aes_128_gcm));

TEST(SrtpSession, ADirectionIsKeptAndAKeyOfTheWrongSizeIsRefused) {
    const auto keys = material(SrtpProfile::aes128_cm_sha1_80);
    auto send = SrtpSession::create(SrtpProfile::aes128_cm_sha1_80, keys.client,
                                    SrtpDirection::outbound);
    ASSERT_TRUE(send.has_value());
    auto packet = rtp_packet(1);
    EXPECT_FALSE(send->unprotect_rtp(packet).has_value());
    EXPECT_FALSE(send->unprotect_rtcp(packet).has_value());
    auto receive = SrtpSession::create(SrtpProfile::aes128_cm_sha1_80, keys.client,
                                       SrtpDirection::inbound);
    ASSERT_TRUE(receive.has_value());
    EXPECT_FALSE(receive->protect_rtp(packet).has_value());
    EXPECT_EQ(packet, rtp_packet(1));

    const auto gcm_keys = material(SrtpProfile::aead_aes_128_gcm);
    const auto wrong = SrtpSession::create(SrtpProfile::aes128_cm_sha1_80, gcm_keys.client,
                                           SrtpDirection::outbound);
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(wrong.error().message,
              "an SRTP master key for SRTP_AES128_CM_SHA1_80 must have a 16-byte key and a "
              "14-byte salt");

    auto short_packet = std::vector<uint8_t>(5, 0x80);
    EXPECT_FALSE(send->protect_rtp(short_packet).has_value());
    EXPECT_EQ(short_packet.size(), 5u);
}

TEST(SrtpSession, SessionsMadeOnManyThreadsAtOnceAllWork) {
    const auto keys = material(SrtpProfile::aead_aes_128_gcm, 9);
    std::vector<std::thread> threads;
    std::vector<int> worked(8, 0);
    for (size_t i = 0; i < worked.size(); ++i) {
        threads.emplace_back([&, i] {
            auto pair = make_srtp_pair(keys, true);
            auto peer = make_srtp_pair(keys, false);
            if (!pair || !peer) {
                return;
            }
            auto packet = rtp_packet(static_cast<uint16_t>(i));
            worked[i] = pair->outbound.protect_rtp(packet) && peer->inbound.unprotect_rtp(packet) &&
                        packet == rtp_packet(static_cast<uint16_t>(i));
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(worked, std::vector<int>(8, 1));
}

}  // namespace
}  // namespace srtp_test
}  // namespace tandra::webrtc
