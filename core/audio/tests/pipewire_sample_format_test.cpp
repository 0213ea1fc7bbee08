#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "audio/devices/pipewire_host.h"
#include "pipewire_host_suite.h"
#include "testing/poll_until.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

class PipewireSampleFormatTest : public PipewireHostSuite {};

// A steady 0.25 played through an integer stream and recorded through another comes back as
// 0.25: both conversions are exact for it.
TEST_F(PipewireSampleFormatTest, IntegerStreamsPlayAndRecordThroughTheSoundServer) {
    struct Case {
        SampleFormat played;
        SampleFormat recorded;
    };
    const Case cases[] = {{SampleFormat::S16, SampleFormat::S16},
                          {SampleFormat::S32, SampleFormat::U8},
                          {SampleFormat::S16, SampleFormat::F64}};
    for (const Case& c : cases) {
        const std::vector<AudioDevice> devices = host_->list_devices();
        const AudioDevice* speakers = nullptr;
        const AudioDevice* monitor = nullptr;
        for (const AudioDevice& device : devices) {
            speakers = device.id == "pipewire:test_speakers" ? &device : speakers;
            monitor = device.id == "pipewire:test_speakers.monitor" ? &device : monitor;
        }
        ASSERT_TRUE(speakers && monitor);
        DeviceFormat out_format{48000, 2, 480, c.played};
        RingEnds bus = make_sample_ring(19200);
        auto output = std::make_shared<OutputSink>(48000, c.played);
        output->reader = std::move(bus.reader);
        output->channels = 2;
        output->counters = std::make_shared<MonitorCounters>();
        auto playing = host_->open_output(*speakers, out_format, output);
        ASSERT_TRUE(playing) << playing.error().message;

        RingEnds recorded = make_sample_ring(48000);
        auto input = std::make_shared<InputSink>();
        input->writer = std::move(recorded.writer);
        input->channels = 2;
        input->format = c.recorded;
        auto recording =
            host_->open_input(*monitor, DeviceFormat{48000, 2, 480, c.recorded}, input);
        ASSERT_TRUE(recording) << recording.error().message;

        uint64_t steady = 0;
        poll_until([&] {
            std::vector<float> frames(
                std::min<uint64_t>(bus.writer.free_room(1920), 1920) & ~uint64_t{1}, 0.25f);
            bus.writer.write(frames);
            std::vector<float> chunk(recorded.reader.readable());
            recorded.reader.copy(0, chunk);
            recorded.reader.consume(chunk.size());
            for (float x : chunk) {
                steady += std::fabs(x - 0.25f) < 1e-3f;
            }
            return steady >= 4800;
        });
        EXPECT_GE(steady, 4800u) << sample_format_name(c.played) << " to "
                                 << sample_format_name(c.recorded);
        EXPECT_FALSE(output->failed.load());
        EXPECT_FALSE(input->failed.load());
    }
}

// The sound server takes unsigned 16-bit streams but never moves their sound: refused at open.
TEST_F(PipewireSampleFormatTest, UnsignedSixteenBitStreamsAreRefused) {
    const std::vector<AudioDevice> devices = host_->list_devices();
    for (const AudioDevice& device : devices) {
        if (device.id == "pipewire:test_speakers") {
            auto output = std::make_shared<OutputSink>(48000, SampleFormat::U16);
            output->counters = std::make_shared<MonitorCounters>();
            auto playing =
                host_->open_output(device, DeviceFormat{48000, 2, 480, SampleFormat::U16}, output);
            ASSERT_FALSE(playing);
            EXPECT_EQ(playing.error().message, "unsupported output format U16");
        }
        if (device.id == "pipewire:test_speakers.monitor") {
            auto input = std::make_shared<InputSink>();
            auto recording =
                host_->open_input(device, DeviceFormat{48000, 2, 480, SampleFormat::U16}, input);
            ASSERT_FALSE(recording);
            EXPECT_EQ(recording.error().message, "unsupported sample format U16");
        }
    }
}

}  // namespace
}  // namespace tandra::audio
