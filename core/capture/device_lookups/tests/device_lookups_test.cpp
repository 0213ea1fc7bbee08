#include "capture/device_lookups/device_lookups.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "json/text_reader.h"
#include "model/devices/device_identity_property.h"

namespace tandra {
namespace {

const Uuid mic_id = *parse_uuid("0192f3a0-7a5e-7000-8000-00000000000a");

DeviceIdentity input(std::string id, std::optional<std::string> stable, std::string name) {
    DeviceIdentity identity;
    identity.device_class = "audio_input";
    identity.backend = "pipewire";
    identity.id = std::move(id);
    identity.stable_id = std::move(stable);
    identity.name = std::move(name);
    return identity;
}

const DeviceIdentity usb = input("pipewire:alsa_input.usb-mic", "usb-mic-1", "USB Mic");
const DeviceIdentity analog = input("pipewire:alsa_input.pci-analog", "analog-1", "Built-in");
const DeviceIdentity headset = input("bluez_input.headset", "headset-7", "Headset");

std::vector<AudioEndpointEntry> system_inputs(bool with_default = true) {
    AudioEndpointEntry built_in{analog, {}};
    built_in.traits.is_default = with_default;
    built_in.traits.form = "microphone";
    return {AudioEndpointEntry{usb, {}}, built_in, AudioEndpointEntry{headset, {}}};
}

Value text(std::string t) {
    return Value{PropertyText{std::move(t)}};
}
Value imported(std::string_view json_text) {
    return Value{PropertyOpaque{*json::parse_json_value(json_text)}};
}
Value stored(const DeviceIdentity& identity) {
    return Value{PropertyOpaque{identity_to_json(identity)}};
}

Source microphone(std::initializer_list<std::pair<std::string, Value>> props,
                  std::string type_id = "tandra.audio_input") {
    Source source;
    source.id = mic_id;
    source.name = *parse_name("Mic");
    source.type_id = std::move(type_id);
    for (const auto& [key, value] : props) {
        source.props.values.emplace(key, value);
    }
    return source;
}

TEST(DeviceEntryMatch, IdThenTheIdAfterItsFirstColonThenTheStableId) {
    struct Case {
        const DeviceIdentity& entry;
        const char* text;
        bool matches;
    };
    const DeviceIdentity two_colons = input("pipewire:alsa:card0", "card-0", "Card");
    const Case cases[] = {
        {usb, "pipewire:alsa_input.usb-mic", true},
        {usb, "alsa_input.usb-mic", true},
        {two_colons, "alsa:card0", true},
        {two_colons, "card0", false},
        // An id with a colon is matched by its parts only, never by its stable id.
        {usb, "usb-mic-1", false},
        {headset, "headset-7", true},
        {headset, "bluez_input.headset", true},
        {headset, "Headset", false},
        {usb, "ALSA_INPUT.USB-MIC", false},
        {usb, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device_entry_matches(c.entry, c.text), c.matches)
            << c.entry.id << " against \"" << c.text << "\"";
    }
}

struct MicrophoneCase {
    const char* name;
    Source source;
    bool default_listed;
    std::optional<std::string> device_id;  // of the answer; none for no answer
};

TEST(MicrophoneDevice, SettingsThenStoredIdentityThenTheDefaultInput) {
    DeviceIdentity renumbered = usb;
    renumbered.id = "pipewire:alsa_input.usb-mic.2";  // the same microphone under a new id
    DeviceIdentity vanished = input("pipewire:gone", std::nullopt, "Gone");
    const std::vector<MicrophoneCase> cases = {
        {"\"default\" takes the default input even with an imported device id",
         microphone({{"device", text("default")},
                     {"obs_settings", imported(R"({"device_id": "alsa_input.usb-mic"})")}}),
         true, analog.id},
        {"nothing named and no default input", microphone({}), false, std::nullopt},
        {"nothing named takes the default input", microphone({}), true, analog.id},
        {"a blank device takes the default input", microphone({{"device", text("  ")}}), true,
         analog.id},
        {"the device text after the backend", microphone({{"device", text("alsa_input.usb-mic")}}),
         true, usb.id},
        {"the device text by stable id", microphone({{"device", text("headset-7")}}), true,
         headset.id},
        {"the imported device id",
         microphone({{"obs_settings", imported(R"({"device_id": "bluez_input.headset"})")}}), true,
         headset.id},
        {"the stored identity finds the renumbered device",
         microphone({{"device_identity", stored(renumbered)}}), true, usb.id},
        {"\"default\" with a stored identity follows the identity",
         microphone({{"device", text("default")}, {"device_identity", stored(renumbered)}}), true,
         usb.id},
        {"a device no longer listed, with nothing stored",
         microphone({{"device", text("alsa_input.gone")}}), true, std::nullopt},
        {"a device no longer listed falls back to its stored identity",
         microphone({{"device", text("alsa_input.gone")}, {"device_identity", stored(headset)}}),
         true, headset.id},
        {"a stored identity no listed device firmly matches is kept as found",
         microphone({{"device_identity", stored(vanished)}}), true, vanished.id},
        {"a device path alone is no wanted device",
         microphone({{"device_path", text("headset-7")}}), true, analog.id},
    };
    for (const MicrophoneCase& c : cases) {
        const std::vector<AudioEndpointEntry> inputs = system_inputs(c.default_listed);
        const std::optional<MicrophoneDevice> found = microphone_device(c.source, inputs);
        ASSERT_EQ(found.has_value(), c.device_id.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(found->source, mic_id) << c.name;
            EXPECT_EQ(found->device.identity.id, *c.device_id) << c.name;
        }
    }
}

TEST(MicrophoneDevice, AFirmMatchAnswersTheListedEntryWithItsTraits) {
    DeviceIdentity renamed = analog;
    renamed.id = "pipewire:old";
    renamed.name = "Old name";
    const std::vector<AudioEndpointEntry> inputs = system_inputs();
    const std::optional<MicrophoneDevice> found =
        microphone_device(microphone({{"device_identity", stored(renamed)}}), inputs);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->device, inputs[1]);
}

TEST(FindSourceDevice, TheSettingsNamesInOrderThenTheStoredIdentity) {
    const std::vector<AudioEndpointEntry> inputs = system_inputs();
    EXPECT_EQ(find_source_device(microphone({{"device_path", text("headset-7")}}), inputs),
              headset);
    // The source's own device text decides before what was imported.
    EXPECT_EQ(
        find_source_device(
            microphone({{"device", text("headset-7")},
                        {"obs_settings", imported(R"({"device_id": "alsa_input.usb-mic"})")}}),
            inputs),
        headset);
    EXPECT_EQ(
        find_source_device(
            microphone({{"device", text("default")}, {"device_path", text("headset-7")}}), inputs),
        std::nullopt);
    EXPECT_EQ(find_source_device(microphone({{"device_identity", stored(usb)}}), inputs), usb);
    // A stored identity that does not read is no device.
    EXPECT_EQ(find_source_device(microphone({{"device_identity", text("usb")}}), inputs),
              std::nullopt);
}

TEST(MicrophoneDevice, TheFirstMicrophoneSourceThatYieldsADeviceWins) {
    const Source camera = microphone({{"device", text("headset-7")}}, "tandra.camera");
    const Source application =
        microphone({{"device", text("headset-7")}, {"application", text("game.exe")}});
    const Source missing = microphone({{"device", text("alsa_input.gone")}});
    Source second = microphone({{"device", text("alsa_input.usb-mic")}});
    second.id = *parse_uuid("0192f3a0-7a5e-7000-8000-00000000000b");
    const std::vector<const Source*> sources = {nullptr, &camera, &application, &missing, &second};
    const std::vector<AudioEndpointEntry> inputs = system_inputs();
    const std::optional<MicrophoneDevice> found = first_microphone_device(sources, inputs);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, second.id);
    EXPECT_EQ(found->device.identity, usb);
    EXPECT_EQ(first_microphone_device({}, inputs), std::nullopt);
}

TEST(SourceDeviceName, OnlyAFirmMatchNamesTheDevice) {
    const std::vector<DeviceIdentity> devices = {usb, analog, headset};
    DeviceIdentity renumbered = headset;
    renumbered.id = "bluez_input.headset.3";
    EXPECT_EQ(source_device_name(mic_id, renumbered, devices),
              (SourceDeviceName{mic_id, "Headset"}));
    // Three inputs of one kind and nothing to tell them apart.
    EXPECT_EQ(source_device_name(mic_id, input("pipewire:gone", std::nullopt, "Gone"), devices),
              std::nullopt);
    EXPECT_EQ(source_device_name(mic_id, usb, {}), std::nullopt);
}

}  // namespace
}  // namespace tandra
