// Capture sources follow their devices: a device back under a new id is stored again once, a
// device that is not present is remembered by its reference, and a second run writes nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/planning/audio_device_reconcile.h"
#include "model/commands/command.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_identity_property.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

Value text(std::string_view value) {
    return Value(PropertyText{std::string(value)});
}
Value stored(const DeviceIdentity& identity) {
    return Value(PropertyOpaque{identity_to_json(identity)});
}

// Applies a run's set_property commands the way the model would.
void apply_commands(ModelState& state, const std::vector<Command>& commands) {
    for (const Command& command : commands) {
        const auto& set = std::get<commands::SetProperty>(command);
        testing::edit_source(state, set.node, [&](Source& source) {
            if (set.value) {
                source.props.values.insert_or_assign(set.key, *set.value);
            } else {
                source.props.values.erase(set.key);
            }
        });
    }
}

TEST(DeviceKindsNeeded, ListsOnlyWhatSomeSourceNeeds) {
    struct Case {
        const char* what;
        const char* type_id;
        std::vector<std::pair<std::string, Value>> props;
        bool sound;
        DeviceKindsNeeded needed;
    };
    const std::vector<Case> cases = {
        {"no capture source", "tandra.media", {}, true, {false, false}},
        {"an application capture",
         "tandra.audio_output",
         {{"application", Value(PropertyOpaque{json::Value(json::Object{})})}},
         true,
         {false, false}},
        {"a microphone", "tandra.audio_input", {}, false, {false, true}},
        {"a camera without sound", "tandra.camera", {}, false, {true, false}},
        {"a camera with its sound off",
         "tandra.camera",
         {{"audio_device", text("none")}},
         true,
         {true, false}},
        {"a camera with sound",
         "tandra.camera",
         {{"audio_device", text("auto")}},
         true,
         {true, true}},
    };
    for (const Case& c : cases) {
        ModelState state = new_collection(1920, 1080, 60, "Scene");
        const Uuid id = testing::add_source(state, "Source", c.type_id);
        testing::edit_source(state, id, [&](Source& source) {
            if (c.sound) {
                source.audio = AudioSettings{};
            }
            for (const auto& [key, value] : c.props) {
                source.props.values.insert_or_assign(key, value);
            }
        });
        EXPECT_EQ(device_kinds_needed(state), c.needed) << c.what;
    }
}

TEST(ReconcileDevices, AnInputBackUnderANewIdIsStoredOnceAndAMissingOneIsRemembered) {
    DeviceIdentity mic = new_identity("audio_input", "pipewire", "pipewire:usb_mic_old", "USB Mic");
    mic.serial = "MIC-1";
    DeviceIdentity moved = mic;
    moved.id = "pipewire:usb_mic_new";
    moved.stable_id = moved.id;
    ListedDevices listed;
    listed.devices = {moved};
    listed.inputs = {AudioEndpointEntry{moved, {}}};

    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid input = testing::add_source(state, "Mic", "tandra.audio_input");
    testing::edit_source(state, input, [&](Source& source) {
        source.props.values.insert_or_assign("device", text(mic.id));
        source.props.values.insert_or_assign("device_identity", stored(mic));
    });
    const Uuid output = testing::add_source(state, "Speakers", "tandra.audio_output");
    testing::edit_source(state, output, [&](Source& source) {
        source.props.values.insert_or_assign("device", text("pipewire:gone"));
    });

    ReconcileRun run = reconcile_devices(state, listed);
    const Command remembered = commands::SetProperty{
        output, "device_identity",
        stored(new_identity("audio_output", "pipewire", "pipewire:gone", "pipewire:gone"))};
    const Command found = commands::SetProperty{input, "device_identity", stored(moved)};
    EXPECT_EQ(run.commands.size(), 2u);
    EXPECT_NE(std::ranges::find(run.commands, found), run.commands.end());
    EXPECT_NE(std::ranges::find(run.commands, remembered), run.commands.end());
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "audio: Mic found its device again under a new id: "
                             "pipewire:usb_mic_old is now pipewire:usb_mic_new (USB Mic)"}));
    const std::optional<Transaction> edit = device_identities_transaction(run.commands);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->label, "Device identities");
    EXPECT_EQ(edit->origin, Origin(origins::System{}));

    apply_commands(state, run.commands);
    run = reconcile_devices(state, listed);
    EXPECT_TRUE(run.commands.empty());
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(device_identities_transaction(run.commands), std::nullopt);
}


// What one run stores for a single audio source, by the source's "device": a source on the
// system's default or on no device stores nothing; a device that is present is stored as the
// system lists it, also when it is an output's monitor recorded by an input source.
TEST(ReconcileDevices, AnAudioSourceStoresThePresentDeviceItNames) {
    DeviceIdentity monitor = new_identity("audio_output", "pipewire", "pipewire:speakers.monitor",
                                          "Monitor of Speakers");
    monitor.instance = "monitor:";
    ListedDevices listed;
    listed.devices = {monitor};
    struct Case {
        std::string type;
        std::optional<std::string> device;
        std::optional<DeviceIdentity> stored;  // none: nothing written
    };
    const std::vector<Case> cases = {
        {"tandra.audio_input", "default", std::nullopt},
        {"tandra.audio_output", "default", std::nullopt},
        {"tandra.audio_input", "", std::nullopt},
        {"tandra.audio_input", std::nullopt, std::nullopt},
        {"tandra.audio_input", "pipewire:speakers.monitor", monitor},
        {"tandra.audio_output", "pipewire:speakers.monitor", monitor},
        {"tandra.audio_input", "pipewire:gone",
         new_identity("audio_input", "pipewire", "pipewire:gone", "pipewire:gone")},
    };
    for (const Case& c : cases) {
        ModelState state = new_collection(1920, 1080, 60, "Scene");
        const Uuid source = testing::add_source(state, "Sound", c.type);
        if (c.device) {
            testing::edit_source(state, source, [&](Source& s) {
                s.props.values.insert_or_assign("device", text(*c.device));
            });
        }
        const ReconcileRun run = reconcile_devices(state, listed);
        std::vector<Command> expected;
        if (c.stored) {
            expected.push_back(commands::SetProperty{source, "device_identity", stored(*c.stored)});
        }
        EXPECT_EQ(run.commands, expected) << c.type << " " << c.device.value_or("(none)");
    }
}

}  // namespace
}  // namespace tandra
