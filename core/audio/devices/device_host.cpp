#include "audio/devices/device_host.h"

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
                        static_cast<uint32_t>(reported.latency_frames), reported.sample_format};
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

namespace {

// Raises the shared peak to `loudest`, never lowering it.
void raise_peak(std::atomic<float>& peak, float loudest) {
    float held = peak.load(std::memory_order_relaxed);
    while (loudest > held &&
           !peak.compare_exchange_weak(held, loudest, std::memory_order_relaxed)) {
    }
}

// The whole frames of `count` samples that the ring has room for, in samples.
uint64_t fitting_samples(InputSink& sink, uint64_t count) {
    const uint64_t stride = std::max<uint16_t>(sink.channels, 1);
    const uint64_t whole = count - count % stride;
    uint64_t fits = std::min<uint64_t>(sink.writer.free_room(whole), whole);
    return fits - fits % stride;
}

uint64_t push_converted(InputSink& sink, SampleFormat format, std::span<const std::byte> buffer) {
    const std::size_t size = sample_bytes(format);
    const uint64_t count = buffer.size() / size;
    sink.activity.fetch_add(count, std::memory_order_relaxed);
    if (!sink.writer.valid()) {
        return 0;
    }
    const uint64_t fits = fitting_samples(sink, count);
    // Converted in pieces on the stack: a device buffer of any length needs no allocation.
    constexpr std::size_t piece = 256;
    float converted[piece];
    float loudest = 0.0f;
    uint64_t written = 0;
    while (written < fits) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(piece, fits - written));
        convert_captured(format, buffer.data() + written * size, converted, n);
        for (std::size_t i = 0; i < n; ++i) {
            loudest = std::max(loudest, std::fabs(converted[i]));
        }
        const uint64_t taken = sink.writer.write(std::span<const float>(converted, n));
        written += taken;
        if (taken < n) {
            break;  // cannot happen: only this end writes, and the room was counted
        }
    }
    raise_peak(sink.peak, loudest);
    return written;
}

}  // namespace

uint64_t receive_input_samples(InputSink& sink, std::span<const float> samples) {
    return push_converted(sink, SampleFormat::F32, std::as_bytes(samples));
}

uint64_t push_capture_samples(InputSink& sink, std::span<const std::byte> buffer) {
    return push_converted(sink, sink.format, buffer);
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

OutputSink::OutputSink(uint32_t device_rate, SampleFormat device_format)
    : feed(device_rate), format(device_format) {
    if (device_format != SampleFormat::F32) {
        scratch.assign(monitor_scratch_samples, 0.0f);
    }
}

void play_monitor_output(OutputSink& sink, std::span<float> buffer) {
    sink.activity.fetch_add(1, std::memory_order_relaxed);
    feed_monitor_output(sink.feed, sink.reader, buffer, sink.channels, *sink.counters);
}

void fill_monitor_buffer(OutputSink& sink, std::span<std::byte> buffer) {
    const std::size_t size = sample_bytes(sink.format);
    const std::size_t count = buffer.size() / size;
    const std::size_t stride = std::max<uint16_t>(sink.channels, 1);
    const std::size_t whole = count - count % stride;
    if (sink.format == SampleFormat::F32) {
        auto* samples = reinterpret_cast<float*>(buffer.data());
        play_monitor_output(sink, std::span<float>(samples, whole));
        std::fill(samples + whole, samples + count, 0.0f);
    } else {
        sink.activity.fetch_add(1, std::memory_order_relaxed);
        // Pieces of whole frames, each at most the scratch the stream was opened with.
        const std::size_t room = sink.scratch.size() - sink.scratch.size() % stride;
        std::size_t done = 0;
        while (room > 0 && done < whole) {
            const std::size_t n = std::min(room, whole - done);
            std::span<float> piece(sink.scratch.data(), n);
            feed_monitor_output(sink.feed, sink.reader, piece, sink.channels, *sink.counters);
            convert_played(sink.format, piece.data(), buffer.data() + done * size, n);
            done += n;
        }
        // A partial last frame (and, were there no scratch, every frame) plays silence, never
        // what the buffer held before.
        constexpr float silence = 0.0f;
        for (std::size_t at = done; at < count; ++at) {
            convert_played(sink.format, &silence, buffer.data() + at * size, 1);
        }
    }
    // Bytes past the last whole sample are left to no one: zero them too.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(count * size), buffer.end(),
              std::byte{0});
}

}  // namespace tandra::audio
