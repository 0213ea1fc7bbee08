#include "output/flv/vod_safe_raw_writer.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include "test_program.h"

namespace tandra::output::flv {
namespace {

TEST(VodSafeRawWriter, ASlotListThatIsNotTheThreeTracksOnceEachIsRefused) {
    const auto& program = stream::test::test_program(true);
    auto streams = stream::test::copy_streams(program);
    auto more = stream::test::copy_streams(program);
    streams.push_back(std::move(more[1]));
    auto twice =
        make_vod_safe_raw_writer({VodSafeSlot{0, 0}, VodSafeSlot{1, 2}, VodSafeSlot{1, 2}});
    EXPECT_EQ(twice->preamble(streams).error(), AVERROR_INVALIDDATA);
    auto two = make_vod_safe_raw_writer({VodSafeSlot{0, 0}, VodSafeSlot{1, 2}});
    EXPECT_EQ(two->preamble(streams).error(), AVERROR_INVALIDDATA);
    auto good = make_vod_safe_raw_writer({VodSafeSlot{0, 0}, VodSafeSlot{1, 2}, VodSafeSlot{2, 3}});
    ASSERT_TRUE(good->preamble(streams).has_value());
    AVPacket* packet = av_packet_clone(program.packets[0].packet.get());
    EXPECT_EQ(good->packet_bytes(*packet, 3, 1, 30).error(), AVERROR_INVALIDDATA);
    EXPECT_EQ(packet->buf, nullptr);
    av_packet_free(&packet);
}

TEST(VodSafeSlots, VideoMainSoundAndTheVodTrackWhereverTheyStand) {
    const auto slots = vod_safe_slots({{3, 99}, {0, 0}, {2, 1}}, 99);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].track, 2);
    EXPECT_EQ(slots[0].kind, 3);
    EXPECT_EQ(slots[1].track, 0);
    EXPECT_EQ(slots[2].track, 1);
    EXPECT_EQ(slots[2].kind, 2);
    const auto extra = vod_safe_slots({{0, 0}, {2, 1}, {3, 99}, {2, 2}}, 99);
    EXPECT_EQ(extra[3].track, 3);
}

TEST(VodSafeRawWriter, NoPacketBeforeThePreamble) {
    const auto& program = stream::test::test_program(true);
    auto writer =
        make_vod_safe_raw_writer({VodSafeSlot{0, 0}, VodSafeSlot{1, 2}, VodSafeSlot{2, 3}});
    AVPacket* packet = av_packet_clone(program.packets[0].packet.get());
    EXPECT_EQ(writer->packet_bytes(*packet, 0, 1, 30).error(), AVERROR_INVALIDDATA);
    av_packet_free(&packet);
    EXPECT_TRUE(writer->end_bytes(INT64_MAX).empty());
}

}  // namespace
}  // namespace tandra::output::flv
