#include "audio/devices/device_supervision.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace tandra::audio {

namespace {

constexpr auto stall_after = std::chrono::seconds(3);

double frames_to_ms(uint64_t frames) {
    return static_cast<double>(frames) * 1000.0 / 48000.0;
}

uint64_t grown(uint64_t before, uint64_t now) {
    return now > before ? now - before : 0;
}

uint32_t one_more(uint32_t attempts) {
    return attempts == std::numeric_limits<uint32_t>::max() ? attempts : attempts + 1;
}

// Whole seconds from `since` to `now`; a clock reading earlier than `since` counts as none.
bool waited_long_enough(SteadyTime since, SteadyTime now) {
    return now > since && now - since >= stall_after;
}

uint32_t fit(uint32_t frames, std::optional<BufferRange> range) {
    if (!range) {
        return 0;  // the library's default
    }
    // A minimum above the maximum is not given by a device; the maximum wins then.
    return std::min(std::max(frames, range->min), range->max);
}

}  // namespace

std::chrono::milliseconds retry_delay(uint32_t attempts) {
    const uint32_t doublings = std::min<uint32_t>(attempts, 4);
    return std::chrono::milliseconds(std::min<int64_t>(int64_t{1000} << doublings, 10000));
}

void schedule_retry(DeviceRetry& entry, SteadyTime now, uint32_t state) {
    entry.retry_at = now + retry_delay(entry.attempts);
    entry.attempts = one_more(entry.attempts);
    entry.state = state;
}

StallWatch new_stall_watch(std::shared_ptr<const std::atomic<uint64_t>> counter, SteadyTime now) {
    return StallWatch{std::move(counter), 0, now};
}

bool stall_watch_expired(StallWatch& watch, SteadyTime now) {
    if (!watch.counter) {
        return false;
    }
    const uint64_t value = watch.counter->load(std::memory_order_relaxed);
    if (value != watch.seen) {
        watch.seen = value;
        watch.seen_at = now;
        return false;
    }
    return waited_long_enough(watch.seen_at, now);
}

bool set_monitor_slot_device(MonitorOutputSlot& slot, std::optional<std::string> wanted) {
    if (slot.wanted_device == wanted) {
        return false;
    }
    slot.wanted_device = std::move(wanted);
    close_monitor_slot(slot);
    return true;
}

void close_monitor_slot(MonitorOutputSlot& slot) {
    slot.stream.reset();  // stops it
    slot.sink.reset();
    slot.throttle = RepeatLimiter();
    slot.retry_at.reset();
    slot.attempts = 0;
}

bool monitor_slot_failed_or_stalled(MonitorOutputSlot& slot, SteadyTime now) {
    if (!slot.stream) {
        return false;
    }
    if (!slot.sink) {
        return false;  // no activity counter to watch
    }
    if (slot.sink->failed.load(std::memory_order_acquire)) {
        close_monitor_slot(slot);
        return true;
    }
    const uint64_t activity = slot.sink->activity.load(std::memory_order_relaxed);
    if (activity != slot.seen_activity) {
        slot.seen_activity = activity;
        slot.seen_at = now;
        return false;
    }
    if (waited_long_enough(slot.seen_at, now)) {
        close_monitor_slot(slot);
        return true;
    }
    return false;
}

void schedule_slot_retry(MonitorOutputSlot& slot, SteadyTime now) {
    slot.retry_at = now + retry_delay(slot.attempts);
    slot.attempts = one_more(slot.attempts);
}

uint32_t input_buffer_frames(uint32_t rate, std::optional<BufferRange> range) {
    return fit(rate / 100, range);
}

uint32_t output_buffer_frames(uint32_t rate, std::optional<BufferRange> range) {
    return fit(rate / 50, range);
}

uint64_t input_ring_samples(uint32_t rate, uint16_t channels) {
    return uint64_t{channels} * (rate / 2);
}

std::string stream_label(const std::string& label, const std::optional<std::string>& device_name) {
    if (device_name && *device_name != label) {
        return fmt::format("{} ({})", label, *device_name);
    }
    return label;
}

MonitorGapSnapshot take_monitor_gap_snapshot(const MonitorCounters& counters, uint64_t late_periods,
                                             uint64_t max_lateness_us) {
    MonitorGapSnapshot snapshot;
    snapshot.underruns = counters.underruns.load(std::memory_order_relaxed);
    snapshot.silent_frames = counters.silent_frames.load(std::memory_order_relaxed);
    snapshot.server_underruns = counters.server_underruns.load(std::memory_order_relaxed);
    snapshot.dropped_frames = counters.dropped_frames.load(std::memory_order_relaxed);
    snapshot.late_periods = late_periods;
    snapshot.max_lateness_ms = max_lateness_us / 1000;
    return snapshot;
}

std::optional<std::string> monitor_gap_report(uint32_t bus, const MonitorGapSnapshot& before,
                                              const MonitorGapSnapshot& now) {
    const uint64_t underruns = grown(before.underruns, now.underruns);
    const uint64_t silent = grown(before.silent_frames, now.silent_frames);
    const uint64_t server = grown(before.server_underruns, now.server_underruns);
    const uint64_t dropped = grown(before.dropped_frames, now.dropped_frames);
    const uint64_t late = grown(before.late_periods, now.late_periods);
    if (underruns == 0 && server == 0 && dropped == 0) {
        return std::nullopt;
    }
    return fmt::format(
        "audio: monitor bus {} gaps in the last {} s: {} ran dry in Studio ({:.0f} ms silent), {} "
        "ran "
        "dry in the audio server, {:.0f} ms dropped (output behind); mixer late {}x (latest {} ms "
        "so far)",
        bus + 1, 60, underruns, frames_to_ms(silent), server, frames_to_ms(dropped), late,
        now.max_lateness_ms);
}

}  // namespace tandra::audio
