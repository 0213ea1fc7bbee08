#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "audio/devices/device_host.h"

namespace tandra::audio {
namespace {

std::unique_ptr<InputSink> sink_for(uint64_t ring_samples, uint16_t channels, SampleFormat format,
                                    RingReader& reader) {
    auto sink = std::make_unique<InputSink>();
    RingEnds ends = make_sample_ring(ring_samples);
    sink->writer = std::move(ends.writer);
    reader = std::move(ends.reader);
    sink->channels = channels;
    sink->format = format;
    return sink;
}

std::vector<float> read_all(RingReader& reader) {
    std::vector<float> out(reader.readable());
    reader.copy(0, out);
    reader.consume(out.size());
    return out;
}

TEST(DeviceCallbacks, IntegerCaptureReachesTheRingAsFloatsWithItsPeak) {
    RingReader reader;
    auto owner = sink_for(64, 2, SampleFormat::S16, reader);
    InputSink& sink = *owner;
    const int16_t buffer[] = {16384, -32768, 0, 8192};
    EXPECT_EQ(push_capture_samples(sink, std::as_bytes(std::span(buffer))), 4u);
    EXPECT_EQ(read_all(reader), (std::vector<float>{0.5f, -1.0f, 0.0f, 0.25f}));
    EXPECT_EQ(sink.peak.load(), 1.0f);
    EXPECT_EQ(sink.activity.load(), 4u);
}

TEST(DeviceCallbacks, AFullRingTakesNothingButTheDeliveryIsCounted) {
    RingReader reader;
    auto owner = sink_for(4, 2, SampleFormat::U8, reader);
    InputSink& sink = *owner;
    const uint8_t first[] = {128, 128, 128, 128};
    push_capture_samples(sink, std::as_bytes(std::span(first)));
    const uint8_t loud[] = {0, 255, 0, 255};
    EXPECT_EQ(push_capture_samples(sink, std::as_bytes(std::span(loud))), 0u);
    EXPECT_EQ(sink.peak.load(), 0.0f);  // nothing written, nothing measured
    EXPECT_EQ(sink.activity.load(), 8u);
}

TEST(DeviceCallbacks, CapturedNotANumberIsStoredAsSilenceAndLeavesThePeak) {
    RingReader reader;
    auto owner = sink_for(8, 1, SampleFormat::F32, reader);
    InputSink& sink = *owner;
    const float buffer[] = {0.25f, std::numeric_limits<float>::quiet_NaN()};
    push_capture_samples(sink, std::as_bytes(std::span(buffer)));
    EXPECT_EQ(read_all(reader), (std::vector<float>{0.25f, 0.0f}));
    EXPECT_EQ(sink.peak.load(), 0.25f);
}

TEST(DeviceCallbacks, OnlyTheWrittenFramesRaiseThePeak) {
    RingReader reader;
    auto owner = sink_for(2, 2, SampleFormat::F32, reader);
    InputSink& sink = *owner;
    const float buffer[] = {0.1f, 0.2f, 0.9f, 0.9f};
    EXPECT_EQ(receive_input_samples(sink, buffer), 2u);
    EXPECT_EQ(sink.peak.load(), 0.2f);
}

// A monitor ring holding `frames` stereo frames of `value`, already playing.
std::shared_ptr<OutputSink> playing_sink(SampleFormat format, uint16_t channels, float value,
                                         uint64_t frames, RingWriter& writer) {
    auto sink = std::make_shared<OutputSink>(48000, format);
    RingEnds ends = make_sample_ring(2 * frames);
    sink->reader = std::move(ends.reader);
    sink->channels = channels;
    sink->counters = std::make_shared<MonitorCounters>();
    writer = std::move(ends.writer);
    writer.write(std::vector<float>(2 * frames, value));
    return sink;
}

TEST(DeviceCallbacks, AnIntegerOutputPlaysLongBuffersWithoutGrowingItsScratch) {
    RingWriter writer;
    // 8 channels of 4096 frames and then more than the scratch holds.
    const uint64_t frames = 5000;
    auto sink = playing_sink(SampleFormat::S16, 8, 0.5f, frames + 2000, writer);
    const float* scratch = sink->scratch.data();
    const std::size_t capacity = sink->scratch.capacity();
    std::vector<int16_t> out(frames * 8, 7);
    fill_monitor_buffer(*sink, std::as_writable_bytes(std::span(out)));
    EXPECT_EQ(sink->scratch.data(), scratch);
    EXPECT_EQ(sink->scratch.capacity(), capacity);
    EXPECT_GE(capacity, std::size_t{8 * 4096});
    for (std::size_t frame : {std::size_t{0}, std::size_t{4095}, std::size_t{4096}, frames - 1}) {
        bool stale = false;
        for (std::size_t c = 0; c < 8; ++c) {
            stale |= out[frame * 8 + c] == 7;
        }
        EXPECT_FALSE(stale) << "frame " << frame;
    }
}

TEST(DeviceCallbacks, APartialLastFrameOfAnOutputBufferPlaysSilence) {
    struct Case {
        SampleFormat format;
        std::vector<std::byte> silence;
    };
    const int16_t s16_zero = 0;
    const uint16_t u16_zero = 32768;
    const int32_t s32_zero = 0;
    const float f32_zero = 0.0f;
    auto bytes = [](const auto& v) {
        std::vector<std::byte> b(sizeof v);
        std::memcpy(b.data(), &v, sizeof v);
        return b;
    };
    const Case cases[] = {{SampleFormat::S16, bytes(s16_zero)},
                          {SampleFormat::U16, bytes(u16_zero)},
                          {SampleFormat::S32, bytes(s32_zero)},
                          {SampleFormat::F32, bytes(f32_zero)}};
    for (const Case& c : cases) {
        RingWriter writer;
        auto sink = playing_sink(c.format, 2, 0.5f, 4000, writer);
        const std::size_t size = sample_bytes(c.format);
        // Three whole stereo frames and one lone sample, over bytes that held something else.
        std::vector<std::byte> out(7 * size, std::byte{0x5a});
        fill_monitor_buffer(*sink, out);
        const std::vector<std::byte> tail(out.end() - static_cast<std::ptrdiff_t>(size), out.end());
        EXPECT_EQ(tail, c.silence) << sample_format_name(c.format);
    }
}

}  // namespace
}  // namespace tandra::audio
