#include "output/picture_encode/pts_map.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

namespace tandra::output {
namespace {

AVPacket packet_at(int64_t pts, int64_t dts) {
    AVPacket packet{};
    packet.pts = pts;
    packet.dts = dts;
    return packet;
}

TEST(PtsMap, NumbersPicturesInOrderAndRefusesOneNotAfterTheLast) {
    PtsMap map;
    EXPECT_EQ(map.record(10), 0);
    EXPECT_EQ(map.record(12), 1);
    EXPECT_FALSE(map.record(12));
    EXPECT_FALSE(map.record(11));
    EXPECT_EQ(map.record(13), 2);
    EXPECT_EQ(map.picture_of(1), 12);
}

TEST(PtsMap, PacketsMapBackToPictureIndicesAndOldEntriesGo) {
    PtsMap map;
    for (uint64_t index : {100u, 102u, 103u, 107u}) map.record(index);
    AVPacket packet = packet_at(2, 1);
    restamp_packet(map, packet);
    EXPECT_EQ(packet.pts, 103);
    EXPECT_EQ(packet.dts, 102);
    EXPECT_EQ(map.base, 1);  // the entry before the decoding time is forgotten
    EXPECT_EQ(map.ring.front(), 102);

    AVPacket unset = packet_at(AV_NOPTS_VALUE, AV_NOPTS_VALUE);
    restamp_packet(map, unset);
    EXPECT_EQ(unset.pts, AV_NOPTS_VALUE);
    EXPECT_EQ(unset.dts, AV_NOPTS_VALUE);
}

TEST(PtsMap, TimesOutsideTheRingAreExtrapolatedByTheStep) {
    PtsMap rung;
    rung.step = 2;
    for (uint64_t i = 0; i < 1100; ++i) rung.record(i * 2);
    EXPECT_EQ(rung.ring.size(), pts_map_capacity);
    EXPECT_EQ(rung.base, 1100 - 1024);
    EXPECT_EQ(rung.picture_of(0), 0);      // older than the ring
    EXPECT_EQ(rung.picture_of(1099), 2198);
    EXPECT_EQ(rung.picture_of(1101), 2202);  // newer than the ring
}

TEST(PtsMap, AnEmptyMapLeavesTimesAlone) {
    PtsMap map;
    AVPacket packet = packet_at(5, 4);
    restamp_packet(map, packet);
    EXPECT_EQ(packet.pts, 5);
    EXPECT_EQ(packet.dts, 4);
}

TEST(PtsMap, HugeIndicesSaturateInsteadOfWrapping) {
    PtsMap map;
    map.step = 1000;
    map.record(UINT64_MAX);
    EXPECT_EQ(map.ring.back(), INT64_MAX);
    EXPECT_EQ(map.picture_of(INT64_MAX), INT64_MAX);
}

}  // namespace
}  // namespace tandra::output
