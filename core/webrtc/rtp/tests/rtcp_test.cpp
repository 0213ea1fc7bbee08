#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webrtc/rtp/rtcp_reader.h"
#include "webrtc/rtp/rtcp_writer.h"

namespace tandra::webrtc {
namespace rtcp_test {
namespace {

const ReportBlock block{0x0A0B0C0D, 25, -3, 0x00010203, 77, 0x12345678, 65536};

TransportFeedback feedback_of(uint16_t base, std::vector<std::pair<bool, int32_t>> packets) {
    TransportFeedback feedback;
    feedback.sender_ssrc = 1;
    feedback.media_ssrc = 2;
    feedback.base_sequence = base;
    feedback.reference_time = -5;
    feedback.feedback_count = 200;
    for (size_t i = 0; i < packets.size(); ++i) {
        feedback.packets.push_back(TransportFeedback::Packet{static_cast<uint16_t>(base + i),
                                                             packets[i].first, packets[i].second});
    }
    return feedback;
}

TEST(Rtcp, EveryKindRoundTripsInOneCompound) {
    std::vector<std::pair<bool, int32_t>> mixed;
    for (int i = 0; i < 40; ++i) {
        const bool received = i % 5 != 3;
        mixed.emplace_back(received, !received ? 0 : i == 7 ? -40 : (i == 9 ? 3000 : i * 4));
    }
    const std::vector<RtcpPacket> packets = {
        SenderReport{0x11, 0xE1234567'89ABCDEFull, 90000, 1000, 1200000, {block}},
        SenderReport{0x11, 1, 2, 3, 4, {}},
        ReceiverReport{0x22, {block, ReportBlock{1, 0, 0x7FFFFF, 2, 3, 4, 5}}},
        ReceiverReport{0x22, {}},
        Nack{3, 4, {100, 101, 116, 117, 65535, 0, 5}},
        PictureLossIndication{5, 6},
        FullIntraRequest{7, {{8, 1}, {9, 255}}},
        Remb{10, 2'500'000, {11, 12}},
        Remb{10, 0, {}},
        feedback_of(65530, mixed),
        feedback_of(7, {{true, 1}}),
        feedback_of(0, std::vector<std::pair<bool, int32_t>>(100, {false, 0})),
        feedback_of(0, std::vector<std::pair<bool, int32_t>>(9000, {true, 300})),
        SourceDescription{{{0x11, "tandra-cname"}, {0x12, "ab"}, {0x13, ""}}},
        SourceDescription{{}},
        OtherRtcp{204, 3, {0, 0, 0, 1, 'n', 'a', 'm', 'e'}},
        OtherRtcp{rtcp_type::goodbye, 0, {}},
        OtherRtcp{rtcp_type::goodbye, 1, {0, 0, 0, 9, 3, 'b', 'y', 'e'}},
        OtherRtcp{rtcp_type::goodbye, 1, {0, 0, 0, 9, 2, 'n', 'o'}},  // written padded
        Nack{3, 4, {10, 12, 11, 11, 30}},  // out of order and repeated: kept as given
    };
    const auto bytes = write_rtcp_compound(packets);
    ASSERT_TRUE(bytes.has_value()) << bytes.error().message;
    EXPECT_EQ(bytes->size() % 4, 0u);
    EXPECT_TRUE(looks_like_rtcp(*bytes));
    const auto back = read_rtcp_compound(*bytes);
    ASSERT_TRUE(back.has_value()) << back.error().message;
    ASSERT_EQ(back->size(), packets.size());
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ((*back)[i], packets[i]) << "packet " << i;
    }
}

TEST(Rtcp, SourceDescriptionSkipsItemsOtherThanTheName) {
    // CNAME "ab" after a NAME item, then a chunk with a tool item only.
    const std::vector<uint8_t> bytes = {0x82, 202, 0,   5, 0, 0, 0, 7, 2, 1, 'x', 1,
                                        2,    'a', 'b', 0, 0, 0, 0, 8, 6, 1, 't', 0};
    const auto packets = read_rtcp_compound(bytes);
    ASSERT_TRUE(packets.has_value()) << packets.error().message;
    EXPECT_EQ(std::get<SourceDescription>(packets->front()),
              (SourceDescription{{{7, "ab"}, {8, ""}}}));
}

TEST(Rtcp, RembKeepsEighteenBitsOfTheRate) {
    std::vector<uint8_t> out;
    ASSERT_TRUE(write_rtcp(Remb{1, 1'000'000'007, {}}, out));
    const auto back = read_rtcp_compound(out);
    ASSERT_TRUE(back.has_value());
    const auto& remb = std::get<Remb>(back->front());
    EXPECT_LE(remb.bitrate, 1'000'000'007u);
    EXPECT_GT(remb.bitrate, 1'000'000'007u - (1'000'000'007u >> 17));
}

TEST(Rtcp, ReceiverReportBytesAreTheStandardLayout) {
    std::vector<uint8_t> out;
    ASSERT_TRUE(write_rtcp(ReceiverReport{0x01020304, {block}}, out));
    const std::vector<uint8_t> expected = {0x81, 201,  0x00, 0x07, 0x01, 0x02, 0x03, 0x04,
                                           0x0A, 0x0B, 0x0C, 0x0D, 25,   0xFF, 0xFF, 0xFD,
                                           0x00, 0x01, 0x02, 0x03, 0,    0,    0,    77,
                                           0x12, 0x34, 0x56, 0x78, 0x00, 0x01, 0x00, 0x00};
    EXPECT_EQ(out, expected);
}

TEST(Rtcp, NackEntriesCoverSixteenFollowers) {
    std::vector<uint8_t> out;
    ASSERT_TRUE(write_rtcp(Nack{1, 2, {10, 11, 26, 27}}, out));
    // 10 with 11 and 26 in its mask, then 27 on its own.
    ASSERT_EQ(out.size(), 12u + 8u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 12, out.end()),
              (std::vector<uint8_t>{0, 10, 0x80, 0x01, 0, 27, 0, 0}));
}

TEST(TransportFeedback, ReadsEveryChunkKind) {
    // Base 100, 20 packets, reference time 1, count 9: a run of 4 received small, a one-bit
    // vector of 14 (received, lost alternately), and a two-bit vector of 2 (large, lost).
    std::vector<uint8_t> bytes = {
        0x8F, 205,  0,   0, 0,  0, 0, 1, 0, 0,    0,
        2,    0,    100, 0, 20, 0, 0, 1, 9, 0x20, 0x04,  // run: status 1, length 4
        0xAA, 0xAA,                                      // one-bit: 10 1010 1010 1010 (14 symbols)
        0xE0, 0x00};                                     // two-bit: 2, 0, then ignored
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(10 + i));
    }
    for (int i = 0; i < 7; ++i) {
        bytes.push_back(static_cast<uint8_t>(i));
    }
    bytes.insert(bytes.end(), {0xFF, 0xFE});  // -2
    while (bytes.size() % 4 != 0) {
        bytes.push_back(0);
    }
    bytes[3] = static_cast<uint8_t>(bytes.size() / 4 - 1);
    const auto packets = read_rtcp_compound(bytes);
    ASSERT_TRUE(packets.has_value()) << packets.error().message;
    const auto& feedback = std::get<TransportFeedback>(packets->front());
    EXPECT_EQ(feedback.base_sequence, 100);
    EXPECT_EQ(feedback.reference_time, 1);
    EXPECT_EQ(feedback.feedback_count, 9);
    ASSERT_EQ(feedback.packets.size(), 20u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(feedback.packets[i].received);
        EXPECT_EQ(feedback.packets[i].delta, 10 + i);
    }
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(feedback.packets[4 + i].received, i % 2 == 0) << i;
    }
    EXPECT_EQ(feedback.packets[6].delta, 1);
    EXPECT_TRUE(feedback.packets[18].received);
    EXPECT_EQ(feedback.packets[18].delta, -2);
    EXPECT_FALSE(feedback.packets[19].received);
    EXPECT_EQ(feedback.packets[19].sequence, 119);
}

TEST(TransportFeedback, WriterRefusesWhatTheFormatCannotHold) {
    std::vector<uint8_t> out;
    auto far = feedback_of(0, {{true, 40000}});
    EXPECT_EQ(write_rtcp(far, out).error().message,
              "transport feedback delta 40000 does not fit 16 bits");
    auto gap = feedback_of(0, {{true, 1}, {true, 1}});
    gap.packets[1].sequence = 5;
    EXPECT_EQ(write_rtcp(gap, out).error().message,
              "transport feedback packets do not follow on from the base sequence");
    EXPECT_TRUE(out.empty());
}

std::vector<uint8_t> packet_of(uint8_t first, uint8_t type, std::vector<uint8_t> body) {
    std::vector<uint8_t> bytes = {first, type, 0, static_cast<uint8_t>(body.size() / 4)};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

TEST(Rtcp, TruncatedAndInconsistentPacketsAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const std::vector<uint8_t> two_ssrcs = {0, 0, 0, 1, 0, 0, 0, 2};
    const auto with = [&](std::vector<uint8_t> more) {
        auto body = two_ssrcs;
        body.insert(body.end(), more.begin(), more.end());
        return body;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "RTCP packet is empty"},
        {"cut header", {0x80, 200}, "RTCP packet at byte 0 is cut inside its header"},
        {"version", {0x40, 200, 0, 0}, "RTCP packet at byte 0 has version 1, not 2"},
        {"length past end",
         {0x80, 201, 0, 2, 0, 0, 0, 1},
         "RTCP packet of type 201 says 12 bytes but 8 are left"},
        {"huge length",
         {0x80, 201, 0xFF, 0xFF, 0, 0, 0, 1},
         "RTCP packet of type 201 says 262144 bytes but 8 are left"},
        {"second packet cut",
         [] {
             auto b = packet_of(0x80, 201, {0, 0, 0, 1});
             b.insert(b.end(), {0x80, 201, 0, 1, 0, 0});
             return b;
         }(),
         "RTCP packet of type 201 says 8 bytes but 6 are left"},
        {"sender report too short", packet_of(0x81, 200, std::vector<uint8_t>(24, 0)),
         "RTCP sender report of 24 bytes is too short for 1 report blocks"},
        {"receiver report count", packet_of(0x9F, 201, std::vector<uint8_t>(28, 0)),
         "RTCP receiver report of 28 bytes is too short for 31 report blocks"},
        {"padding too big", packet_of(0xA0, 203, {0, 0, 0, 9}),
         "RTCP packet of type 203 has padding of 9 bytes in 4"},
        {"padding zero", packet_of(0xA0, 203, {0, 0, 0, 0}),
         "RTCP packet of type 203 has padding of 0 bytes in 4"},
        {"padding without body", packet_of(0xA0, 203, {}),
         "RTCP packet of type 203 has padding of 0 bytes in 0"},
        {"sdes count", packet_of(0x82, 202, {0, 0, 0, 1, 0, 0, 0, 0}),
         "RTCP SDES counts 2 chunks but holds 1"},
        {"sdes no end", packet_of(0x81, 202, {0, 0, 0, 1, 1, 2, 'a', 'b'}),
         "RTCP SDES chunk of 1 ends without its end item"},
        {"sdes item past end", packet_of(0x81, 202, {0, 0, 0, 1, 1, 9, 'a', 'b'}),
         "RTCP SDES item 1 runs past the packet"},
        {"feedback without ssrcs", packet_of(0x81, 205, {0, 0, 0, 1}),
         "RTCP feedback of type 205 is 4 bytes, shorter than its two SSRCs"},
        {"nack without entries", packet_of(0x81, 205, two_ssrcs),
         "RTCP NACK has 0 bytes of entries, not a multiple of 4"},
        {"fir half entry", packet_of(0x84, 206, with({0, 0, 0, 1})),
         "RTCP FIR has 4 bytes of entries, not a multiple of 8"},
        {"remb cut", packet_of(0x8F, 206, with({'R', 'E', 'M', 'B'})),
         "RTCP REMB ends before its bitrate"},
        {"remb ssrcs", packet_of(0x8F, 206, with({'R', 'E', 'M', 'B', 3, 0, 0, 1, 0, 0, 0, 1})),
         "RTCP REMB names 3 SSRCs but has room for 1"},
        {"remb overflow", packet_of(0x8F, 206, with({'R', 'E', 'M', 'B', 0, 0xFF, 0xFF, 0xFF})),
         "RTCP REMB bitrate does not fit 64 bits"},
        {"twcc start cut", packet_of(0x8F, 205, with({0, 1, 0, 2})),
         "transport feedback is shorter than its 8-byte start"},
        {"twcc chunks cut", packet_of(0x8F, 205, with({0, 1, 0, 20, 0, 0, 0, 0, 0x20, 0x05, 0, 0})),
         "transport feedback ends after 5 of its 20 packet statuses"},
        {"twcc deltas cut", packet_of(0x8F, 205, with({0, 1, 0, 3, 0, 0, 0, 0, 0x20, 0x03, 1, 2})),
         "transport feedback ends before the delta of packet 3"},
        {"twcc large delta cut",
         packet_of(0x8F, 205, with({0, 1, 0, 2, 0, 0, 0, 0, 0x40, 0x02, 1, 0})),
         "transport feedback ends before the delta of packet 2"},
        {"twcc reserved status",
         packet_of(0x8F, 205, with({0, 1, 0, 1, 0, 0, 0, 0, 0x60, 0x01, 0, 0})),
         "transport feedback gives packet 1 the reserved status"},
        {"twcc trailing",
         packet_of(0x8F, 205, with({0, 1, 0, 1, 0, 0, 0, 0, 0x20, 0x01, 5, 0, 0, 0, 0, 0})),
         "transport feedback has 5 bytes after its last delta"},
    };
    for (const Case& c : cases) {
        const auto packets = read_rtcp_compound(c.bytes);
        ASSERT_FALSE(packets.has_value()) << c.name;
        EXPECT_EQ(packets.error().message, c.error) << c.name;
    }
}

TEST(Rtcp, UnknownFeedbackAndPaddedPacketsAreKept) {
    std::vector<uint8_t> bytes = packet_of(0x83, 205, {0, 0, 0, 1, 0, 0, 0, 2, 9, 9, 9, 9});
    const auto padded = packet_of(0xA0, 203, {0, 0, 0, 7, 0, 0, 0, 4});
    bytes.insert(bytes.end(), padded.begin(), padded.end());
    const auto packets = read_rtcp_compound(bytes);
    ASSERT_TRUE(packets.has_value()) << packets.error().message;
    ASSERT_EQ(packets->size(), 2u);
    EXPECT_EQ(std::get<OtherRtcp>((*packets)[0]).count, 3);
    EXPECT_EQ(std::get<OtherRtcp>((*packets)[1]).body, (std::vector<uint8_t>{0, 0, 0, 7}));
}

}  // namespace
}  // namespace rtcp_test
}  // namespace tandra::webrtc
