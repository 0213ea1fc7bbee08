#include "audio/engine/monitor_feed.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::audio {
namespace {

struct Bus {
    RingEnds ends = make_sample_ring(19200);
    MonitorCounters counters;

    void write_frames(std::size_t frames, float left, float right) {
        std::vector<float> samples;
        for (std::size_t f = 0; f < frames; ++f) {
            samples.push_back(left);
            samples.push_back(right);
        }
        ends.writer.write(samples);
    }
};

TEST(MonitorFeed, AFreshFeedWaitsSilentlyUntilItsTargetIsBuffered) {
    Bus bus;
    MonitorFeed feed(48000);
    std::vector<float> buffer(960, 1.0f);
    feed_monitor_output(feed, bus.ends.reader, buffer, 2, bus.counters);
    EXPECT_EQ(buffer[5], 0.0f);
    EXPECT_EQ(bus.counters.silent_frames.load(), 0u);
    bus.write_frames(480 + 1440, 0.5f, 0.25f);
    feed_monitor_output(feed, bus.ends.reader, buffer, 2, bus.counters);
    EXPECT_TRUE(feed.started);
    EXPECT_EQ(buffer[0], 0.0f);  // interpolated from the silent last frame
    EXPECT_EQ(buffer[2], 0.5f);
    EXPECT_EQ(buffer[3], 0.25f);
}

TEST(MonitorFeed, AnEmptyRingAtAFractionalStepNeverReadsBeforeItsFirstFrame) {
    // A device much faster than the bus needs no whole source frame for a short callback.
    Bus bus;
    // Stale sound left in the storage past the read position, which must never be played.
    bus.write_frames(9600, 0.9f, 0.9f);
    bus.ends.reader.consume(bus.ends.reader.readable());
    MonitorFeed feed(768000);
    feed.started = true;
    feed.counting = true;
    feed.target = 0;
    std::vector<float> buffer(2 * 8, 1.0f);
    feed_monitor_output(feed, bus.ends.reader, buffer, 2, bus.counters);
    for (float sample : buffer) {
        EXPECT_EQ(sample, 0.0f);
    }
    EXPECT_EQ(bus.counters.underruns.load(), 0u);
}

TEST(MonitorFeed, RunningDryMidCallbackPlaysWhatItHasThenSilenceAndRaisesTheTarget) {
    Bus bus;
    MonitorFeed feed(48000);
    bus.write_frames(480 + 1440, 0.5f, 0.5f);
    std::vector<float> buffer(2 * 480);
    feed_monitor_output(feed, bus.ends.reader, buffer, 2, bus.counters);
    // 1440 frames left; a callback of 2000 frames runs dry after them.
    std::vector<float> big(2 * 2000, 1.0f);
    feed_monitor_output(feed, bus.ends.reader, big, 2, bus.counters);
    EXPECT_EQ(big[2 * 100], 0.5f);
    EXPECT_EQ(big[2 * 1999], 0.0f);
    EXPECT_EQ(bus.counters.underruns.load(), 1u);
    EXPECT_GT(bus.counters.silent_frames.load(), 0u);
    EXPECT_EQ(feed.target, 1920u);
    EXPECT_FALSE(feed.started);
    for (int dry = 0; dry < 10; ++dry) {
        feed.started = true;
        feed_monitor_output(feed, bus.ends.reader, big, 2, bus.counters);
    }
    EXPECT_EQ(feed.target, max_monitor_target);
}

TEST(MonitorFeed, OneAndSixChannelDevicesGetTheMixDownOrSilentExtraChannels) {
    for (uint16_t channels : {uint16_t{1}, uint16_t{6}}) {
        Bus bus;
        MonitorFeed feed(48000);
        bus.write_frames(480 + 1440 + 480, 0.5f, 0.25f);
        std::vector<float> buffer(channels * 480, 1.0f);
        feed_monitor_output(feed, bus.ends.reader, buffer, channels, bus.counters);
        feed_monitor_output(feed, bus.ends.reader, buffer, channels, bus.counters);
        if (channels == 1) {
            EXPECT_EQ(buffer[7], 0.375f);
        } else {
            EXPECT_EQ(buffer[6 * 7], 0.5f);
            EXPECT_EQ(buffer[6 * 7 + 1], 0.25f);
            EXPECT_EQ(buffer[6 * 7 + 5], 0.0f);
        }
    }
}

}  // namespace
}  // namespace tandra::audio
