#include "audio/device_host.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/unicode.h"

namespace tandra::audio {

std::expected<DeviceFormat, Error> check_device_format(const ReportedFormat& reported) {
    if (reported.rate < min_device_rate || reported.rate > max_device_rate) {
        return fail(fmt::format("the device reports a sample rate of {} Hz, outside {} to {}",
                                reported.rate, min_device_rate, max_device_rate));
    }
    if (reported.channels < 1 || reported.channels > max_device_channels) {
        return fail(fmt::format("the device reports {} channels, outside 1 to {}",
                                reported.channels, max_device_channels));
    }
    if (reported.latency_frames > max_device_latency_frames) {
        return fail(fmt::format("the device reports a latency of {} frames, more than {}",
                                reported.latency_frames, max_device_latency_frames));
    }
    return DeviceFormat{static_cast<uint32_t>(reported.rate),
                        static_cast<uint16_t>(reported.channels),
                        static_cast<uint32_t>(reported.latency_frames)};
}

std::vector<const AudioDevice*> select_matching_audio_devices(
    const std::vector<AudioDevice>& devices, bool inputs_only, std::string_view reference) {
    std::vector<const AudioDevice*> matches;
    for (const AudioDevice& device : devices) {
        const bool candidate = device.is_input || (device.is_output && !inputs_only);
        if (candidate && (to_lower(device.id).find(reference) != std::string::npos ||
                          to_lower(device.name) == reference)) {
            matches.push_back(&device);
        }
    }
    return matches;
}

uint64_t write_whole_frames(RingWriter& writer, std::span<const float> samples, uint16_t channels) {
    const uint64_t stride = std::max<uint16_t>(channels, 1);
    const uint64_t whole = samples.size() - samples.size() % stride;
    uint64_t fits = std::min<uint64_t>(writer.free_room(whole), whole);
    fits -= fits % stride;
    return writer.write(samples.first(fits));
}

uint64_t receive_input_samples(InputSink& sink, std::span<const float> samples) {
    sink.activity.fetch_add(samples.size(), std::memory_order_relaxed);
    float loudest = 0.0f;
    for (float sample : samples) {
        loudest = std::max(loudest, std::fabs(sample));  // a NaN never wins
    }
    float held = sink.peak.load(std::memory_order_relaxed);
    while (loudest > held &&
           !sink.peak.compare_exchange_weak(held, loudest, std::memory_order_relaxed)) {
    }
    return write_whole_frames(sink.writer, samples, sink.channels);
}

std::optional<std::string> DeviceHost::default_input_id() {
    for (const AudioDevice& device : list_devices()) {
        if (device.is_input && device.is_default) {
            return device.id;
        }
    }
    return std::nullopt;
}

std::optional<std::string> DeviceHost::default_output_id() {
    for (const AudioDevice& device : list_devices()) {
        if (device.is_output && device.is_default_output) {
            return device.id;
        }
    }
    return std::nullopt;
}

void play_monitor_output(OutputSink& sink, std::span<float> buffer) {
    sink.activity.fetch_add(1, std::memory_order_relaxed);
    feed_monitor_output(sink.feed, sink.reader, buffer, sink.channels, *sink.counters);
}

}  // namespace tandra::audio
