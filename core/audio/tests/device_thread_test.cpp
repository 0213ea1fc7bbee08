#include "audio/devices/device_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "audio/engine/audio_engine.h"
#include "audio/devices/null_host.h"
#include "testing/poll_until.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

AudioDevice null_device(std::string id, bool input) {
    AudioDevice device;
    device.id = std::move(id);
    device.name = device.id;
    device.is_input = input;
    device.is_output = !input;
    device.identity.id = device.id;
    return device;
}

TEST(DeviceThread, AnInputWhoseDeviceIsPulledOutWaitsAndReopensWhenItReturns) {
    auto host = std::make_shared<NullHost>();
    host->add_device(null_device("null:mic", true));
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    InputPlan plan;
    plan.id = "m";
    plan.name = "m";
    plan.kind = input_kind::Device{"null:mic"};
    audio.set_audio_inputs({plan});
    ASSERT_TRUE(poll_until([&] { return host->is_open("null:mic"); }));

    host->remove_device("null:mic");
    ASSERT_TRUE(poll_until([&] { return !host->is_open("null:mic"); }));

    host->add_device(null_device("null:mic", true));
    EXPECT_TRUE(poll_until([&] { return host->is_open("null:mic"); }));
}

TEST(DeviceThread, AMonitorDeviceThatIsMissingIsTriedAgainUntilItIsPluggedIn) {
    auto host = std::make_shared<NullHost>();
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    audio.set_monitor_device(0, "null:phones");
    ASSERT_TRUE(poll_until([&] { return audio.monitor_device_error(0).has_value(); }));
    EXPECT_EQ(audio.monitor_device_error(0), "the monitoring device isn't connected");

    host->add_device(null_device("null:phones", false));
    ASSERT_TRUE(poll_until([&] { return host->is_playing("null:phones"); }));
    EXPECT_TRUE(poll_until([&] { return !audio.monitor_device_error(0).has_value(); }));

    // Pulled out, the bus's stream closes and the bus waits for the device again.
    host->remove_device("null:phones");
    EXPECT_TRUE(poll_until([&] { return !host->is_playing("null:phones"); }));
    EXPECT_TRUE(poll_until([&] { return audio.monitor_device_error(0).has_value(); }));
}

// A monitor bus on a device whose samples the engine cannot play says so, naming the format,
// and never opens a stream it would fill with the wrong samples.
TEST(DeviceThread, AMonitorDeviceInAFormatTheEngineCannotPlayNamesTheFormat) {
    struct Case {
        SampleFormat format;
        const char* problem;
    };
    const Case cases[] = {
        {SampleFormat::U8, "unsupported output format U8"},
        {SampleFormat::S8, "unsupported output format I8"},
        {SampleFormat::F64, "unsupported output format F64"},
    };
    for (const Case& c : cases) {
        auto host = std::make_shared<NullHost>();
        AudioDevice speakers = null_device("null:speakers", false);
        speakers.format.sample_format = c.format;
        host->add_device(speakers);
        EngineOptions options;
        options.host = host;
        auto engine = start_audio_engine(std::move(options));
        ASSERT_TRUE(engine);
        AudioEngine& audio = **engine;
        audio.set_monitor_device(0, "null:speakers");
        ASSERT_TRUE(poll_until([&] { return audio.monitor_device_error(0).has_value(); }))
            << c.problem;
        EXPECT_EQ(audio.monitor_device_error(0), c.problem);
        EXPECT_FALSE(host->is_playing("null:speakers")) << c.problem;
    }
}

}  // namespace
}  // namespace tandra::audio

namespace tandra::audio {
namespace {

TEST(DeviceThread, AMonitorBusOnTheDefaultOutputMovesWhenTheDefaultChanges) {
    auto host = std::make_shared<NullHost>();
    AudioDevice speakers = null_device("null:speakers", false);
    speakers.is_default_output = true;
    host->add_device(speakers);
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    audio.set_monitor_device(0, std::string());  // the default output
    ASSERT_TRUE(poll_until([&] { return host->is_playing("null:speakers"); }));

    // Headphones plugged in and chosen as the default: the bus follows without being told.
    host->add_device(null_device("null:headphones", false));
    host->set_default_output("null:headphones");
    // Sooner than a silent stream is given up on (3 s): the change itself moved it.
    EXPECT_TRUE(poll_until([&] { return host->is_playing("null:headphones"); }, 2s));
    EXPECT_FALSE(host->is_playing("null:speakers"));
}

TEST(DeviceThread, ReceivedSamplesRaiseTheInputsPeakAndReachItsRingInWholeFrames) {
    InputSink sink;
    RingEnds ends = make_sample_ring(16);
    sink.writer = std::move(ends.writer);
    sink.channels = 2;
    const std::vector<float> samples = {0.1f, -0.5f, std::numeric_limits<float>::quiet_NaN(), 0.2f,
                                        0.3f};
    EXPECT_EQ(receive_input_samples(sink, samples), 4u);  // the odd sample is no frame
    EXPECT_EQ(sink.peak.load(), 0.5f);
    EXPECT_EQ(sink.activity.load(), 5u);
    const std::vector<float> quieter = {0.25f, 0.25f};
    receive_input_samples(sink, quieter);
    EXPECT_EQ(sink.peak.load(), 0.5f);
}

}  // namespace
}  // namespace tandra::audio
