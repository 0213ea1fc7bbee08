#include "output/replay/replay_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/synthetic_packets.h"

namespace tandra::output {
namespace {

using namespace replay_test;

ReplayBuffer buffer_of(uint32_t seconds, uint64_t budget = 0, double interval = 2.0) {
    return ReplayBuffer(video_and_sound(), seconds, budget, interval);
}

// Frames 0.. at 30 a second with a keyframe every `group` frames.
void push_frames(ReplayBuffer& buffer, int64_t from, int64_t to, int64_t group, int size = 100) {
    for (int64_t frame = from; frame < to; ++frame) {
        push_video(buffer, frame, frame % group == 0, size);
    }
}

TEST(ReplayBuffer, TheWantedLengthAndTheIntervalAreKeptWithinTheirBounds) {
    EXPECT_EQ(buffer_of(0).seconds(), 1u);
    EXPECT_EQ(buffer_of(301).seconds(), 300u);
    EXPECT_EQ(buffer_of(300).seconds(), 300u);
    EXPECT_EQ(buffer_of(30, 5).byte_budget(), 5u);
    for (double interval : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(buffer_of(30, 0, interval).keyframe_interval(), 1.0) << interval;
    }
    EXPECT_EQ(buffer_of(30, 0, 2.5).keyframe_interval(), 2.5);
    const ReplayBuffer fresh = buffer_of(30);
    EXPECT_TRUE(fresh.packets().empty());
    EXPECT_EQ(fresh.bytes_held(), 0u);
    EXPECT_EQ(fresh.latest_end(), 0.0);
}

TEST(ReplayBuffer, VideoBeforeTheFirstKeyframeIsDroppedAndSoundIsKeptUntrimmed) {
    ReplayBuffer buffer = buffer_of(1, 0, 1.0);
    push_video(buffer, 0, false);
    push_sound(buffer, 0);
    push_video(buffer, 1, false);
    for (int64_t block = 1; block < 400; ++block) {
        push_sound(buffer, block * 1024);  // over eight seconds of sound, no trim
    }
    EXPECT_EQ(count_video(buffer), 0u);
    EXPECT_EQ(buffer.packets().size(), 400u);
    EXPECT_EQ(buffer.bytes_held(), 4000u);
    EXPECT_EQ(buffer.latest_end(), 0.0);  // sound never moves it
    push_video(buffer, 300, true);
    EXPECT_EQ(count_video(buffer), 1u);
    EXPECT_EQ(buffer.keyframe_times().size(), 1u);
}

TEST(ReplayBuffer, ThirtySecondsWithTwoSecondGroupsHoldBetweenThirtyAndThirtyTwo) {
    ReplayBuffer buffer = buffer_of(30);
    for (int64_t frame = 0; frame < 30 * 100; ++frame) {
        push_video(buffer, frame, frame % 60 == 0);
        const double end = static_cast<double>(frame + 1) / 30;
        if (end > 30.0) {
            const double held = buffer.latest_end() - buffer.keyframe_times().front();
            ASSERT_GE(held, 30.0 - 1e-6) << "frame " << frame;
            ASSERT_LE(held, 32.0 + 1e-6) << "frame " << frame;
            // The start is the newest keyframe at least 30 s before the end.
            ASSERT_LT(buffer.latest_end() - buffer.keyframe_times()[1], 30.0 - 1e-6);
        }
    }
    EXPECT_EQ(buffer.keyframe_times().size(), 15u);  // 70 s to 98 s
    EXPECT_EQ(buffer.keyframe_times().front(), buffer.packets().front().start);
}

TEST(ReplayBuffer, OneKeyframeGrowsPastTheBudgetUntilTheSecondComes) {
    ReplayBuffer buffer = buffer_of(2, 500, 1.0);
    push_frames(buffer, 0, 20, 30);
    EXPECT_EQ(buffer.bytes_held(), 2000u);  // over the budget with a single keyframe
    EXPECT_EQ(count_video(buffer), 20u);
    push_frames(buffer, 20, 31, 30);  // the second keyframe at frame 30
    EXPECT_EQ(buffer.keyframe_times().size(), 1u);
    EXPECT_EQ(buffer.keyframe_times().front(), 1.0);
    EXPECT_EQ(count_video(buffer), 1u);
}

TEST(ReplayBuffer, OneKeyframeOutrunByTheWindowEmptiesTheBufferUntilTheNextKeyframe) {
    ReplayBuffer buffer = buffer_of(2, 0, 1.0);  // window 3 s
    push_frames(buffer, 0, 90, 1000);            // one keyframe, 3 s of video
    EXPECT_EQ(count_video(buffer), 90u);
    push_video(buffer, 90, false);  // ends at 3.033 s: past the window
    EXPECT_TRUE(buffer.packets().empty());
    EXPECT_EQ(buffer.bytes_held(), 0u);
    EXPECT_TRUE(buffer.keyframe_times().empty());
    push_video(buffer, 91, false);
    EXPECT_TRUE(buffer.packets().empty());
    push_video(buffer, 92, true);
    EXPECT_EQ(count_video(buffer), 1u);
}

TEST(ReplayBuffer, AKeyframeEarlierThanTheNewestStartsTheBufferAgain) {
    ReplayBuffer buffer = buffer_of(30);
    push_frames(buffer, 300, 400, 60);
    push_sound(buffer, 48000 * 13);
    push_video(buffer, 30, true);  // 1 s, long before 10 s
    ASSERT_EQ(buffer.packets().size(), 1u);
    EXPECT_EQ(buffer.keyframe_times().front(), 1.0);
    EXPECT_DOUBLE_EQ(buffer.latest_end(), 31.0 / 30);
    EXPECT_EQ(buffer.bytes_held(), 100u);
    // Within 1e-9 s of the newest keyframe is not earlier.
    ReplayBuffer close_by = buffer_of(30);
    push_video(close_by, 60, true);
    close_by.push(packet_of(60, 1, 100, true), video_stream, 1, 30);
    EXPECT_EQ(close_by.packets().size(), 2u);
}

TEST(ReplayBuffer, AGapLongerThanTheWindowEmptiesTheBufferOrRestartsAtAKeyframe) {
    {
        ReplayBuffer buffer = buffer_of(2, 0, 1.0);
        push_frames(buffer, 0, 60, 30);
        push_video(buffer, 600, false);  // 20 s later, not a keyframe
        EXPECT_TRUE(buffer.packets().empty());
        push_video(buffer, 601, false);
        EXPECT_TRUE(buffer.packets().empty());
    }
    {
        ReplayBuffer buffer = buffer_of(2, 0, 1.0);
        push_frames(buffer, 0, 60, 30);
        push_sound(buffer, 48000);
        push_video(buffer, 600, true);
        ASSERT_EQ(buffer.packets().size(), 1u);
        EXPECT_TRUE(buffer.packets().front().keyframe);
        EXPECT_EQ(buffer.keyframe_times().size(), 1u);
        EXPECT_EQ(buffer.bytes_held(), 100u);
    }
}

TEST(ReplayBuffer, ABudgetSmallerThanOneGroupKeepsOnlyTheNewestGroup) {
    ReplayBuffer buffer = buffer_of(30, 1000);
    push_frames(buffer, 0, 30 * 10 + 1, 30);  // keyframes every second
    EXPECT_EQ(buffer.keyframe_times().size(), 1u);
    EXPECT_EQ(buffer.keyframe_times().front(), 10.0);
    push_frames(buffer, 301, 330, 30);
    EXPECT_EQ(count_video(buffer), 30u);  // the newest group, over the budget alone
    EXPECT_EQ(buffer.bytes_held(), 3000u);
}

TEST(ReplayBuffer, TheBudgetMovesTheStartOneGroupAtATime) {
    ReplayBuffer buffer = buffer_of(30, 10000);
    push_frames(buffer, 0, 30 * 20, 30);  // 20 groups of 3000 bytes
    EXPECT_LE(buffer.bytes_held(), 10000u);
    EXPECT_GE(buffer.bytes_held(), 9000u - 3000u);
    EXPECT_EQ(buffer.keyframe_times().front(), buffer.packets().front().start);
}

TEST(ReplayBuffer, SoundPastTheBudgetMovesTheStartToALaterKeyframe) {
    ReplayBuffer buffer = buffer_of(30, 10000);
    push_frames(buffer, 0, 61, 30);  // keyframes at 0, 1 and 2 s: 6100 bytes
    ASSERT_EQ(buffer.keyframe_times().size(), 3u);
    push_sound(buffer, 0, 5000);  // 11100 bytes
    EXPECT_LE(buffer.bytes_held(), 10000u);
    EXPECT_EQ(buffer.keyframe_times().front(), 1.0);
    EXPECT_EQ(buffer.latest_end(), 61.0 / 30);  // sound doesn't move it
    // With one keyframe held sound grows the buffer as video does.
    ReplayBuffer single = buffer_of(30, 100);
    push_video(single, 0, true);
    push_sound(single, 0, 5000);
    EXPECT_EQ(single.bytes_held(), 5100u);
}

TEST(ReplayBuffer, SoundEndingExactlyAtTheCutGoesAndSoundOverlappingItStays) {
    // seconds 1, interval 1: the cut moves to the keyframe at 1 s.
    ReplayBuffer buffer(video_and_sound(), 1, 0, 1.0);
    push_video(buffer, 0, true);
    push_sound(buffer, 48000 - 1024);  // ends exactly at 1 s
    push_sound(buffer, 48000 - 512);   // overlaps 1 s
    push_sound(buffer, 48000 + 100);
    push_frames(buffer, 1, 30, 30);
    push_frames(buffer, 30, 60, 30);  // the keyframe at 1 s and a second after it
    ASSERT_EQ(buffer.keyframe_times().size(), 1u);
    EXPECT_EQ(buffer.keyframe_times().front(), 1.0);
    std::vector<double> sound_starts;
    for (const ReplayPacket& held : buffer.packets()) {
        if (!held.video) {
            sound_starts.push_back(held.start);
        }
    }
    ASSERT_EQ(sound_starts.size(), 2u);
    EXPECT_DOUBLE_EQ(sound_starts[0], (48000.0 - 512) / 48000);
    EXPECT_DOUBLE_EQ(sound_starts[1], (48000.0 + 100) / 48000);
    uint64_t bytes = 0;
    for (const ReplayPacket& held : buffer.packets()) {
        bytes += static_cast<uint64_t>(held.packet->size);
    }
    EXPECT_EQ(buffer.bytes_held(), bytes);
}

TEST(ReplayBuffer, UnsetTimesFallBackToTheDecodeTimeThenToTheLatestEnd) {
    ReplayBuffer buffer = buffer_of(30);
    push_video(buffer, 30, true);
    PacketPtr by_dts = packet_of(0, 1, 10);
    by_dts->pts = AV_NOPTS_VALUE;
    by_dts->dts = 31;
    buffer.push(std::move(by_dts), video_stream, 1, 30);
    PacketPtr unset = packet_of(0, 1024, 10);
    unset->pts = AV_NOPTS_VALUE;
    unset->dts = AV_NOPTS_VALUE;
    buffer.push(std::move(unset), sound_stream, 1, 48000);
    ASSERT_EQ(buffer.packets().size(), 3u);
    EXPECT_DOUBLE_EQ(buffer.packets()[1].start, 31.0 / 30);
    EXPECT_DOUBLE_EQ(buffer.packets()[2].start, 32.0 / 30);  // the latest end
}

TEST(ReplayBuffer, OddTimeBasesAndDurationsAreTakenAsTheyCome) {
    ReplayBuffer buffer = buffer_of(30);
    buffer.push(packet_of(5, -3, 10, true), video_stream, 2, 0);  // denominator counts as 1
    ASSERT_EQ(buffer.packets().size(), 1u);
    const ReplayPacket& held = buffer.packets().front();
    EXPECT_EQ(held.start, 10.0);
    EXPECT_EQ(held.end, 10.0);  // a negative duration counts as 0
    EXPECT_EQ(held.time_base_den, 0);
    // A stream index past the list counts as sound.
    buffer.push(packet_of(330, 1, 10, true), 7, 1, 30);
    EXPECT_FALSE(buffer.packets().back().video);
    EXPECT_FALSE(buffer.packets().back().keyframe);
}

TEST(ReplayBuffer, ACopyOwnsItsPayloadsAndCodecParameters) {
    ReplayBuffer buffer = buffer_of(30, 123);
    push_frames(buffer, 0, 10, 30);
    push_sound(buffer, 0);
    auto shared = buffer.copy(false);
    ASSERT_TRUE(shared) << shared.error();
    EXPECT_EQ(shared->packets()[0].packet->data, buffer.packets()[0].packet->data);
    ASSERT_TRUE(shared->own_payloads());
    EXPECT_NE(shared->packets()[0].packet->data, buffer.packets()[0].packet->data);
    auto copied = buffer.copy(true);
    ASSERT_TRUE(copied) << copied.error();
    ASSERT_EQ(copied->packets().size(), buffer.packets().size());
    for (size_t i = 0; i < buffer.packets().size(); ++i) {
        const ReplayPacket& a = buffer.packets()[i];
        const ReplayPacket& b = copied->packets()[i];
        EXPECT_NE(a.packet->data, b.packet->data);
        EXPECT_EQ(a.packet->size, b.packet->size);
        EXPECT_EQ(a.start, b.start);
        EXPECT_EQ(a.keyframe, b.keyframe);
        EXPECT_EQ(a.stream_index, b.stream_index);
    }
    ASSERT_EQ(copied->streams().size(), 2u);
    EXPECT_NE(copied->streams()[0].parameters.get(), buffer.streams()[0].parameters.get());
    EXPECT_EQ(copied->keyframe_times(), buffer.keyframe_times());
    EXPECT_EQ(copied->bytes_held(), buffer.bytes_held());
    EXPECT_EQ(copied->byte_budget(), 123u);
    EXPECT_EQ(copied->latest_end(), buffer.latest_end());
}

}  // namespace
}  // namespace tandra::output
