#pragma once
// How the device thread looks after the streams it opened: the reconnect back-off, the watch that
// notices a stream whose callback stopped running, a monitor bus's output slot, the sizes a
// stream is opened with, and the gap report of a monitor bus.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio/devices/device_host.h"
#include "audio/devices/device_log.h"

namespace tandra::audio {

using SteadyTime = std::chrono::steady_clock::time_point;

// 1, 2, 4 and 8 seconds for the first four failures in a row, 10 seconds for every later one.
std::chrono::milliseconds retry_delay(uint32_t attempts);

// An input the device thread could not open yet.
struct DeviceRetry {
    SteadyTime retry_at{};
    uint32_t attempts = 0;
    uint32_t state = 0;  // 1: waiting for its device
};
void schedule_retry(DeviceRetry& entry, SteadyTime now, uint32_t state);

// Notices a stream whose activity counter stopped moving for 3 whole seconds.
struct StallWatch {
    std::shared_ptr<const std::atomic<uint64_t>> counter;
    uint64_t seen = 0;
    SteadyTime seen_at{};
};
StallWatch new_stall_watch(std::shared_ptr<const std::atomic<uint64_t>> counter, SteadyTime now);
bool stall_watch_expired(StallWatch& watch, SteadyTime now);

// One monitor bus's output device, owned by the device thread.
struct MonitorOutputSlot {
    std::unique_ptr<OutputStream> stream;
    std::shared_ptr<OutputSink> sink;  // the open stream's failure flag and activity counter
    uint64_t seen_activity = 0;
    SteadyTime seen_at{};
    // None: the bus plays nowhere; an empty text: the default output.
    std::optional<std::string> wanted_device;
    RepeatLimiter throttle;  // the bus's failure lines
    std::optional<SteadyTime> retry_at;
    uint32_t attempts = 0;
};

// Whether the wanted device changed; a change closes the slot's stream.
bool set_monitor_slot_device(MonitorOutputSlot& slot, std::optional<std::string> wanted);
void close_monitor_slot(MonitorOutputSlot& slot);
// Closes the slot when its stream failed, or its callback has not run for 3 whole seconds.
bool monitor_slot_failed_or_stalled(MonitorOutputSlot& slot, SteadyTime now);
void schedule_slot_retry(MonitorOutputSlot& slot, SteadyTime now);

// Buffer sizes in device frames: 10 ms for an input, 20 ms for an output at the device's rate,
// within the range the device allows when it gives one.
struct BufferRange {
    uint32_t min = 0;
    uint32_t max = 0;
};
uint32_t input_buffer_frames(uint32_t rate, std::optional<BufferRange> range);
uint32_t output_buffer_frames(uint32_t rate, std::optional<BufferRange> range);
// Half a second of the device's sound.
uint64_t input_ring_samples(uint32_t rate, uint16_t channels);

// "{label} ({device name})" when the device's name says more than the caller's label.
std::string stream_label(const std::string& label, const std::optional<std::string>& device_name);

// The figures of one monitor bus at one moment.
struct MonitorGapSnapshot {
    uint64_t underruns = 0;
    uint64_t silent_frames = 0;
    uint64_t server_underruns = 0;
    uint64_t dropped_frames = 0;
    uint64_t late_periods = 0;
    uint64_t max_lateness_ms = 0;
};
MonitorGapSnapshot take_monitor_gap_snapshot(const MonitorCounters& counters, uint64_t late_periods,
                                             uint64_t max_lateness_us);
// A line when the bus ran dry or dropped sound between the two snapshots; nothing otherwise.
std::optional<std::string> monitor_gap_report(uint32_t bus, const MonitorGapSnapshot& before,
                                              const MonitorGapSnapshot& now);

}  // namespace tandra::audio
