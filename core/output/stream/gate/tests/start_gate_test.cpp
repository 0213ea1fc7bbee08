#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "output/stream/gate/start_gate.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

namespace tandra::output::stream {
namespace {

struct Free {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TimeBase {
    int32_t num = 1;
    int32_t den = 1000;
};
struct TestPacket {
    std::unique_ptr<AVPacket, Free> packet;
    uint64_t slot = 0;
    TimeBase time_base;
};

TestPacket make(uint64_t slot, int64_t pts_ms, std::vector<uint8_t> data = {1, 2, 3, 4},
                bool key = false) {
    TestPacket p;
    p.packet.reset(av_packet_alloc());
    if (!data.empty()) {
        EXPECT_EQ(av_new_packet(p.packet.get(), static_cast<int>(data.size())), 0);
        std::copy(data.begin(), data.end(), p.packet->data);
    }
    p.packet->pts = pts_ms;
    p.packet->dts = pts_ms;
    if (key)
        p.packet->flags |= AV_PKT_FLAG_KEY;
    p.slot = slot;
    return p;
}

const std::vector<uint8_t> annex_b_idr = {0,    0,    0, 1, 0x67, 0x42, 0,    0,   1,
                                          0x68, 0xce, 0, 0, 1,    0x65, 0x88, 0x84};
const std::vector<uint8_t> annex_b_sei_only = {0, 0, 0, 1, 0x06, 0x05, 0x10, 0x80};
const std::vector<uint8_t> prefixed_idr = {0, 0, 0, 2, 0x67, 0x42, 0, 0, 0, 3, 0x65, 0x88, 0x84};

int64_t pts(const TestPacket& p) {
    return p.packet->pts;
}

TEST(StartGate, VideoIsDroppedUntilAnIdrAndAKeyFlaggedRecoveryPointDoesNotOpenIt) {
    StartGate<TestPacket> gate;
    std::vector<TestPacket> out;
    std::vector<uint64_t> dropped;
    gate.gate_packet(make(0, 0, annex_b_idr, false), out, dropped);  // IDR bytes, no key flag
    gate.gate_packet(make(0, 33, annex_b_sei_only, true), out, dropped);
    EXPECT_FALSE(gate.started());
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(dropped, (std::vector<uint64_t>{0, 0}));
    gate.gate_packet(make(0, 66, annex_b_idr, true), out, dropped);
    EXPECT_TRUE(gate.started());
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(pts(out[0]), 66);
    gate.gate_packet(make(0, 99, {0, 0, 1, 0x41, 1}), out, dropped);  // a P picture now passes
    EXPECT_EQ(out.size(), 2U);
}

TEST(StartGate, HeldAudioKeepsFiveSecondsAndOnlyWhatIsNotOlderThanThePicture) {
    StartGate<TestPacket> gate;
    std::vector<TestPacket> out;
    std::vector<uint64_t> dropped;
    // 7 s of audio before the first IDR, one packet every 500 ms.
    for (int64_t t = 0; t <= 7000; t += 500) {
        gate.gate_packet(make(1, t), out, dropped);
    }
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(gate.held(), 11U);  // 2000 .. 7000: within 5 s of the newest
    EXPECT_EQ(dropped.size(), 4U);
    dropped.clear();
    gate.gate_packet(make(0, 6000, annex_b_idr, true), out, dropped);
    ASSERT_EQ(out.size(), 4U);  // the picture, then 6000 (equal time passes), 6500, 7000
    EXPECT_EQ(out[0].slot, 0U);
    EXPECT_EQ(pts(out[1]), 6000);
    EXPECT_EQ(pts(out[2]), 6500);
    EXPECT_EQ(pts(out[3]), 7000);
    EXPECT_EQ(dropped, (std::vector<uint64_t>(8, 1)));
    EXPECT_EQ(gate.held(), 0U);
    out.clear();
    dropped.clear();
    gate.gate_packet(make(1, 5999), out, dropped);  // older than the first picture
    gate.gate_packet(make(1, 7500), out, dropped);
    EXPECT_EQ(dropped, (std::vector<uint64_t>{1}));
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(pts(out[0]), 7500);
}

TEST(StartGate, LengthPrefixedIdrIsRecognisedAndBadLengthsAreNot) {
    EXPECT_TRUE(holds_idr_nal(prefixed_idr.data(), prefixed_idr.size()));
    const std::vector<uint8_t> zero_length = {0, 0, 0, 0, 0x65, 0x88, 0x84};
    EXPECT_FALSE(holds_idr_nal(zero_length.data(), zero_length.size()));
    const std::vector<uint8_t> too_long = {0, 0, 0, 9, 0x65, 0x88, 0x84};
    EXPECT_FALSE(holds_idr_nal(too_long.data(), too_long.size()));
    const std::vector<uint8_t> three = {0, 0, 1};
    EXPECT_FALSE(holds_idr_nal(three.data(), three.size()));
    StartGate<TestPacket> gate;
    std::vector<TestPacket> out;
    std::vector<uint64_t> dropped;
    gate.gate_packet(make(0, 0, {0x65, 0x88, 0x84}, true), out, dropped);  // 3 bytes never
    EXPECT_FALSE(gate.started());
    gate.gate_packet(make(0, 0, prefixed_idr, true), out, dropped);
    EXPECT_TRUE(gate.started());
}

TEST(StartGate, PacketTimesUseThePresentationThenDecodingTime) {
    TestPacket p = make(1, 1500);
    EXPECT_DOUBLE_EQ(gate_packet_seconds(p.packet.get(), 1, 1000), 1.5);
    p.packet->pts = AV_NOPTS_VALUE;
    p.packet->dts = 3000;
    EXPECT_DOUBLE_EQ(gate_packet_seconds(p.packet.get(), 1, 1000), 3.0);
    p.packet->dts = AV_NOPTS_VALUE;
    EXPECT_DOUBLE_EQ(gate_packet_seconds(p.packet.get(), 1, 1000), 0.0);
    p.packet->pts = 7;
    EXPECT_DOUBLE_EQ(gate_packet_seconds(p.packet.get(), 2, 1), 14.0);  // den 1: whole seconds
    EXPECT_DOUBLE_EQ(gate_packet_seconds(p.packet.get(), 2, 0), 14.0);  // den 0 counts as 1
}

TEST(StartGate, EmptyingFreesTheHeldSoundAndClosesTheGate) {
    StartGate<TestPacket> gate;
    std::vector<TestPacket> out;
    std::vector<uint64_t> dropped;
    gate.gate_packet(make(0, 0, annex_b_idr, true), out, dropped);
    gate.empty();
    EXPECT_FALSE(gate.started());
    gate.gate_packet(make(1, 100), out, dropped);
    EXPECT_EQ(gate.held(), 1U);
    gate.empty();
    EXPECT_EQ(gate.held(), 0U);
    gate.gate_packet(make(0, 200, {0, 0, 1, 0x41, 1}, true), out, dropped);
    EXPECT_EQ(dropped.back(), 0U);
}

}  // namespace
}  // namespace tandra::output::stream
