// The audio cycle hands the engine the collection's inputs only when they changed, and a source
// on the default output moves to the new default once the system changes it.

#include <gtest/gtest.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/control/core_audio.h"
#include "audio/devices/device_host.h"
#include "audio/devices/null_host.h"
#include "base/uuid.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "model/collection/model_notices.h"
#include "model/commands/command.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_identity_property.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/layers/item_content.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

audio::AudioDevice output_device(std::string id) {
    audio::AudioDevice d;
    d.id = id;
    d.name = id;
    d.is_output = true;
    return d;
}

TEST(AudioCycle, AnOutputSourceOnTheDefaultFollowsANewDefault) {
    auto host = std::make_shared<audio::NullHost>();
    host->add_device(output_device("null:speakers"));
    host->add_device(output_device("null:headset"));
    host->set_default_output("null:speakers");
    auto audio = std::make_shared<CoreAudio>();
    audio->host = host;
    audio::EngineOptions options;
    options.host = host;
    auto engine = audio::start_audio_engine(std::move(options));
    ASSERT_TRUE(engine) << engine.error().message;
    audio->engine = std::move(*engine);

    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid desktop = testing::add_source(state, "Desktop", "tandra.audio_output");
    testing::edit_source(state, desktop, [](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
    });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{desktop});
    auto snapshots = std::make_shared<SnapshotCell>(std::make_shared<const ModelState>(state));

    std::function<void()> cycle = audio_cycle(audio, snapshots);
    cycle();
    const std::string id = uuid_text(desktop);
    const std::optional<uint64_t> first = audio->engine->input_generation_of(id);
    ASSERT_TRUE(first);
    cycle();
    EXPECT_EQ(audio->engine->input_generation_of(id), first) << "nothing changed";
    host->set_default_output("null:headset");
    cycle();
    EXPECT_GT(audio->engine->input_generation_of(id).value_or(0), *first);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

struct CycleRig {
    std::shared_ptr<audio::NullHost> host = std::make_shared<audio::NullHost>();
    std::shared_ptr<CoreAudio> audio = std::make_shared<CoreAudio>();
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    Uuid desktop;

    CycleRig() {
        audio->host = host;
        audio::EngineOptions options;
        options.host = host;
        auto engine = audio::start_audio_engine(std::move(options));
        if (engine) {
            audio->engine = std::move(*engine);
        }
        desktop = testing::add_source(state, "Desktop", "tandra.audio_output");
        testing::edit_source(state, desktop, [](Source& s) {
            s.audio = AudioSettings{};
            s.audio->gain_db = 0.0f;
            s.audio->tracks = 1;
            s.props.values.insert_or_assign("device", Value(PropertyText{"null:speakers"}));
        });
        testing::add_layer(state, state.scene_order[0], item_contents::Source{desktop});
    }
    std::shared_ptr<SnapshotCell> snapshots() const {
        return std::make_shared<SnapshotCell>(std::make_shared<const ModelState>(state));
    }
};

TEST(AudioCycle, NamesANewDefaultOnceAndKeepsTheLastWhenItVanishes) {
    CycleRig rig;
    ASSERT_TRUE(rig.audio->engine);
    rig.host->add_device(output_device("null:speakers"));
    rig.host->add_device(output_device("null:headset"));
    rig.host->set_default_output("null:speakers");
    std::function<void()> cycle = audio_cycle(rig.audio, rig.snapshots());
    ::testing::internal::CaptureStderr();
    cycle();
    rig.host->set_default_output("null:headset");
    cycle();
    cycle();
    rig.host->remove_device("null:headset");
    rig.host->remove_device("null:speakers");
    cycle();
    // Back on the same default: nothing moved.
    rig.host->add_device(output_device("null:headset"));
    rig.host->set_default_output("null:headset");
    cycle();
    // The device thread writes lines of its own about the inputs meanwhile.
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const std::string line =
        "audio: the default output is now null:headset; desktop audio and the headphones "
        "follow it\n";
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
    EXPECT_EQ(printed.find("the default output is now", printed.find(line) + line.size()),
              std::string::npos)
        << printed;
}

TEST(AudioCycle, ChatSoundsStayQuietWhileDesktopAudioCapturesTheHeadphones) {
    CycleRig rig;
    ASSERT_TRUE(rig.audio->engine);
    rig.host->add_device(output_device("null:speakers"));
    rig.audio->monitor[0].device = "null:speakers";
    std::function<void()> cycle = audio_cycle(rig.audio, rig.snapshots());
    ::testing::internal::CaptureStderr();
    cycle();
    cycle();
    EXPECT_TRUE(rig.audio->cues_on_stream_risk.load());
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const std::string line =
        "audio: desktop audio captures the headphones' output; chat sounds stay quiet so they "
        "aren't heard on stream\n";
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
    EXPECT_EQ(printed.find("chat sounds stay quiet", printed.find(line) + line.size()),
              std::string::npos)
        << printed;
    {
        std::lock_guard guard(rig.audio->monitor_lock);
        rig.audio->monitor[0].device = "null:headset";
    }
    cycle();
    EXPECT_FALSE(rig.audio->cues_on_stream_risk.load());
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(StartCoreAudio, AMixerThreadTheSystemRefusesIsPrintedAndLeavesNoEngine) {
    ::testing::internal::CaptureStderr();
    std::shared_ptr<CoreAudio> audio = start_core_audio(
        [](std::string name, std::function<void()> body) -> std::expected<std::jthread, Error> {
            if (name == "tandra-audio-mixer") {
                return fail("audio: couldn't start the thread " + name + ": refused");
            }
            return audio::start_named_thread(std::move(name), std::move(body));
        });
    const std::string printed = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->engine, nullptr);
    EXPECT_NE(printed.find("audio: the audio engine did not start: audio: couldn't start the "
                           "thread tandra-audio-mixer: refused\n"),
              std::string::npos)
        << printed;
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(AudioCycle, TheFirstCycleTiesSourcesToTheirPresentDevicesInOneSystemEdit) {
    CycleRig rig;
    ASSERT_TRUE(rig.audio->engine);
    audio::AudioDevice speakers = output_device("null:speakers");
    speakers.identity.device_class = "audio_output";
    speakers.identity.backend = "null";
    speakers.identity.id = "null:speakers";
    speakers.identity.name = "Speakers";
    speakers.identity.stable_id = "null:speakers";
    rig.host->add_device(speakers);
    std::vector<Transaction> applied;
    std::function<void()> cycle = audio_cycle(
        rig.audio, rig.snapshots(),
        DeviceEdits{[&](Transaction edit) { applied.push_back(std::move(edit)); }, nullptr});
    cycle();
    cycle();  // within the 3 seconds: no second pass
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].label, "Device identities");
    DeviceIdentity expected;
    expected.device_class = "audio_output";
    expected.backend = "null";
    expected.id = "null:speakers";
    expected.name = "Speakers";
    expected.stable_id = "null:speakers";
    EXPECT_EQ(
        applied[0].commands,
        (std::vector<Command>{commands::SetProperty{
            rig.desktop, "device_identity", Value(PropertyOpaque{identity_to_json(expected)})}}));
}

// The first cycle plans the inputs from the collection as the device pass left it: a microphone
// whose device is gone is remembered by the pass and waits for it, with no capture problem
// printed for the moment before.
TEST(AudioCycle, TheFirstCyclePlansFromTheCollectionTheDevicePassEdited) {
    CycleRig rig;
    ASSERT_TRUE(rig.audio->engine);
    const Uuid mic = testing::add_source(rig.state, "Mic", "tandra.audio_input");
    testing::edit_source(rig.state, mic, [](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
        s.audio->tracks = 1;
        s.props.values.insert_or_assign("device", Value(PropertyText{"null:gone"}));
    });
    testing::add_layer(rig.state, rig.state.scene_order[0], item_contents::Source{mic});
    std::shared_ptr<SnapshotCell> snapshots = rig.snapshots();
    // Stands in for the model: the edit is committed and published before the pass goes on.
    const auto apply = [&](Transaction edit) {
        ModelState edited = *snapshots->load();
        for (const Command& command : edit.commands) {
            const auto& set = std::get<commands::SetProperty>(command);
            testing::edit_source(edited, set.node, [&](Source& source) {
                source.props.values.insert_or_assign(set.key, *set.value);
            });
        }
        snapshots->store(std::make_shared<const ModelState>(std::move(edited)));
    };
    std::function<void()> cycle = audio_cycle(rig.audio, snapshots, DeviceEdits{apply, nullptr});
    ::testing::internal::CaptureStderr();
    cycle();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("can't capture"), std::string::npos) << printed;
    ASSERT_NE(find_property((*snapshots->load()->sources.find(mic))->props, "device_identity"),
              nullptr);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(ListApplicationsEntry, AnswersTheTwoListsOfTheRunningProcesses) {
    char* answer = core_audio_list_applications();
    ASSERT_NE(answer, nullptr);
    const auto value = json::parse_json_value(answer);
    core_free_string(answer);
    ASSERT_TRUE(value);
    ASSERT_NE(value->find("error"), nullptr);
    EXPECT_TRUE(value->find("error")->is_null());
    size_t listed = 0;  // this program's own shell and runner are running at least
    for (const char* list : {"applications", "background"}) {
        const json::Value* lines = value->find(list);
        ASSERT_NE(lines, nullptr) << list;
        listed += lines->if_array()->size();
        for (const json::Value& line : *lines->if_array()) {
            EXPECT_NE(line.find("executable_name"), nullptr) << list;
        }
    }
    EXPECT_GT(listed, 0u);
}

}  // namespace
}  // namespace tandra
