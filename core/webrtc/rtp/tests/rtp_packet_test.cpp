#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webrtc/rtp/rtp_packet.h"

namespace tandra::webrtc {
namespace rtp_packet_test {
namespace {

TEST(RtpPacket, FixedHeaderIsWrittenAsTheStandardLaysItOut) {
    RtpHeader header;
    header.marker = true;
    header.payload_type = 96;
    header.sequence = 0x1234;
    header.timestamp = 0xAABBCCDD;
    header.ssrc = 0x01020304;
    const std::vector<uint8_t> payload = {9, 8, 7};
    const auto packet = write_rtp_packet(header, payload);
    EXPECT_EQ(packet, (std::vector<uint8_t>{0x80, 0xE0, 0x12, 0x34, 0xAA, 0xBB, 0xCC, 0xDD, 0x01,
                                            0x02, 0x03, 0x04, 9, 8, 7}));
}

TEST(RtpPacket, HeadersWithSourcesAndExtensionsRoundTrip) {
    RtpHeader header;
    header.payload_type = 111;
    header.sequence = 65535;
    header.timestamp = 960;
    header.ssrc = 42;
    header.csrcs = {7, 8};
    header.extensions = {RtpExtension{3, {0x00, 0x05}},
                         RtpExtension{14, std::vector<uint8_t>(16, 1)}, RtpExtension{1, {0xFF}}};
    const std::vector<uint8_t> payload(100, 0x55);
    const auto packet = write_rtp_packet(header, payload);
    EXPECT_EQ(packet.size(), rtp_header_size(header) + payload.size());
    EXPECT_EQ((rtp_header_size(header) - 12) % 4, 0u);
    const auto view = read_rtp_packet(packet);
    ASSERT_TRUE(view.has_value()) << view.error().message;
    EXPECT_EQ(view->header, header);
    EXPECT_EQ(std::vector<uint8_t>(view->payload.begin(), view->payload.end()), payload);
    EXPECT_EQ(view->header.find_extension(3)->value, (std::vector<uint8_t>{0, 5}));
    EXPECT_EQ(view->header.find_extension(4), nullptr);
}

TEST(RtpPacket, MalformedPacketsAreRefused) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const std::vector<uint8_t> fixed = {0x80, 96, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    const auto with = [&](uint8_t first, std::vector<uint8_t> more) {
        auto bytes = fixed;
        bytes[0] = first;
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    const std::vector<Case> cases = {
        {{0x80, 96, 0}, "RTP packet of 3 bytes is shorter than its 12-byte header"},
        {with(0x40, {}), "RTP packet has version 1, not 2"},
        {with(0x82, {0, 0, 0, 1}), "RTP packet names 2 sources but ends before them"},
        {with(0x90, {0xBE, 0xDE}), "RTP packet ends inside its extension header"},
        {with(0x90, {0xBE, 0xDE, 0, 2, 0x10, 0, 0, 0}),
         "RTP extension block of 8 bytes runs past the packet"},
        {with(0x90, {0xBE, 0xDE, 0, 1, 0x13, 1, 2, 0}),
         "RTP header extension 1 runs past its block"},
        {with(0xA0, {}), "RTP packet says it is padded but has no padding"},
        {with(0xA0, {1, 2, 9}), "RTP padding of 9 bytes does not fit the 3 after the header"},
        {with(0xA0, {1, 2, 0}), "RTP padding of 0 bytes does not fit the 3 after the header"},
    };
    for (const Case& c : cases) {
        const auto view = read_rtp_packet(c.bytes);
        ASSERT_FALSE(view.has_value()) << c.error;
        EXPECT_EQ(view.error().message, c.error);
    }
}

TEST(RtpPacket, PaddingIsLeftOutOfThePayload) {
    const std::vector<uint8_t> bytes = {0xA0, 96, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 7, 7, 0, 0, 3};
    const auto view = read_rtp_packet(bytes);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->payload.size(), 2u);
    EXPECT_EQ(view->padding_size, 3u);
}

}  // namespace
}  // namespace rtp_packet_test
}  // namespace tandra::webrtc
