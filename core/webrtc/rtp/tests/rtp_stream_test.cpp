#include <gtest/gtest.h>

#include <vector>

#include "webrtc/rtp/h264_depacketizer.h"
#include "webrtc/rtp/h264_packetizer.h"
#include "webrtc/rtp/opus_payload.h"
#include "webrtc/rtp/rtp_stream.h"

namespace tandra::webrtc {
namespace rtp_stream_test {
namespace {

TEST(RtpStream, AFrameIsNumberedStampedAndMarkedOnItsLastPacket) {
    RtpStream stream(0xCAFE, 96, 65534);
    TransportWideSequence transport{5, 0xFFFF};
    std::vector<std::vector<uint8_t>> nals = {std::vector<uint8_t>(3000, 0x41)};
    nals[0][0] = 0x65;
    const auto payloads = packetize_h264(join_annex_b(nals), 1100);
    ASSERT_TRUE(payloads.has_value());
    const auto packets = stream.packets(*payloads, 180000, true, &transport);
    ASSERT_EQ(packets.size(), 3u);
    std::vector<std::vector<uint8_t>> received;
    for (size_t i = 0; i < packets.size(); ++i) {
        const auto view = read_rtp_packet(packets[i]);
        ASSERT_TRUE(view.has_value());
        EXPECT_EQ(view->header.sequence, static_cast<uint16_t>(65534 + i));
        EXPECT_EQ(view->header.timestamp, 180000u);
        EXPECT_EQ(view->header.ssrc, 0xCAFEu);
        EXPECT_EQ(view->header.payload_type, 96);
        EXPECT_EQ(view->header.marker, i == 2);
        const uint16_t wide = static_cast<uint16_t>(0xFFFF + i);
        EXPECT_EQ(
            view->header.find_extension(5)->value,
            (std::vector<uint8_t>{static_cast<uint8_t>(wide >> 8), static_cast<uint8_t>(wide)}));
        received.emplace_back(view->payload.begin(), view->payload.end());
    }
    EXPECT_EQ(depacketize_h264(received).value(), nals);
    EXPECT_EQ(stream.next_sequence(), 1);
    EXPECT_EQ(transport.next, 2);
    EXPECT_EQ(stream.packets_sent(), 3u);
    uint32_t octets = 0;
    for (const auto& payload : *payloads) {
        octets += static_cast<uint32_t>(payload.size());
    }
    EXPECT_EQ(stream.octets_sent(), octets);
}

TEST(RtpStream, OpusPacketsMoveTheTimestampByTheirDuration) {
    RtpStream stream(7, 111, 0);
    uint32_t timestamp = 1000;
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::vector<uint8_t>> frame = {{0xFC, 1, 2, 3}};
        const auto packets = stream.packets(frame, timestamp, false);
        ASSERT_EQ(packets.size(), 1u);
        const auto view = read_rtp_packet(packets[0]);
        EXPECT_EQ(view->header.timestamp, 1000u + 960u * i);
        EXPECT_FALSE(view->header.marker);
        EXPECT_TRUE(view->header.extensions.empty());
        timestamp += opus_packet_samples(frame[0]).value();
    }
    EXPECT_TRUE(stream.packets({}, 0, true).empty());
}

}  // namespace
}  // namespace rtp_stream_test
}  // namespace tandra::webrtc
