// The pause splice on packets of the test's own: video at 30 pictures a second (slot 0), sound in
// milliseconds with 20 ms packets (slot 1).

#include "output/sink/splice/pause_splice.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace tandra::output {
namespace {

constexpr PacketTimeBase video_base{1, 30};
constexpr PacketTimeBase sound_base{1, 1000};

EncodedPacket packet_at(uint64_t slot, PacketTimeBase base, int64_t pts, int64_t duration,
                        bool key = false) {
    EncodedPacket packet;
    packet.packet = PacketPtr(av_packet_alloc());
    packet.packet->pts = pts;
    packet.packet->dts = pts;
    packet.packet->duration = duration;
    if (key) {
        packet.packet->flags |= AV_PKT_FLAG_KEY;
    }
    packet.slot = slot;
    packet.time_base = base;
    return packet;
}

EncodedPacket video(int64_t pts, bool key = false) {
    return packet_at(0, video_base, pts, 1, key);
}
EncodedPacket sound(int64_t pts) {
    return packet_at(1, sound_base, pts, 20);
}

struct Sent {
    uint64_t slot;
    int64_t pts;
    int64_t dts;
    friend bool operator==(const Sent&, const Sent&) = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& sent) {
    return out << "{" << sent.slot << ", " << sent.pts << ", " << sent.dts << "}";
}

std::vector<Sent> offer(SpliceState& state, EncodedPacket packet, bool video_taken = true) {
    std::vector<Sent> out;
    for (const EncodedPacket& sent : splice_packet(state, std::move(packet), video_taken, 0)) {
        out.push_back(Sent{sent.slot, sent.packet->pts, sent.packet->dts});
    }
    return out;
}

using Sents = std::vector<Sent>;

// Ten pictures (a keyframe first) and the sound of their third of a second, then a pause at
// picture 10.
SpliceState paused_after_ten_pictures() {
    SpliceState state;
    for (int64_t i = 0; i < 10; ++i) {
        EXPECT_EQ(offer(state, video(i, i == 0)), (Sents{{0, i, i}}));
    }
    for (int64_t t = 0; t <= 320; t += 20) {
        EXPECT_EQ(offer(state, sound(t)), (Sents{{1, t, t}}));
    }
    EXPECT_TRUE(splice_set_paused(state, true, 10));
    return state;
}

TEST(PauseSplice, WithoutAPauseEveryPacketComesBackUnchangedOneForOne) {
    SpliceState state;
    for (int64_t i = 0; i < 50; ++i) {
        EXPECT_EQ(offer(state, video(i, i % 10 == 0)), (Sents{{0, i, i}}));
        EXPECT_EQ(offer(state, sound(i * 33)), (Sents{{1, i * 33, i * 33}}));
    }
    EXPECT_EQ(state.offsets, (std::vector<int64_t>{0, 0}));
}

TEST(PauseSplice, WhilePausedWhatWasEncodedBeforeThePauseStillGoesOut) {
    SpliceState state;
    for (int64_t i = 0; i < 8; ++i) {
        offer(state, video(i, i == 0));
    }
    EXPECT_TRUE(splice_set_paused(state, true, 10));
    EXPECT_EQ(offer(state, video(8)), (Sents{{0, 8, 8}}));   // before the pause's position
    EXPECT_EQ(offer(state, video(9)), (Sents{{0, 9, 9}}));
    EXPECT_EQ(offer(state, video(10)), Sents{});             // at it: dropped
    EXPECT_EQ(offer(state, video(11, true)), Sents{});
    // The sound before the video's cut (10/30 s) goes out, the rest is dropped.
    EXPECT_EQ(offer(state, sound(320)), (Sents{{1, 320, 320}}));
    EXPECT_EQ(offer(state, sound(333)), (Sents{{1, 333, 333}}));  // 0.333 s: still before 1/3 s
    EXPECT_EQ(offer(state, sound(334)), Sents{});
    EXPECT_EQ(offer(state, sound(340)), Sents{});
    ASSERT_TRUE(state.cut_seconds);
    EXPECT_DOUBLE_EQ(*state.cut_seconds, 10.0 / 30.0);
}

TEST(PauseSplice, PausingTwiceChangesNothingTheSecondTime) {
    SpliceState state = paused_after_ten_pictures();
    state.queue.push_back(sound(999));  // as if queued
    EXPECT_TRUE(splice_set_paused(state, true, 50));
    EXPECT_EQ(state.pause_origin, 10);
    EXPECT_EQ(state.queue.size(), 1u);
    SpliceState running;
    EXPECT_FALSE(splice_set_paused(running, false, 50));  // not paused: nothing changes
    EXPECT_FALSE(running.resuming);
    EXPECT_EQ(running.keyframe_floor, std::nullopt);
}

TEST(PauseSplice, AfterTheResumeEveryTrackContinuesExactlyWhereItStopped) {
    SpliceState state = paused_after_ten_pictures();
    EXPECT_FALSE(splice_set_paused(state, false, 100));
    EXPECT_TRUE(state.resuming);
    // The sound waits for the video's keyframe.
    for (int64_t t : {3300, 3320, 3340, 3360}) {
        EXPECT_EQ(offer(state, sound(t)), Sents{});
    }
    EXPECT_EQ(state.queue.size(), 4u);
    EXPECT_EQ(offer(state, video(98)), Sents{});        // not a keyframe
    EXPECT_EQ(offer(state, video(99, true)), Sents{});  // a keyframe below the resume position
    // The keyframe at 100 continues the video at its last end (10); the sound resumes at its
    // last end (340) shifted by the same 3 s: 3340 and later continue at 340.
    EXPECT_EQ(offer(state, video(100, true)),
              (Sents{{0, 10, 10}, {1, 340, 340}, {1, 360, 360}}));
    EXPECT_FALSE(state.resuming);
    EXPECT_TRUE(state.queue.empty());
    EXPECT_EQ(offer(state, video(101)), (Sents{{0, 11, 11}}));
    EXPECT_EQ(offer(state, sound(3380)), (Sents{{1, 380, 380}}));
}

// The encoders give their pictures no duration: the keyframe after a resume must still come one
// picture after the last one, never on its time (a muxer of MP4 refuses a repeated time).
TEST(PauseSplice, PicturesWithoutADurationLastTheStepBetweenThem) {
    struct Row {
        const char* what;
        PacketTimeBase base;
        int64_t step;      // between the pictures offered
        int64_t pictures;  // offered before the pause
        int64_t last_end;  // where the resumed video continues
    };
    for (const Row row : {Row{"one picture a unit", video_base, 1, 10, 10},
                          Row{"a fine time base", PacketTimeBase{1, 90000}, 3000, 10, 30000},
                          Row{"one picture only", video_base, 1, 1, 1}}) {
        SCOPED_TRACE(row.what);
        SpliceState state;
        for (int64_t i = 0; i < row.pictures; ++i) {
            const int64_t at = i * row.step;
            EXPECT_EQ(offer(state, packet_at(0, row.base, at, 0, i == 0)), (Sents{{0, at, at}}));
        }
        splice_set_paused(state, true, row.pictures * row.step);
        splice_set_paused(state, false, 100 * row.step);
        EXPECT_EQ(offer(state, packet_at(0, row.base, 100 * row.step, 0, true)),
                  (Sents{{0, row.last_end, row.last_end}}));
        EXPECT_EQ(offer(state, packet_at(0, row.base, 101 * row.step, 0)),
                  (Sents{{0, row.last_end + row.step, row.last_end + row.step}}));
    }
}

TEST(PauseSplice, SoundMoreThanHalfAPacketBeforeItsResumePointIsDropped) {
    SpliceState state = paused_after_ten_pictures();
    splice_set_paused(state, false, 100);
    EXPECT_EQ(offer(state, video(100, true)), (Sents{{0, 10, 10}}));
    // Resume point 3340; half of a 20 ms packet is 10 ms.
    EXPECT_EQ(offer(state, sound(3300)), Sents{});
    EXPECT_EQ(offer(state, sound(3329)), Sents{});
    // The first one at or after 3330 continues the track at exactly 340.
    EXPECT_EQ(offer(state, sound(3335)), (Sents{{1, 340, 340}}));
    EXPECT_EQ(offer(state, sound(3355)), (Sents{{1, 360, 360}}));
}

TEST(PauseSplice, ATrackThatSentNothingBeforeThePauseTakesTheVideosShiftRounded) {
    SpliceState state = paused_after_ten_pictures();
    splice_set_paused(state, false, 0);
    constexpr PacketTimeBase odd_base{2, 3};
    // Seen first while resuming: queued, its time base known.
    EXPECT_EQ(offer(state, packet_at(2, odd_base, 40, 1)), Sents{});
    // Video shift 101 - 10 = 91 pictures = 91/30 s; in units of 2/3 s: 4.55, rounded to 5.
    EXPECT_EQ(offer(state, video(101, true)), (Sents{{0, 10, 10}, {2, 35, 35}}));
    EXPECT_EQ(state.offsets[2], 5);
}

TEST(PauseSplice, APauseWithoutAPositionCutsAtTheVideosLastEnd) {
    SpliceState state;
    for (int64_t i = 0; i < 3; ++i) {
        offer(state, video(i, i == 0));
    }
    splice_set_paused(state, true, std::nullopt);
    EXPECT_EQ(offer(state, video(1)), Sents{});  // no position: no video goes out any more
    EXPECT_EQ(offer(state, sound(99)), (Sents{{1, 99, 99}}));  // before 3/30 s
    EXPECT_EQ(offer(state, sound(100)), Sents{});
    ASSERT_TRUE(state.cut_seconds);
    EXPECT_DOUBLE_EQ(*state.cut_seconds, 0.1);
}

TEST(PauseSplice, TheQueueKeepsTheNewestFourHundredPackets) {
    SpliceState state = paused_after_ten_pictures();
    splice_set_paused(state, false, 0);
    for (int64_t i = 0; i < 401; ++i) {
        offer(state, sound(10000 + i * 20));
    }
    ASSERT_EQ(state.queue.size(), splice_queue_limit);
    EXPECT_EQ(state.queue.front().packet->pts, 10020);  // the oldest one was pushed out
    EXPECT_EQ(state.queue.back().packet->pts, 10000 + 400 * 20);
}

TEST(PauseSplice, TheResumeToleranceIsHalfAPacketRoundedUpAndAtLeastOneUnit) {
    struct Row {
        int64_t duration;
        int64_t last_dropped;  // raw time below resume point minus the tolerance
    };
    for (const Row row : {Row{0, -2}, Row{1, -2}, Row{2, -2}, Row{3, -3}}) {
        SpliceState state;
        state.offsets = {0, 0};
        state.track_end = {std::nullopt, 100};
        state.time_bases = {video_base, sound_base};
        state.resume_at = {std::nullopt, 1000};
        const int64_t tolerance = row.duration <= 1 ? 1 : (row.duration + 1) / 2;
        EXPECT_EQ(offer(state, packet_at(1, sound_base, 1000 + row.last_dropped, row.duration)),
                  Sents{})
            << row.duration;
        EXPECT_EQ(offer(state, packet_at(1, sound_base, 1000 - tolerance, row.duration)),
                  (Sents{{1, 100, 100}}))
            << row.duration;
    }
}

TEST(PauseSplice, ASinkWithoutVideoNeverLeavesTheResumeAndQueuesEverything) {
    SpliceState state;
    EXPECT_EQ(offer(state, sound(0), false), (Sents{{1, 0, 0}}));
    splice_set_paused(state, true, 0);
    splice_set_paused(state, false, 0);
    EXPECT_EQ(offer(state, sound(20), false), Sents{});
    EXPECT_TRUE(state.resuming);
    EXPECT_EQ(state.queue.size(), 1u);
}

TEST(PauseSplice, TimesAtTheEdgeOfTheRangeSaturateInsteadOfOverflowing) {
    SpliceState state;
    state.offsets = {std::numeric_limits<int64_t>::min() + 5};
    state.track_end = {std::nullopt};
    state.time_bases = {video_base};
    state.resume_at = {std::nullopt};
    EXPECT_EQ(offer(state, video(10)),
              (Sents{{0, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()}}));
}

}  // namespace
}  // namespace tandra::output
