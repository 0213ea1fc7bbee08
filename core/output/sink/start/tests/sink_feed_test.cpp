// The encode's side of a sink: the wait for the first video keyframe with the sound it holds (and
// the late sound from before it left out), the lane full by packets or by bytes dropping to the
// next keyframe with a count (the pictures apart once the sink went live), a lane whose thread is
// gone, and each picture stamped with when it is to be seen.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/packet.h>
}

#include <chrono>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "output/sink/start/sink_feed.h"

namespace tandra::output {
namespace {

constexpr int32_t video_den = 30;
constexpr int32_t sound_den = 48000;

struct TestPacket {
    PacketPtr packet{av_packet_alloc()};
    TestPacket(int64_t pts, int64_t duration, bool key, int size = 100) {
        av_new_packet(packet.get(), size);
        packet->pts = pts;
        packet->dts = pts;
        packet->duration = duration;
        if (key) {
            packet->flags |= AV_PKT_FLAG_KEY;
        }
    }
};

struct Lane {
    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    std::shared_ptr<std::atomic<uint64_t>> offered = std::make_shared<std::atomic<uint64_t>>(0);
    std::optional<PacketReceiver> receiver;
    std::optional<PacketSender> sender;  // a copy, to read the bytes queued
    std::optional<SinkFeed> feed;

    explicit Lane(size_t packets = 1200, uint64_t byte_limit = 1 << 30,
                  std::vector<bool> taken = {true, true}, SinkFeedMode mode = {},
                  SinkFeedTimes times = {}) {
        PacketChannel channel = make_packet_channel(byte_limit, packets);
        receiver.emplace(std::move(channel.receiver));
        sender.emplace(channel.sender);
        feed.emplace(slots_of_taken(taken), std::move(channel.sender), status, offered, mode,
                     std::move(times));
    }
    void video(int64_t frame, bool key, int size = 100) {
        TestPacket p(frame, 1, key, size);
        feed->offer(*p.packet, 0, 1, video_den);
    }
    void sound(int64_t sample) {
        TestPacket p(sample, 1024, false);
        feed->offer(*p.packet, 1, 1, sound_den);
    }
    std::vector<EncodedPacket> taken() {
        std::vector<EncodedPacket> out;
        while (auto next = receiver->try_recv()) {
            out.push_back(std::move(*next));
        }
        return out;
    }
    uint64_t dropped() { return lock_sink_status(*status)->dropped; }
};

TEST(SinkFeed, NothingGoesOutBeforeTheFirstVideoKeyframe) {
    Lane lane;
    lane.video(0, false);
    lane.sound(0);
    EXPECT_TRUE(lane.taken().empty());
    EXPECT_TRUE(lane.feed->awaiting_keyframe());
    EXPECT_EQ(lane.feed->pending(), 1u);
    EXPECT_EQ(lane.dropped(), 0u) << "packets before the first keyframe are not drops";
    EXPECT_EQ(lane.offered->load(), 2u);
}

TEST(SinkFeed, TheKeyframeTakesTheSoundThatEndsAfterItThenItself) {
    Lane lane;
    // Sound blocks of 1024 samples ending at 1024, 2048, 3072 and 4096 samples; the keyframe is at
    // 1/30 s = 1600 samples: the first block ends before it, the others after.
    for (int64_t s = 0; s < 4; ++s) {
        lane.sound(s * 1024);
    }
    lane.video(1, true);
    const std::vector<EncodedPacket> out = lane.taken();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].slot, 1u);
    EXPECT_EQ(out[0].packet->pts, 1024);
    EXPECT_EQ(out[1].packet->pts, 2048);
    EXPECT_EQ(out[2].packet->pts, 3072);
    EXPECT_EQ(out[3].slot, 0u);
    EXPECT_EQ(out[3].packet->pts, 1);
    EXPECT_EQ(out[3].time_base.den, video_den);
    EXPECT_FALSE(lane.feed->awaiting_keyframe());
    EXPECT_EQ(lane.feed->pending(), 0u);
}

TEST(SinkFeed, SoundGivenBackLateFromBeforeTheKeyframeIsNotTheSinks) {
    Lane lane;
    // A busy sound encoder: the keyframe at 3 s comes before the sound of 2 s to 3 s.
    lane.video(90, true);
    for (int64_t s = 0; s < 50; ++s) {
        lane.sound(2 * sound_den + s * 1024);  // blocks from 2 s to past 3 s
    }
    lane.video(91, false);
    const std::vector<EncodedPacket> out = lane.taken();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front().slot, 0u) << "the keyframe first";
    ASSERT_GT(out.size(), 2u);
    const EncodedPacket& first_sound = out[1];
    EXPECT_EQ(first_sound.slot, 1u);
    // The first block that ends after 3 s (144000 samples): block 45 ends at 143104, block 46 at
    // 144128.
    EXPECT_EQ(first_sound.packet->pts, 2 * sound_den + 46 * 1024);
    EXPECT_EQ(out.size(), 1u + (50 - 46) + 1u) << "every later block and picture goes on";
    EXPECT_EQ(lane.dropped(), 0u) << "sound from before the sink began is not a drop";
}

TEST(SinkFeed, TheWaitHoldsTheNewest200SoundPackets) {
    Lane lane;
    for (int64_t s = 0; s < 250; ++s) {
        lane.sound(s * 1024);
    }
    EXPECT_EQ(lane.feed->pending(), 200u);
    EXPECT_EQ(lane.dropped(), 0u);
    lane.video(0, true);  // at time 0: every held block ends after it
    const std::vector<EncodedPacket> out = lane.taken();
    ASSERT_EQ(out.size(), 201u);
    EXPECT_EQ(out.front().packet->pts, 50 * 1024) << "the 50 oldest were let go";
    EXPECT_EQ(out[199].packet->pts, 249 * 1024);
    EXPECT_EQ(out.back().slot, 0u);
}

// A recording's first picture can come out of a starved encoder many seconds after its sound
// began: the file keeps every second of that sound.
TEST(SinkFeed, ARecordingsWaitHoldsAMinuteOfSound) {
    Lane lane(1200, 1 << 30, {true, true}, SinkFeedMode{.blocking = true});
    for (int64_t s = 0; s < 500; ++s) {  // ten seconds
        lane.sound(s * 1024);
    }
    EXPECT_EQ(lane.feed->pending(), 500u);
    lane.video(0, true);
    const std::vector<EncodedPacket> out = lane.taken();
    ASSERT_EQ(out.size(), 501u);
    EXPECT_EQ(out.front().packet->pts, 0);
    EXPECT_EQ(lane.dropped(), 0u);
}

TEST(SinkFeed, AFullLaneDropsToTheNextKeyframeAndCountsEveryDrop) {
    Lane lane(3);
    lane.video(0, true);
    lane.video(1, false);
    lane.video(2, false);
    lane.video(3, false);  // full: dropped, the feed waits for a keyframe
    EXPECT_TRUE(lane.feed->awaiting_keyframe());
    EXPECT_EQ(lane.dropped(), 1u);
    ASSERT_EQ(lane.taken().size(), 3u);  // the writer takes what is queued
    lane.video(4, false);                // not a keyframe: dropped and counted
    lane.sound(8000);                    // held for the keyframe, ends after it
    EXPECT_EQ(lane.dropped(), 2u);
    lane.video(5, true);
    const std::vector<EncodedPacket> out = lane.taken();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].slot, 1u);
    EXPECT_EQ(out[1].packet->pts, 5);
    EXPECT_EQ(lane.dropped(), 2u);
    EXPECT_FALSE(lane.feed->awaiting_keyframe());
}

// A starved writer leaves its lane full: the pictures dropped then never reach it, so they are
// counted apart as the viewers' loss, once it went live; before, a push counts them as dropped
// while starting; sound is never a picture.
TEST(SinkFeed, PicturesAFullLaneDropsOnceLiveAreCountedAsTheViewersLoss) {
    struct Case {
        const char* name;
        SinkFeedMode mode;
        bool live;
        uint64_t dropped;
        uint64_t start_dropped;
        uint64_t lane_frames;
    };
    const Case cases[] = {
        {"a live push", {.bounded_close = true}, true, 4, 0, 3},
        {"a push still starting", {.bounded_close = true}, false, 0, 4, 0},
        {"a live publication", {}, true, 4, 0, 3},
        {"a publication not live yet", {}, false, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lane lane(2, 1 << 30, {true, true}, c.mode);
        lock_sink_status(*lane.status)->went_live = c.live;
        lane.video(0, true);
        lane.sound(0);
        lane.sound(1024);      // full: a sound packet dropped, the feed waits for a keyframe
        lane.video(1, false);  // dropped while it waits
        lane.video(2, false);
        lane.taken();
        lane.video(3, true);
        lane.video(4, false);
        lane.video(5, false);  // full again: a picture dropped
        const SinkStatus status = *lock_sink_status(*lane.status);
        EXPECT_EQ(status.dropped, c.dropped);
        EXPECT_EQ(status.start_dropped, c.start_dropped);
        EXPECT_EQ(status.lane_frames_dropped, c.lane_frames);
    }
}

// A picture's stamp is its own instant on the encode's time line (picture 0's, plus its index in
// frame intervals), later by the stream delay; sound has none, nor a picture before the encode
// took its first one.
TEST(SinkFeed, EachPictureIsStampedWithWhenItIsToBeSeen) {
    using namespace std::chrono_literals;
    const auto zero = std::chrono::steady_clock::time_point(1000s);
    auto beat = std::make_shared<EncodeBeat>(std::make_shared<ManualClock>());
    Lane unplaced(1200, 1 << 30, {true, true}, {}, SinkFeedTimes{beat, 0s});
    unplaced.video(0, true);
    std::vector<EncodedPacket> out = unplaced.taken();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].shown_at) << "no picture taken yet: nothing to place it by";

    set_picture_zero(*beat, zero);
    set_picture_zero(*beat, zero + 1h);  // the first one stays
    struct Case {
        const char* name;
        std::chrono::nanoseconds delay;
        int64_t frame;
        std::chrono::steady_clock::time_point shown;
    };
    const Case cases[] = {
        {"picture 0", 0s, 0, zero},
        {"a second in", 0s, 30, zero + 1s},
        {"behind a 5 s delay", 5s, 45, zero + 6500ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lane lane(1200, 1 << 30, {true, true}, {}, SinkFeedTimes{beat, c.delay});
        lane.video(c.frame, true);
        lane.sound(c.frame * sound_den / video_den + 1);
        out = lane.taken();
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].slot, 0u);
        EXPECT_EQ(out[0].shown_at, c.shown);
        EXPECT_FALSE(out[1].shown_at) << "sound";
    }
}

TEST(SinkFeed, ALaneFullByBytesDropsLikeOneFullByPackets) {
    Lane lane(1200, 1000);
    lane.video(0, true, 600);   // alone in the lane: taken however large
    lane.video(1, false, 300);  // 900 of 1000
    lane.video(2, false, 300);  // 1200: over
    EXPECT_EQ(lane.dropped(), 1u);
    EXPECT_TRUE(lane.feed->awaiting_keyframe());
    EXPECT_EQ(lane.sender->queued_bytes(), 900u);
    EXPECT_EQ(lane.taken().size(), 2u);
    EXPECT_EQ(lane.sender->queued_bytes(), 0u);
    lane.video(3, true, 2000);  // the next keyframe, alone in the channel: taken
    EXPECT_EQ(lane.taken().size(), 1u);
    EXPECT_EQ(lane.dropped(), 1u);
}

TEST(SinkFeed, SoundWaitingAfterAFullLaneIsCountedWhenItIsLetGo) {
    Lane lane(1);
    lane.video(0, true);
    lane.video(1, false);  // full
    for (int64_t s = 0; s < 201; ++s) {
        lane.sound(s * 1024);
    }
    EXPECT_EQ(lane.feed->pending(), 200u);
    EXPECT_EQ(lane.dropped(), 2u) << "the full lane's drop and the oldest sound let go";
}

TEST(SinkFeed, StreamsTheSinkDoesNotTakeAreOnlyCounted) {
    Lane lane(1200, 1 << 30, {true, false, true});
    lane.video(0, true);
    TestPacket other(0, 1024, false);
    lane.feed->offer(*other.packet, 1, 1, sound_den);
    lane.feed->offer(*other.packet, 7, 1, sound_den);
    lane.feed->offer(*other.packet, 2, 1, sound_den);
    const std::vector<EncodedPacket> out = lane.taken();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].slot, 1u) << "stream 2 is the sink's second slot";
    EXPECT_EQ(lane.offered->load(), 4u);
}

TEST(SinkFeed, ALaneWhoseThreadIsGoneIsLetGo) {
    Lane lane;
    lane.receiver.reset();
    lane.video(0, true);
    EXPECT_FALSE(lane.feed->open());
    lane.video(1, true);
    EXPECT_EQ(lane.dropped(), 0u);
}

TEST(SinkFeed, ClosingEndsTheChannelAfterWhatIsQueued) {
    Lane lane;
    lane.video(0, true);
    lane.feed->close();
    EXPECT_TRUE(lane.receiver->try_recv());
    auto end = lane.receiver->try_recv();
    ASSERT_FALSE(end);
    EXPECT_EQ(end.error(), RecvError::Disconnected);
}

TEST(SinkFeed, EveryCopyHasItsOwnWritableData) {
    Lane lane;
    TestPacket p(0, 1, true, 8);
    for (int i = 0; i < 8; ++i) {
        p.packet->data[i] = static_cast<uint8_t>(i);
    }
    lane.feed->offer(*p.packet, 0, 1, video_den);
    std::vector<EncodedPacket> out = lane.taken();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].packet->data, p.packet->data);
    EXPECT_EQ(out[0].packet->data[7], 7);
    EXPECT_EQ(out[0].packet->size, 8);
    EXPECT_TRUE(av_packet_make_writable(out[0].packet.get()) == 0);
}

}  // namespace
}  // namespace tandra::output
