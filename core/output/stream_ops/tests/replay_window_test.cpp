#include "output/stream_ops/replay_window.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <vector>

namespace tandra::output {
namespace {

PacketPtr packet_of(int64_t pts, int64_t duration, bool key) {
    PacketPtr packet(av_packet_alloc());
    av_new_packet(packet.get(), 16);
    packet->pts = pts;
    packet->duration = duration;
    packet->flags = key ? AV_PKT_FLAG_KEY : 0;
    return packet;
}

ReplayBuffer video_and_sound() {
    std::vector<ReplayStream> streams;
    streams.push_back(ReplayStream{true, CodecParametersPtr(avcodec_parameters_alloc()), 1, 1000});
    streams.push_back(ReplayStream{false, CodecParametersPtr(avcodec_parameters_alloc()), 1, 1000});
    return ReplayBuffer(std::move(streams), 30, 0, 2.0);
}

TEST(ReplayWindow, VideoFromThePositionOnAndSoundThatOverlapsTheWindow) {
    ReplayBuffer buffer = video_and_sound();
    buffer.push(packet_of(0, 100, true), 0, 1, 1000);      // 0: video
    buffer.push(packet_of(0, 1000, false), 1, 1, 1000);    // 1: sound 0 to 1 s
    buffer.push(packet_of(1000, 100, true), 0, 1, 1000);   // 2: video
    buffer.push(packet_of(900, 200, false), 1, 1, 1000);   // 3: sound 0.9 to 1.1 s
    buffer.push(packet_of(1100, 100, false), 0, 1, 1000);  // 4: video
    buffer.push(packet_of(1200, 100, false), 1, 1, 1000);  // 5: sound from 1.2 s
    auto taken = replay_packets_in_window(buffer, 1.0, 1.2, 2);
    ASSERT_TRUE(taken) << taken.error();
    ASSERT_EQ(taken->size(), 3u);
    EXPECT_EQ((*taken)[0].packet->pts, 1000);
    EXPECT_TRUE((*taken)[0].keyframe);
    EXPECT_EQ((*taken)[1].packet->pts, 900);
    EXPECT_FALSE((*taken)[1].video);
    EXPECT_EQ((*taken)[2].packet->pts, 1100);
    // New references to the same payload.
    EXPECT_EQ((*taken)[0].packet->data, buffer.packets()[2].packet->data);
    EXPECT_EQ((*taken)[1].stream_index, 1u);
    EXPECT_EQ((*taken)[1].time_base_den, 1000);
}

TEST(ReplayWindow, SoundEndingWithinATolerantInstantOfTheStartIsLeftOut) {
    ReplayBuffer buffer = video_and_sound();
    buffer.push(packet_of(0, 100, true), 0, 1, 1000);
    buffer.push(packet_of(0, 1000, false), 1, 1, 1000);  // ends at 1 s
    auto at_start = replay_packets_in_window(buffer, 1.0 - 1e-9, 5.0, 0);
    ASSERT_TRUE(at_start);
    EXPECT_EQ(at_start->size(), 1u);  // the video alone
    auto just_after = replay_packets_in_window(buffer, 1.0 - 2e-9, 5.0, 0);
    ASSERT_TRUE(just_after);
    EXPECT_EQ(just_after->size(), 2u);
    // Sound starting within 1e-9 s of the window's end is left out too.
    auto before_end = replay_packets_in_window(buffer, 0.5, 1e-9, 0);
    ASSERT_TRUE(before_end);
    EXPECT_EQ(before_end->size(), 1u);
}

TEST(ReplayWindow, AnEmptyBufferGivesNothing) {
    auto taken = replay_packets_in_window(video_and_sound(), 0, 10, 0);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->empty());
}

}  // namespace
}  // namespace tandra::output
