// What the device thread tells the user about each input and monitor bus: the status texts the
// meters show and the lines it writes to the standard error stream.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "audio/engine/audio_engine.h"
#include "audio/devices/device_log.h"
#include "audio/devices/null_host.h"
#include "base/uuid.h"
#include "model/devices/device_session.h"
#include "testing/poll_until.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

AudioDevice null_input(std::string id, std::string name) {
    AudioDevice device;
    device.id = std::move(id);
    device.name = std::move(name);
    device.is_input = true;
    device.identity.id = device.id;
    device.identity.name = device.name;
    return device;
}

InputPlan device_input(std::string id, std::string reference) {
    InputPlan plan;
    plan.id = id;
    plan.name = std::move(id);
    plan.kind = input_kind::Device{std::move(reference)};
    return plan;
}

InputPlan identity_input(std::string id, std::string name, DeviceIdentity identity) {
    InputPlan plan;
    plan.id = std::move(id);
    plan.name = std::move(name);
    plan.kind = input_kind::Identity{std::move(identity)};
    return plan;
}

// The device key the source's claim in the device session holds.
std::optional<std::string> claim_of(std::string_view source) {
    return device_claim(parse_uuid(source).value());
}

using Status = std::pair<SourceStatus, std::string>;

std::optional<Status> metered(AudioEngine& engine, const std::string& id) {
    for (const SourceLevels& levels : engine.audio_levels_snapshot()) {
        if (levels.source == id) {
            return Status(levels.state, levels.error.value_or(""));
        }
    }
    return std::nullopt;
}

// Whether the mixer hears the source: a source's state reads "ok" from the start, its levels only
// once its device's stream has been handed to the mixer and sound comes through it.
bool heard(AudioEngine& engine, const std::string& id) {
    for (const SourceLevels& levels : engine.audio_levels_snapshot()) {
        if (levels.source == id) {
            return levels.peak_db[0].has_value();
        }
    }
    return false;
}

// An engine on a null host whose standard error stream the test reads.
class DeviceWorkerMessages : public testing::Test {
  protected:
    void SetUp() override {
        host_ = std::make_shared<NullHost>();
        testing::internal::CaptureStderr();
        capturing_ = true;
        EngineOptions options;
        options.host = host_;
        auto engine = start_audio_engine(std::move(options));
        ASSERT_TRUE(engine);
        engine_ = std::move(*engine);
    }
    void TearDown() override {
        engine_.reset();
        said();
    }

    // Everything written so far; the stream is read once.
    const std::string& said() {
        if (capturing_) {
            capturing_ = false;
            said_ = testing::internal::GetCapturedStderr();
        }
        return said_;
    }

    void sound(std::string_view device) {
        const std::vector<float> block(960, 0.25f);
        host_->deliver(device, block);
    }

    // Sends sound until the source is live: its device open, its sound heard.
    bool live(const std::string& source, std::string_view device) {
        return poll_until([&] {
            sound(device);
            return host_->is_open(device) &&
                   metered(*engine_, source) == Status(SourceStatus::Ok, "") &&
                   heard(*engine_, source);
        });
    }

    std::shared_ptr<NullHost> host_;
    std::unique_ptr<AudioEngine> engine_;
    bool capturing_ = false;
    std::string said_;
};

TEST(DeviceWorkerTexts, DeviceLabelsAndStreamDescriptions) {
    const DeviceNames names = {{"pipewire:alsa_input.usb", "USB Mic"}};
    struct Case {
        const char* key;
        const char* label;
    };
    for (const Case& c : {Case{"", "the default input"}, Case{"pipewire:alsa_input.usb", "USB Mic"},
                          Case{"pipewire:alsa_input.pci", "alsa_input.pci"}, Case{"a:b:c", "b:c"},
                          Case{"nocolon", "nocolon"}}) {
        EXPECT_EQ(device_label(c.key, names), c.label) << c.key;
    }
    EXPECT_EQ(input_device_words(""), "the default input");
    EXPECT_EQ(input_device_words("null:mic"), "null:mic");
    EXPECT_EQ(stream_description(48000, 1), "48000 Hz, 1 channel, the system");
    EXPECT_EQ(stream_description(44100, 2), "44100 Hz, 2 channels, the system");
}

TEST_F(DeviceWorkerMessages, InputsThatCannotOpenSayWhyOnTheMetersAndInTheLog) {
    DeviceIdentity desk;
    desk.id = "null:desk";
    desk.name = "Desk Mic";
    const std::string desk_id = "0190a6b2-34aa-7000-8000-0000000000d1";
    engine_->set_audio_inputs({device_input("absent", "null:absent"), device_input("default", ""),
                               identity_input(desk_id, "desk", desk),
                               identity_input("desk-7", "desk 7", desk)});

    struct Case {
        const char* source;
        Status status;
        const char* line;
    };
    const Case cases[] = {
        {"absent",
         {SourceStatus::Waiting, "waiting for absent to be connected"},
         "audio: absent is waiting for null:absent (not connected); opening it when it's back\n"},
        {"default",
         {SourceStatus::Unavailable, "no default input device"},
         "audio: default can't capture from the default input: no default input device; trying "
         "again\n"},
        {desk_id.c_str(),
         {SourceStatus::Waiting, "Waiting for Desk Mic to be connected"},
         "audio: desk can't find its device: Waiting for Desk Mic to be connected\n"},
        // The device session knows a source found by its identity by its UUID.
        {"desk-7",
         {SourceStatus::Waiting, "invalid source id"},
         "audio: desk 7 can't find its device: invalid source id\n"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(poll_until([&] { return metered(*engine_, c.source) == c.status; }))
            << c.source;
    }
    engine_.reset();
    for (const Case& c : cases) {
        EXPECT_NE(said().find(c.line), std::string::npos) << c.line << "in:\n" << said();
    }
}

// Two sources tied to one microphone by its identity (a camera's paired sound and the
// microphone's own source, say): the first wanted holds it and the other waits until it is let
// go. A source set to the device by its text opens it whatever holds it, and holds it too.
TEST_F(DeviceWorkerMessages, TheSecondSourceTiedToADeviceWaitsUntilTheFirstLetsItGo) {
    const AudioDevice mic = null_input("null:mic", "USB Mic");
    host_->add_device(mic);
    const std::string camera = "0190a6b2-34aa-7000-8000-0000000000c1";
    const std::string microphone = "0190a6b2-34aa-7000-8000-0000000000c2";
    const InputPlan waiting = identity_input(microphone, "Microphone", mic.identity);
    const InputPlan line = device_input("Line", "null:mic");
    engine_->set_audio_inputs({identity_input(camera, "Camera", mic.identity), line, waiting});
    ASSERT_TRUE(live(camera, "null:mic"));
    EXPECT_TRUE(live("Line", "null:mic"));
    const Status in_use(SourceStatus::Waiting, "Waiting for USB Mic; another source is using it");
    EXPECT_TRUE(poll_until([&] { return metered(*engine_, microphone) == in_use; }));
    EXPECT_EQ(claim_of(camera), "null:mic");
    EXPECT_EQ(claim_of(microphone), std::nullopt);

    engine_->set_audio_inputs({line, waiting});
    EXPECT_TRUE(poll_until([&] { return !claim_of(camera); }));
    EXPECT_EQ(metered(*engine_, microphone), in_use);

    engine_->set_audio_inputs({waiting});
    EXPECT_TRUE(live(microphone, "null:mic"));
    EXPECT_EQ(claim_of(microphone), "null:mic");

    engine_->set_audio_inputs({});
    EXPECT_TRUE(poll_until([&] { return !claim_of(microphone); }));
    engine_.reset();
    const std::string waited =
        "audio: Microphone can't find its device: Waiting for USB Mic; another source is using "
        "it\n";
    EXPECT_NE(said().find(waited), std::string::npos) << said();
    // Said once, however often it was looked for again.
    EXPECT_EQ(said().find(waited), said().rfind(waited));
}

// A source whose device goes away lets it go before it opens it again: the one that waited for
// it takes it, and the source waits in its turn.
TEST_F(DeviceWorkerMessages, ASourceThatLosesItsDeviceLetsItGoBeforeItOpensItAgain) {
    const AudioDevice mic = null_input("null:mic", "USB Mic");
    host_->add_device(mic);
    const std::string first = "0190a6b2-34aa-7000-8000-0000000000e1";
    const std::string second = "0190a6b2-34aa-7000-8000-0000000000e2";
    engine_->set_audio_inputs({identity_input(first, "First", mic.identity),
                               identity_input(second, "Second", mic.identity)});
    ASSERT_TRUE(live(first, "null:mic"));
    EXPECT_EQ(claim_of(first), "null:mic");

    host_->remove_device("null:mic");
    const Status gone(SourceStatus::Waiting, "Waiting for USB Mic to be connected");
    EXPECT_TRUE(poll_until([&] { return metered(*engine_, first) == gone; }));
    EXPECT_EQ(claim_of(first), std::nullopt);

    host_->add_device(mic);
    EXPECT_TRUE(live(first, "null:mic"));
    EXPECT_EQ(claim_of(first), "null:mic");
    const Status in_use(SourceStatus::Waiting, "Waiting for USB Mic; another source is using it");
    EXPECT_TRUE(poll_until([&] { return metered(*engine_, second) == in_use; }));
}

TEST_F(DeviceWorkerMessages, ALostDeviceIsSaidAndItsReturnCountsTheSecondsSinceTheLoss) {
    // The device sends sound whenever it is there, so a busy machine never hears it fall quiet,
    // which would tell another story than the one below.
    std::jthread feeder([this](std::stop_token stop) {
        while (!stop.stop_requested()) {
            sound("null:mic");
            std::this_thread::sleep_for(10ms);
        }
    });
    const auto mic_live = [this] {
        return poll_until([&] {
            return host_->is_open("null:mic") &&
                   metered(*engine_, "Mic") == Status(SourceStatus::Ok, "") &&
                   heard(*engine_, "Mic");
        });
    };
    host_->add_device(null_input("null:mic", "Desk Mic"));
    engine_->set_audio_inputs({device_input("Mic", "null:mic")});
    ASSERT_TRUE(mic_live());

    host_->remove_device("null:mic");
    // Reopened at once, and found gone: it waits for the device under its own name.
    EXPECT_TRUE(poll_until([&] {
        return metered(*engine_, "Mic") ==
               Status(SourceStatus::Waiting, "waiting for Desk Mic to be connected");
    }));
    // Back with a format it can't be opened with: the source was live, so it is reconnecting.
    AudioDevice broken = null_input("null:mic", "Desk Mic");
    broken.format.rate = 5;
    host_->add_device(broken);
    EXPECT_TRUE(poll_until([&] {
        return metered(*engine_, "Mic") ==
               Status(SourceStatus::Reconnecting,
                      "reconnecting: the device reports a sample rate of 5 Hz, outside 8000 to "
                      "768000");
    }));
    host_->remove_device("null:mic");
    host_->add_device(null_input("null:mic", "Desk Mic"));
    ASSERT_TRUE(poll_until([&] { return host_->is_open("null:mic"); }));
    ASSERT_TRUE(mic_live());
    feeder.request_stop();
    feeder.join();

    engine_.reset();
    const std::string& text = said();
    const char* lines[] = {
        "audio: Mic capturing from null:mic (48000 Hz, 2 channels, the system)\n",
        "audio: Mic lost its device (null:mic); reconnecting\n",
        "audio: Mic is waiting for null:mic (not connected); opening it when it's back\n",
        "audio: Mic can't capture from null:mic: the device reports a sample rate of 5 Hz, outside "
        "8000 to 768000; trying again\n",
        "audio: Mic is capturing again from null:mic (48000 Hz, 2 channels, the system) after ",
    };
    size_t from = 0;
    for (const char* line : lines) {
        const size_t at = text.find(line, from);
        ASSERT_NE(at, std::string::npos) << line << "in:\n" << text;
        from = at;
    }
    // The seconds since the loss, with one decimal: at least the time the device was away.
    const std::string seconds = text.substr(from + std::strlen(lines[4]));
    EXPECT_GE(std::stod(seconds), 0.1) << seconds;
    EXPECT_NE(seconds.find(" s\n"), std::string::npos);
    EXPECT_EQ(seconds.find('.'), seconds.find(" s\n") - 2) << seconds;
}

TEST_F(DeviceWorkerMessages, AnInputOnTheDefaultDeviceFollowsANewDefaultInput) {
    AudioDevice built_in = null_input("null:built-in", "Built-in Mic");
    built_in.is_default = true;
    host_->add_device(built_in);
    host_->add_device(null_input("null:headset", "Headset"));
    engine_->set_audio_inputs({device_input("Voice", ""), device_input("Desk", "null:built-in")});
    ASSERT_TRUE(live("Voice", "null:built-in"));
    ASSERT_TRUE(live("Desk", "null:built-in"));

    host_->set_default_input("null:headset");
    // The built-in microphone keeps sending all along.
    ASSERT_TRUE(poll_until([&] {
        sound("null:built-in");
        return host_->is_open("null:headset");
    }));
    // Until the new device sends its first sound.
    EXPECT_TRUE(poll_until([&] {
        sound("null:built-in");
        return metered(*engine_, "Voice") ==
               Status(SourceStatus::Reconnecting, "following the new default device");
    }));
    ASSERT_TRUE(poll_until([&] {
        sound("null:built-in");
        sound("null:headset");
        return metered(*engine_, "Voice") == Status(SourceStatus::Ok, "");
    }));
    // The input set to the device by name stays on it.
    EXPECT_EQ(metered(*engine_, "Desk"), Status(SourceStatus::Ok, ""));

    engine_.reset();
    const std::string& text = said();
    EXPECT_NE(text.find("audio: Voice follows the new default input\n"), std::string::npos) << text;
    EXPECT_NE(text.find("audio: Voice is capturing again from the default input (48000 Hz, 2 "
                        "channels, the system) after "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("audio: Desk follows"), std::string::npos) << text;
}

// What an output plays is silent whenever nothing plays: a capture of it is live at once and its
// silence is never taken for a broken device, while a true input's silence is.
TEST_F(DeviceWorkerMessages, ACaptureOfWhatAnOutputPlaysIsLiveAtOnceAndNeverJudgedSilent) {
    AudioDevice monitor = null_input("null:speakers.monitor", "Monitor of Speakers");
    monitor.is_loopback = true;
    AudioDevice speakers;
    speakers.id = "null:speakers";
    speakers.name = "Speakers";
    speakers.is_output = true;
    host_->add_device(monitor);
    host_->add_device(speakers);
    host_->add_device(null_input("null:mic", "Desk Mic"));
    engine_->set_audio_inputs({device_input("Desktop", "null:speakers.monitor"),
                               device_input("Speakers", "null:speakers"),
                               device_input("Mic", "null:mic")});
    const char* loopbacks[] = {"Desktop", "Speakers"};
    for (const char* source : loopbacks) {
        EXPECT_TRUE(poll_until([&] {
            return metered(*engine_, source) == Status(SourceStatus::Ok, "");
        })) << source;
    }
    // Nothing sends: the microphone is judged once its silence lasts, the loopbacks never are.
    ASSERT_TRUE(
        poll_until([&] {
            return metered(*engine_, "Mic") ==
                   Status(SourceStatus::Waiting,
                          "waiting for Desk Mic: it's connected but sends no audio");
        }));
    for (const char* source : loopbacks) {
        EXPECT_EQ(metered(*engine_, source), Status(SourceStatus::Ok, "")) << source;
    }
    // A loopback whose device leaves is still noticed.
    host_->remove_device("null:speakers.monitor");
    EXPECT_TRUE(poll_until([&] {
        return metered(*engine_, "Desktop") ==
               Status(SourceStatus::Waiting, "waiting for Monitor of Speakers to be connected");
    }));

    engine_.reset();
    const std::string& text = said();
    for (const char* line :
         {"audio: Desktop capturing from null:speakers.monitor (48000 Hz, 2 channels, the "
          "system)\n",
          "audio: Speakers capturing from null:speakers (48000 Hz, 2 channels, the system)\n",
          "audio: Mic gets nothing from null:mic (Desk Mic is connected but sends no audio); "
          "waiting for it\n",
          "audio: Desktop lost its device (null:speakers.monitor); reconnecting\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    }
    for (const char* source : loopbacks) {
        for (const char* verdict : {" went quiet", " gets nothing", " sends no audio"}) {
            EXPECT_EQ(text.find(std::string("audio: ") + source + verdict), std::string::npos)
                << source << verdict << " in:\n"
                << text;
        }
    }
}

TEST_F(DeviceWorkerMessages, AMonitorBusSaysWhenItCantPlayPlaysAgainAndLosesItsOutput) {
    engine_->set_monitor_device(2, "null:phones");
    ASSERT_TRUE(poll_until([&] { return engine_->monitor_device_error(2).has_value(); }));
    AudioDevice phones;
    phones.id = "null:phones";
    phones.name = "Phones";
    phones.is_output = true;
    host_->add_device(phones);
    ASSERT_TRUE(poll_until([&] { return host_->is_playing("null:phones"); }));
    host_->remove_device("null:phones");
    ASSERT_TRUE(poll_until([&] { return !host_->is_playing("null:phones"); }));
    // Reopened at once, and refused again.
    EXPECT_TRUE(poll_until([&] {
        return engine_->monitor_device_error(2) == "the monitoring device isn't connected";
    }));

    engine_.reset();
    const std::string& text = said();
    const char* lines[] = {
        "audio: monitor bus 3 (null:phones) can't play: the monitoring device isn't connected; "
        "trying again\n",
        "audio: monitor bus 3 plays again (null:phones)\n",
        "audio: monitor bus 3 lost its output; reconnecting\n",
        // The lost output cleared the bus's last line, so its refusal is said again at once.
        "audio: monitor bus 3 (null:phones) can't play: the monitoring device isn't connected; "
        "trying again\n",
    };
    size_t from = 0;
    for (const char* line : lines) {
        const size_t at = text.find(line, from);
        ASSERT_NE(at, std::string::npos) << line << "in:\n" << text;
        from = at + 1;
    }
}

}  // namespace
}  // namespace tandra::audio
