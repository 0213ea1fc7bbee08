#include "audio/devices/pipewire_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <thread>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "pipewire_host_suite.h"
#include "testing/poll_until.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

const AudioDevice* find_device(const std::vector<AudioDevice>& devices, std::string_view id) {
    auto it = std::find_if(devices.begin(), devices.end(),
                           [&](const AudioDevice& device) { return device.id == id; });
    return it == devices.end() ? nullptr : &*it;
}

class PipewireHostTest : public PipewireHostSuite {};

TEST_F(PipewireHostTest, ListsTheSinkAndItsMonitorWithTheDefaultDevices) {
    const std::vector<AudioDevice> devices = host_->list_devices();
    const AudioDevice* speakers = find_device(devices, "pipewire:test_speakers");
    ASSERT_NE(speakers, nullptr);
    EXPECT_EQ(speakers->name, "Test Speakers");
    EXPECT_TRUE(speakers->is_output);
    EXPECT_FALSE(speakers->is_input);
    EXPECT_TRUE(speakers->is_default_output);
    EXPECT_FALSE(speakers->is_default);
    EXPECT_EQ(speakers->identity.device_class, "audio_output");
    EXPECT_EQ(speakers->identity.backend, "pipewire");
    EXPECT_EQ(speakers->format.rate, 48000u);
    EXPECT_EQ(speakers->format.channels, 2u);

    const AudioDevice* monitor = find_device(devices, "pipewire:test_speakers.monitor");
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->name, "Monitor of Test Speakers");
    EXPECT_TRUE(monitor->is_input);
    EXPECT_TRUE(monitor->is_loopback);
    EXPECT_FALSE(speakers->is_loopback);
    EXPECT_EQ(monitor->identity.device_class, "audio_output");
    EXPECT_EQ(monitor->identity.instance, "monitor:");
    // WirePlumber records from the only sink's monitor when there is no source.
    EXPECT_TRUE(monitor->is_default);
    EXPECT_EQ(host_->default_output_id(), "pipewire:test_speakers");
    EXPECT_EQ(host_->default_input_id(), "pipewire:test_speakers.monitor");
}

// Plays a monitor bus into the sink and records the sink's monitor: what comes back is what was
// played, frame by frame, with its level.
TEST_F(PipewireHostTest, RecordsFromTheSinksMonitorWhatTheMonitorBusPlays) {
    const std::vector<AudioDevice> devices = host_->list_devices();
    const AudioDevice* speakers = find_device(devices, "pipewire:test_speakers");
    const AudioDevice* monitor = find_device(devices, "pipewire:test_speakers.monitor");
    ASSERT_TRUE(speakers && monitor);
    const DeviceFormat format{48000, 2, 480};

    RingEnds bus = make_sample_ring(19200);
    auto output = std::make_shared<OutputSink>(format.rate);
    output->reader = std::move(bus.reader);
    output->channels = 2;
    output->counters = std::make_shared<MonitorCounters>();
    auto playing = host_->open_output(*speakers, format, output);
    ASSERT_TRUE(playing) << playing.error().message;

    RingEnds recorded = make_sample_ring(48000);
    auto input = std::make_shared<InputSink>();
    input->writer = std::move(recorded.writer);
    input->channels = 2;
    auto recording = host_->open_input(*monitor, format, input);
    ASSERT_TRUE(recording) << recording.error().message;

    // One second of a 1 kHz sine at 0.5 on the left, and on the right the left times -0.5: a
    // power of two, so every frame that comes back, interpolated or not, keeps that relation
    // exactly unless channels are swapped, shifted or mixed.
    std::vector<float> captured;
    uint64_t written = 0;
    const uint64_t total = 48000;
    poll_until([&] {
        std::vector<float> frames;
        while (written < total &&
               frames.size() + 2 <= std::min<uint64_t>(bus.writer.free_room(1920), 1920)) {
            const float left =
                static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 *
                                                  static_cast<double>(written) / 48000.0));
            frames.push_back(left);
            frames.push_back(left * -0.5f);
            ++written;
        }
        bus.writer.write(frames);
        std::vector<float> chunk(recorded.reader.readable());
        recorded.reader.copy(0, chunk);
        recorded.reader.consume(chunk.size());
        captured.insert(captured.end(), chunk.begin(), chunk.end());
        return captured.size() >= 2 * 36000;
    });
    ASSERT_GE(captured.size(), 2u * 36000) << "the monitor recorded too little";

    EXPECT_GT(output->activity.load(), 0u);
    EXPECT_GT(input->activity.load(), 0u);
    EXPECT_FALSE(output->failed.load());
    EXPECT_FALSE(input->failed.load());

    float peak = 0.0f;
    double square = 0.0;
    uint64_t sounding = 0;
    uint64_t dropped = 0;
    for (size_t frame = 0; frame + 1 < captured.size(); frame += 2) {
        const float left = captured[frame];
        const float right = captured[frame + 1];
        if (right != left * -0.5f) {
            // The server may drop or repeat one channel's buffer for a cycle when the machine is
            // busy; a swapped, shifted or mixed channel mismatches on every frame instead, far
            // past the share allowed below.
            ++dropped;
        }
        peak = std::max(peak, std::fabs(left));
        if (left != 0.0f) {
            square += static_cast<double>(left) * left;
            ++sounding;
        }
    }
    // Two of the server's 480-frame cycles in the 36,000 frames recorded.
    EXPECT_LE(dropped, captured.size() / 2 / 32) << "frames whose channels do not match";
    EXPECT_NEAR(20.0 * std::log10(peak), -6.0206, 0.05);
    ASSERT_GT(sounding, 24000u);
    EXPECT_NEAR(10.0 * std::log10(square / static_cast<double>(sounding)), -9.0309, 0.1);
}

TEST_F(PipewireHostTest, APluggedDeviceIsListedAndItsStreamsFailWhenItIsPulledOut) {
    const uint64_t before = host_->changes();
    auto plugged = PluggedSink::plug("test_headphones");
    ASSERT_TRUE(plugged) << plugged.error();
    ASSERT_TRUE(poll_until([&] {
        return find_device(host_->list_devices(), "pipewire:test_headphones.monitor") != nullptr;
    }));
    EXPECT_GT(host_->changes(), before);
    const std::vector<AudioDevice> devices = host_->list_devices();
    const AudioDevice* headphones = find_device(devices, "pipewire:test_headphones");
    ASSERT_NE(headphones, nullptr);
    EXPECT_EQ(headphones->name, "Plugged Headphones");

    RingEnds recorded = make_sample_ring(48000);
    auto input = std::make_shared<InputSink>();
    input->writer = std::move(recorded.writer);
    auto recording = host_->open_input(*find_device(devices, "pipewire:test_headphones.monitor"),
                                       DeviceFormat{48000, 2, 480}, input);
    ASSERT_TRUE(recording) << recording.error().message;
    EXPECT_FALSE(input->failed.load());

    ::testing::internal::CaptureStderr();
    plugged.value().reset();
    const bool failed = poll_until([&] { return input->failed.load(); });
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(failed);
    EXPECT_NE(said.find("audio capture Monitor of Plugged Headphones: "), std::string::npos)
        << said;
    EXPECT_EQ(find_device(host_->list_devices(), "pipewire:test_headphones"), nullptr);
    auto reopened =
        host_->open_input(*headphones, DeviceFormat{48000, 2, 480}, std::make_shared<InputSink>());
    ASSERT_FALSE(reopened);
    EXPECT_EQ(reopened.error().message, "the device isn't connected");
}

constexpr std::string_view disconnect_words = "may have been disconnected";

// Closing a stream of our own is no disconnect: nothing says the device left. A device pulled
// out still says so.
TEST_F(PipewireHostTest, StreamsClosedOnPurposeSayNothingOfADisconnect) {
    const std::vector<AudioDevice> devices = host_->list_devices();
    const AudioDevice* speakers = find_device(devices, "pipewire:test_speakers");
    const AudioDevice* monitor = find_device(devices, "pipewire:test_speakers.monitor");
    ASSERT_TRUE(speakers && monitor);
    const DeviceFormat format{48000, 2, 480};
    RingEnds bus = make_sample_ring(19200);
    auto output = std::make_shared<OutputSink>(format.rate);
    output->reader = std::move(bus.reader);
    output->channels = 2;
    output->counters = std::make_shared<MonitorCounters>();
    auto playing = host_->open_output(*speakers, format, output);
    ASSERT_TRUE(playing) << playing.error().message;
    RingEnds recorded = make_sample_ring(48000);
    auto input = std::make_shared<InputSink>();
    input->writer = std::move(recorded.writer);
    auto recording = host_->open_input(*monitor, format, input);
    ASSERT_TRUE(recording) << recording.error().message;
    ASSERT_TRUE(
        poll_until([&] { return output->activity.load() > 0 && input->activity.load() > 0; }));

    ::testing::internal::CaptureStderr();
    playing->reset();
    recording->reset();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find(disconnect_words), std::string::npos) << said;
    EXPECT_FALSE(output->failed.load());
    EXPECT_FALSE(input->failed.load());

    auto plugged = PluggedSink::plug("test_headphones");
    ASSERT_TRUE(plugged) << plugged.error();
    ASSERT_TRUE(poll_until([&] {
        return find_device(host_->list_devices(), "pipewire:test_headphones.monitor") != nullptr;
    }));
    auto lost = std::make_shared<InputSink>();
    RingEnds lost_ring = make_sample_ring(48000);
    lost->writer = std::move(lost_ring.writer);
    auto pulled = host_->open_input(
        *find_device(host_->list_devices(), "pipewire:test_headphones.monitor"), format, lost);
    ASSERT_TRUE(pulled) << pulled.error().message;
    ::testing::internal::CaptureStderr();
    plugged.value().reset();
    const bool failed = poll_until([&] { return lost->failed.load(); });
    const std::string told = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(failed);
    EXPECT_NE(told.find(disconnect_words), std::string::npos) << told;
}

// The engine closes its streams when a monitor bus is switched off, a source is removed and the
// engine ends: none of these says a device was disconnected.
TEST_F(PipewireHostTest, TheEngineClosingItsStreamsSaysNothingOfADisconnect) {
    EngineOptions options;
    options.host = host_;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine) << engine.error().message;
    AudioEngine& audio = **engine;
    audio.set_monitor_device(0, "pipewire:test_speakers");
    InputPlan tone;
    tone.id = "tone";
    tone.name = "tone";
    tone.kind = input_kind::Pushed{48000, 2};
    tone.monitor = MonitorMode::HeadphonesOnly;
    auto recorder = [](std::string id) {
        InputPlan plan;
        plan.id = id;
        plan.name = std::move(id);
        plan.kind = input_kind::Device{"pipewire:test_speakers.monitor"};
        plan.tracks = 1;
        plan.on_air = true;
        return plan;
    };
    Receiver<TapBlock> first = audio.add_clean_tap("first", 400);
    Receiver<TapBlock> second = audio.add_clean_tap("second", 400);
    audio.set_audio_inputs({tone, recorder("first"), recorder("second")});

    // Both recorders hear the tone: the monitor bus plays and both captures run.
    bool first_heard = false;
    bool second_heard = false;
    uint64_t frame = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    auto next = std::chrono::steady_clock::now();
    auto loud = [](const TapBlock& tap) {
        return std::ranges::any_of(*tap.samples, [](float s) { return std::fabs(s) > 0.25f; });
    };
    while (!(first_heard && second_heard) && std::chrono::steady_clock::now() < deadline) {
        std::vector<float> block;
        for (int f = 0; f < 480; ++f, ++frame) {
            const float sample =
                static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 *
                                                  static_cast<double>(frame) / 48000.0));
            block.push_back(sample);
            block.push_back(sample);
        }
        audio.push_input_samples("tone", block);
        next += 10ms;
        std::this_thread::sleep_until(next);
        while (auto tap = first.try_recv()) {
            first_heard = first_heard || loud(*tap);
        }
        while (auto tap = second.try_recv()) {
            second_heard = second_heard || loud(*tap);
        }
    }
    ASSERT_TRUE(first_heard && second_heard)
        << "monitor error: " << audio.monitor_device_error(0).value_or("none");

    ::testing::internal::CaptureStderr();
    audio.set_monitor_device(0, std::nullopt);
    audio.set_audio_inputs({tone, recorder("second")});
    engine->reset();  // closes what is still open
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find(disconnect_words), std::string::npos) << said;
}

// The whole road: the engine plays a tone on a monitor bus into the sink, records the sink's
// monitor as a device input and hears the tone at its level.
TEST_F(PipewireHostTest, TheEngineHearsTheToneItPlaysIntoTheSink) {
    EngineOptions options;
    options.host = host_;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine) << engine.error().message;
    AudioEngine& audio = **engine;
    audio.set_monitor_device(0, "pipewire:test_speakers");

    InputPlan tone;
    tone.id = "tone";
    tone.name = "tone";
    tone.kind = input_kind::Pushed{48000, 2};
    tone.monitor = MonitorMode::HeadphonesOnly;
    InputPlan recorder;
    recorder.id = "recorder";
    recorder.name = "recorder";
    recorder.kind = input_kind::Device{"pipewire:test_speakers.monitor"};
    recorder.tracks = 1;
    recorder.on_air = true;
    Receiver<TapBlock> heard = audio.add_clean_tap("recorder", 400);
    audio.set_audio_inputs({tone, recorder});

    uint64_t frame = 0;
    float peak = 0.0f;
    int loud_blocks = 0;
    auto next = std::chrono::steady_clock::now();
    poll_until([&] {
        std::vector<float> block;
        for (int f = 0; f < 480; ++f, ++frame) {
            const float sample =
                static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 *
                                                  static_cast<double>(frame) / 48000.0));
            block.push_back(sample);
            block.push_back(sample);
        }
        audio.push_input_samples("tone", block);
        next += 10ms;
        std::this_thread::sleep_until(next);
        while (auto tap = heard.try_recv()) {
            float block_peak = 0.0f;
            for (float sample : *tap->samples) {
                block_peak = std::max(block_peak, std::fabs(sample));
            }
            if (block_peak > 0.25f) {
                ++loud_blocks;
                peak = std::max(peak, block_peak);
            }
        }
        return loud_blocks >= 50;
    });
    ASSERT_GE(loud_blocks, 50) << "the recorder heard too little; monitor error: "
                               << audio.monitor_device_error(0).value_or("none");
    EXPECT_NEAR(20.0 * std::log10(peak), -6.0206, 0.1);
}

// A device that only plays, opened for capture, records what it plays: its stream runs.
TEST_F(PipewireHostTest, AnOutputOpenedForCaptureRecordsWhatItPlays) {
    const std::vector<AudioDevice> devices = host_->list_devices();
    const AudioDevice* speakers = find_device(devices, "pipewire:test_speakers");
    ASSERT_NE(speakers, nullptr);
    auto input = std::make_shared<InputSink>();
    RingEnds recorded = make_sample_ring(48000);
    input->writer = std::move(recorded.writer);
    auto recording = host_->open_input(*speakers, DeviceFormat{48000, 2, 480}, input);
    ASSERT_TRUE(recording) << recording.error().message;
    EXPECT_TRUE(poll_until([&] { return input->activity.load() >= 4800; }));
    EXPECT_FALSE(input->failed.load());
}

TEST_F(PipewireHostTest, AMicrophoneIsListedAsAnInputAndRecorded) {
    auto plugged = PluggedSink::plug("test_microphone", "Audio/Source/Virtual", "Test Microphone");
    ASSERT_TRUE(plugged) << plugged.error();
    ASSERT_TRUE(poll_until(
        [&] { return find_device(host_->list_devices(), "pipewire:test_microphone") != nullptr; }));
    const std::vector<AudioDevice> devices = host_->list_devices();
    const AudioDevice* microphone = find_device(devices, "pipewire:test_microphone");
    ASSERT_NE(microphone, nullptr);
    EXPECT_EQ(microphone->name, "Test Microphone");
    EXPECT_TRUE(microphone->is_input);
    EXPECT_FALSE(microphone->is_output);
    EXPECT_FALSE(microphone->is_loopback);
    EXPECT_EQ(microphone->identity.device_class, "audio_input");
    EXPECT_EQ(find_device(devices, "pipewire:test_microphone.monitor"), nullptr);

    auto input = std::make_shared<InputSink>();
    RingEnds recorded = make_sample_ring(48000);
    input->writer = std::move(recorded.writer);
    auto recording = host_->open_input(*microphone, DeviceFormat{48000, 2, 480}, input);
    ASSERT_TRUE(recording) << recording.error().message;
    // A null source plays silence, but it plays: the stream's callback runs.
    EXPECT_TRUE(poll_until([&] { return input->activity.load() >= 4800; }));
    EXPECT_GE(recorded.reader.readable(), 4800u);
}

// Defined last of its suite, so it runs last: it restarts the daemons the suite shares.
TEST_F(PipewireHostTest, AfterTheSoundServerRestartsTheDevicesComeBack) {
    const std::vector<AudioDevice> devices = host_->list_devices();
    const AudioDevice* monitor = find_device(devices, "pipewire:test_speakers.monitor");
    ASSERT_NE(monitor, nullptr);
    auto input = std::make_shared<InputSink>();
    RingEnds recorded = make_sample_ring(48000);
    input->writer = std::move(recorded.writer);
    auto recording = host_->open_input(*monitor, DeviceFormat{48000, 2, 480}, input);
    ASSERT_TRUE(recording) << recording.error().message;
    const uint64_t before = host_->changes();

    auto restarted = daemon().restart();
    ASSERT_TRUE(restarted) << restarted.error();
    EXPECT_TRUE(poll_until([&] { return input->failed.load(); }));
    // Found again within the 3 s the host waits between tries, and the time to start.
    poll_until([&] {
        return find_device(host_->list_devices(), "pipewire:test_speakers.monitor") != nullptr;
    });
    const std::vector<AudioDevice> again = host_->list_devices();
    const AudioDevice* back = find_device(again, "pipewire:test_speakers.monitor");
    ASSERT_NE(back, nullptr);
    EXPECT_GT(host_->changes(), before);
    auto reopened =
        host_->open_input(*back, DeviceFormat{48000, 2, 480}, std::make_shared<InputSink>());
    EXPECT_TRUE(reopened) << reopened.error().message;
}

TEST(PipewireHost, WithoutADaemonTheHostIsRefusedWithTheReason) {
    const char* kept = std::getenv("PIPEWIRE_RUNTIME_DIR");
    const std::string saved = kept ? kept : "";
    char empty[] = "/tmp/tandra-no-pipewire-XXXXXX";
    ASSERT_NE(mkdtemp(empty), nullptr);
    setenv("PIPEWIRE_RUNTIME_DIR", empty, 1);
    auto host = make_pipewire_host();
    if (kept) {
        setenv("PIPEWIRE_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("PIPEWIRE_RUNTIME_DIR");
    }
    std::filesystem::remove(empty);
    ASSERT_FALSE(host);
    EXPECT_TRUE(host.error().message.starts_with("couldn't connect to PipeWire: "))
        << host.error().message;
}

}  // namespace
}  // namespace tandra::audio
