#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "webrtc/rtp/h264_depacketizer.h"
#include "webrtc/rtp/h264_packetizer.h"

namespace tandra::webrtc {
namespace h264_test {
namespace {

std::vector<uint8_t> nal(uint8_t header, size_t size) {
    std::vector<uint8_t> bytes(size);
    bytes[0] = header;
    for (size_t i = 1; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);  // never a start code, never ends in zero
        if (bytes[i] == 0) {
            bytes[i] = 1;
        }
    }
    return bytes;
}

const auto sps = nal(0x67, 20);
const auto pps = nal(0x68, 6);
const auto idr = [] { return nal(0x65, 4000); };

TEST(H264, SplitsAnnexBWithEitherStartCode) {
    std::vector<uint8_t> stream = {0, 0, 0, 1};
    stream.insert(stream.end(), sps.begin(), sps.end());
    stream.insert(stream.end(), {0, 0, 1});
    stream.insert(stream.end(), pps.begin(), pps.end());
    stream.insert(stream.end(), {0, 0, 0, 0, 1});  // a trailing zero before the start code
    const auto slice = nal(0x41, 30);
    stream.insert(stream.end(), slice.begin(), slice.end());
    const auto nals = split_annex_b(stream);
    ASSERT_EQ(nals.size(), 3u);
    EXPECT_TRUE(std::equal(nals[0].begin(), nals[0].end(), sps.begin(), sps.end()));
    EXPECT_TRUE(std::equal(nals[1].begin(), nals[1].end(), pps.begin(), pps.end()));
    EXPECT_TRUE(std::equal(nals[2].begin(), nals[2].end(), slice.begin(), slice.end()));
    EXPECT_TRUE(split_annex_b(std::vector<uint8_t>{1, 2, 3}).empty());
}

TEST(H264, KeyframeGoesAsStapAThenFuA) {
    const std::vector<std::vector<uint8_t>> nals = {sps, pps, idr()};
    const auto payloads = packetize_h264(join_annex_b(nals), 1200);
    ASSERT_TRUE(payloads.has_value()) << payloads.error().message;
    ASSERT_EQ(payloads->size(), 5u);     // STAP-A, then 3999 bytes in 1198-byte fragments
    EXPECT_EQ((*payloads)[0][0], 0x78);  // NRI 3 from the parameter sets, type 24
    EXPECT_EQ((*payloads)[0].size(), 1 + 2 + sps.size() + 2 + pps.size());
    EXPECT_EQ((*payloads)[1][0], 0x7C);  // FU indicator: NRI 3, type 28
    EXPECT_EQ((*payloads)[1][1], 0x85);  // start, type 5
    EXPECT_EQ((*payloads)[2][1], 0x05);
    EXPECT_EQ((*payloads)[4][1], 0x45);  // end
    const auto back = depacketize_h264(*payloads);
    ASSERT_TRUE(back.has_value()) << back.error().message;
    EXPECT_EQ(*back, nals);
}

// At the edge of the room in a packet: a NAL unit that fills it goes alone; one byte more
// splits, and fragments fill the packet but the last.
TEST(H264, FuASizesAtTheEdges) {
    struct Case {
        size_t max_payload;
        size_t nal_size;
        std::vector<size_t> payload_sizes;
    };
    const std::vector<Case> cases = {
        {1200, 1200, {1200}},
        {1200, 1201, {1200, 4}},  // 1200 bytes after the NAL header: 1198, then 2
        {1200, 1199 + 1198, {1200, 1200}},
        {1200, 1199 + 1198 + 1, {1200, 1200, 3}},
        {3, 3, {3}},
        {3, 4, {3, 3, 3}},  // one byte a fragment
        {100, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max_payload << " " << c.nal_size);
        const std::vector<std::vector<uint8_t>> nals = {nal(0x41, c.nal_size)};
        const auto payloads = packetize_h264(join_annex_b(nals), c.max_payload);
        ASSERT_TRUE(payloads.has_value()) << payloads.error().message;
        std::vector<size_t> sizes;
        for (const auto& payload : *payloads) {
            sizes.push_back(payload.size());
            EXPECT_LE(payload.size(), c.max_payload);
        }
        EXPECT_EQ(sizes, c.payload_sizes);
        const auto back = depacketize_h264(*payloads);
        ASSERT_TRUE(back.has_value()) << back.error().message;
        EXPECT_EQ(*back, nals);
    }
}

TEST(H264, ParameterSetsThatDoNotFitTogetherGoAlone) {
    const std::vector<std::vector<uint8_t>> nals = {sps, pps};
    // The STAP-A would need 1 + 22 + 8 = 31 bytes.
    const auto together = packetize_h264(join_annex_b(nals), 31);
    ASSERT_TRUE(together.has_value());
    EXPECT_EQ(together->size(), 1u);
    const auto apart = packetize_h264(join_annex_b(nals), 30);
    ASSERT_TRUE(apart.has_value());
    ASSERT_EQ(apart->size(), 2u);
    EXPECT_EQ((*apart)[0], sps);
    EXPECT_EQ(depacketize_h264(*apart).value(), nals);
}

TEST(H264, RefusesWhatCannotBePacketized) {
    EXPECT_EQ(
        packetize_h264(join_annex_b(std::vector<std::vector<uint8_t>>{sps}), 2).error().message,
        "an RTP payload of 2 bytes cannot carry H.264");
    EXPECT_EQ(packetize_h264(std::vector<uint8_t>{0, 0, 1}, 1200).error().message,
              "the H.264 access unit holds no NAL unit");
}

TEST(H264, InconsistentPayloadsAreRefused) {
    struct Case {
        std::vector<std::vector<uint8_t>> payloads;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{{}}, "H.264 RTP payload is empty"},
        {{{0x78}}, "H.264 STAP-A holds no NAL unit"},
        {{{0x78, 0}}, "H.264 STAP-A has a cut or empty NAL unit size"},
        {{{0x78, 0, 5, 1, 2}}, "H.264 STAP-A NAL unit of 5 bytes runs past the payload"},
        {{{0x7C, 0x85}}, "H.264 FU-A is shorter than 3 bytes"},
        {{{0x7C, 0x05, 1}}, "H.264 FU-A continues a NAL unit that never started"},
        {{{0x7C, 0x85, 1}, {0x7C, 0x85, 1}}, "H.264 FU-A starts again before its last fragment"},
        {{{0x7C, 0x85, 1}}, "H.264 FU-A fragments end without their last fragment"},
        {{{0x7C, 0x85, 1}, {0x41, 1}}, "H.264 FU-A fragments end without their last fragment"},
        {{{0x7D, 1, 2}}, "H.264 RTP payload of type 29 is not of packetization mode 1"},
    };
    for (const Case& c : cases) {
        const auto nals = depacketize_h264(c.payloads);
        ASSERT_FALSE(nals.has_value()) << c.error;
        EXPECT_EQ(nals.error().message, c.error);
    }
}

}  // namespace
}  // namespace h264_test
}  // namespace tandra::webrtc
