#include "audio/devices/device_supervision.h"

#include <gtest/gtest.h>

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

TEST(DeviceSupervision, SixFailuresInARowWaitOneTwoFourEightTenAndTenSeconds) {
    DeviceRetry entry;
    const SteadyTime now{};
    const std::chrono::milliseconds expected[] = {1000ms, 2000ms, 4000ms, 8000ms, 10000ms, 10000ms};
    for (uint32_t i = 0; i < 6; ++i) {
        schedule_retry(entry, now, 1);
        EXPECT_EQ(entry.retry_at - now, expected[i]) << "failure " << i + 1;
        EXPECT_EQ(entry.attempts, i + 1);
        EXPECT_EQ(entry.state, 1u);
    }
    entry.attempts = UINT32_MAX;
    schedule_retry(entry, now, 1);
    EXPECT_EQ(entry.attempts, UINT32_MAX);
    EXPECT_EQ(entry.retry_at - now, 10000ms);
}

TEST(DeviceSupervision, AStreamWhoseCounterStaysPutIsReportedAtThreeSecondsNotBefore) {
    auto counter = std::make_shared<std::atomic<uint64_t>>(0);
    const SteadyTime start{};
    StallWatch watch = new_stall_watch(counter, start);
    EXPECT_FALSE(stall_watch_expired(watch, start + 2900ms));
    EXPECT_TRUE(stall_watch_expired(watch, start + 3000ms));
    EXPECT_TRUE(stall_watch_expired(watch, start + 3000ms));  // asking changes nothing
    counter->store(480);
    EXPECT_FALSE(stall_watch_expired(watch, start + 3100ms));
    EXPECT_FALSE(stall_watch_expired(watch, start + 6000ms));
    EXPECT_TRUE(stall_watch_expired(watch, start + 6100ms));
    EXPECT_FALSE(stall_watch_expired(watch, start));  // an earlier clock is no time passed

    StallWatch without = new_stall_watch(nullptr, start);
    EXPECT_FALSE(stall_watch_expired(without, start + 1h));
}

class Stream final : public InputStream {};

MonitorOutputSlot open_slot(SteadyTime now) {
    MonitorOutputSlot slot;
    slot.wanted_device = "pipewire:speakers";
    slot.stream = std::make_unique<Stream>();
    slot.sink = std::make_shared<OutputSink>(48000);
    slot.seen_at = now;
    slot.throttle.last_key = "the monitoring device isn't connected";
    slot.attempts = 2;
    return slot;
}

TEST(DeviceSupervision, SettingTheSameMonitorDeviceTwiceClosesTheStreamOnlyTheFirstTime) {
    MonitorOutputSlot slot = open_slot({});
    EXPECT_TRUE(set_monitor_slot_device(slot, std::string("pipewire:headphones")));
    EXPECT_EQ(slot.stream, nullptr);
    EXPECT_EQ(slot.attempts, 0u);
    EXPECT_FALSE(slot.throttle.last_key);
    slot.stream = std::make_unique<Stream>();
    EXPECT_FALSE(set_monitor_slot_device(slot, std::string("pipewire:headphones")));
    EXPECT_NE(slot.stream, nullptr);
    EXPECT_TRUE(set_monitor_slot_device(slot, std::nullopt));
    EXPECT_FALSE(set_monitor_slot_device(slot, std::nullopt));
    EXPECT_TRUE(set_monitor_slot_device(slot, std::string()));  // the default output
}

TEST(DeviceSupervision, AMonitorSlotClosesWhenItsStreamFailsOrFallsSilent) {
    const SteadyTime start{};
    MonitorOutputSlot failing = open_slot(start);
    EXPECT_FALSE(monitor_slot_failed_or_stalled(failing, start + 1s));
    failing.sink->failed = true;
    EXPECT_TRUE(monitor_slot_failed_or_stalled(failing, start + 1s));
    EXPECT_EQ(failing.stream, nullptr);
    EXPECT_EQ(failing.attempts, 0u);
    EXPECT_EQ(failing.wanted_device, "pipewire:speakers");              // it is reopened
    EXPECT_FALSE(monitor_slot_failed_or_stalled(failing, start + 1s));  // no stream

    MonitorOutputSlot playing = open_slot(start);
    playing.sink->activity = 5;
    EXPECT_FALSE(monitor_slot_failed_or_stalled(playing, start + 2s));
    EXPECT_FALSE(monitor_slot_failed_or_stalled(playing, start + 4900ms));
    EXPECT_TRUE(monitor_slot_failed_or_stalled(playing, start + 5s));
    EXPECT_EQ(playing.stream, nullptr);
}

TEST(DeviceSupervision, AFailedMonitorSlotBacksOffUntilItIsClosed) {
    MonitorOutputSlot slot;
    const SteadyTime now{};
    schedule_slot_retry(slot, now);
    schedule_slot_retry(slot, now);
    EXPECT_EQ(*slot.retry_at - now, 2000ms);
    close_monitor_slot(slot);
    EXPECT_FALSE(slot.retry_at);
    schedule_slot_retry(slot, now);
    EXPECT_EQ(*slot.retry_at - now, 1000ms);
}

TEST(DeviceSupervision, BuffersAndRingsAreSizedFromTheDevicesRate) {
    EXPECT_EQ(input_buffer_frames(44100, BufferRange{32, 4096}), 441u);
    EXPECT_EQ(input_buffer_frames(44100, BufferRange{512, 4096}), 512u);
    EXPECT_EQ(output_buffer_frames(48000, BufferRange{96, 480}), 480u);
    EXPECT_EQ(output_buffer_frames(48000, std::nullopt), 0u);  // the library's default
    EXPECT_EQ(input_ring_samples(48000, 2), 48000u);
    EXPECT_EQ(input_ring_samples(44100, 1), 22050u);
}

TEST(DeviceSupervision, TheStreamLabelNamesTheDeviceWhenItSaysMore) {
    EXPECT_EQ(stream_label("Mic", std::string("USB Mic")), "Mic (USB Mic)");
    EXPECT_EQ(stream_label("USB Mic", std::string("USB Mic")), "USB Mic");
    EXPECT_EQ(stream_label("Mic", std::nullopt), "Mic");
}

TEST(DeviceSupervision, TheGapReportSpeaksOnlyWhenTheBusRanDryOrDropped) {
    MonitorGapSnapshot before;
    before.underruns = 3;
    before.silent_frames = 480;
    MonitorGapSnapshot quiet = before;
    quiet.silent_frames = 4800;
    quiet.late_periods = 7;
    EXPECT_FALSE(monitor_gap_report(0, before, quiet));

    MonitorGapSnapshot gaps = quiet;
    gaps.underruns = 5;
    gaps.server_underruns = 1;
    gaps.dropped_frames = 960;
    gaps.max_lateness_ms = 12;
    EXPECT_EQ(monitor_gap_report(1, before, gaps),
              "audio: monitor bus 2 gaps in the last 60 s: 2 ran dry in Studio (90 ms silent), 1 "
              "ran dry in the audio server, 20 ms dropped (output behind); mixer late 7x (latest "
              "12 ms so far)");
    // Counters that went backwards count as no change.
    EXPECT_FALSE(monitor_gap_report(0, gaps, before));

    MonitorCounters counters;
    counters.underruns = 4;
    counters.dropped_frames = 9;
    const MonitorGapSnapshot taken = take_monitor_gap_snapshot(counters, 3, 12999);
    EXPECT_EQ(taken.underruns, 4u);
    EXPECT_EQ(taken.dropped_frames, 9u);
    EXPECT_EQ(taken.late_periods, 3u);
    EXPECT_EQ(taken.max_lateness_ms, 12u);
}

}  // namespace
}  // namespace tandra::audio
