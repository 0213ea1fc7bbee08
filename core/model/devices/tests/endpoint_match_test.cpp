#include "audio/devices/device_match.h"

#include <gtest/gtest.h>

#include "audio/devices/device_reference.h"
#include "audio/devices/null_host.h"

namespace tandra::audio {
namespace {

DeviceIdentity device(std::string id, std::string name) {
    DeviceIdentity identity;
    identity.device_class = "audio_input";
    identity.id = std::move(id);
    identity.name = std::move(name);
    return identity;
}

DeviceIdentity with_serial(DeviceIdentity identity, std::string location) {
    identity.serial = "S1";
    identity.vendor_id = 1;
    identity.product_id = 2;
    identity.location = std::move(location);
    return identity;
}

TEST(DeviceMatch, OutcomesOfAStoredIdentity) {
    struct Case {
        const char* what;
        DeviceIdentity wanted;
        std::vector<DeviceIdentity> present;
        std::vector<std::string> taken;
        DeviceMatch outcome;
        size_t index;
    };
    const Case cases[] = {
        {"same id",
         device("a:1", "Mic"),
         {device("a:0", "X"), device("a:1", "Other")},
         {},
         DeviceMatch::Same,
         1},
        {"name only", device("a:1", "Mic"), {device("a:2", "Mic")}, {}, DeviceMatch::NameOnly, 0},
        {"two by name",
         device("a:1", "Mic"),
         {device("a:2", "Mic"), device("a:3", "Mic")},
         {},
         DeviceMatch::Several,
         0},
        {"none", device("a:1", "Mic"), {device("a:2", "Cam")}, {}, DeviceMatch::None, 0},
        {"other class",
         device("a:1", "Mic"),
         {[] {
             DeviceIdentity d = device("a:1", "Mic");
             d.device_class = "audio_output";
             return d;
         }()},
         {},
         DeviceMatch::None,
         0},
        {"moved",
         with_serial(device("a:1", "Mic"), "port1"),
         {with_serial(device("a:9", "Mic"), "port2")},
         {},
         DeviceMatch::MovedPlace,
         0},
        {"identical twins, one in place",
         with_serial(device("a:1", "Mic"), "port1"),
         {with_serial(device("a:8", "Mic"), "port2"), with_serial(device("a:9", "Mic"), "port1")},
         {},
         DeviceMatch::Same,
         1},
        {"identical twins elsewhere",
         with_serial(device("a:1", "Mic"), "port1"),
         {with_serial(device("a:8", "Mic"), "port2"), with_serial(device("a:9", "Mic"), "port3")},
         {},
         DeviceMatch::Several,
         0},
        {"taken", device("a:1", "Mic"), {device("a:1", "Mic")}, {"a:1"}, DeviceMatch::Taken, 0},
    };
    for (const Case& c : cases) {
        DeviceMatchResult result = match_device_identity(c.wanted, c.present, c.taken);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.index, c.index) << c.what;
    }
}

TEST(DeviceMatch, FailureTexts) {
    DeviceIdentity mic = device("a:1", "Mic");
    mic.model = "Yeti";
    DeviceIdentity endpoint = device("a:1", "{0.0.1.00000000}.{abc}");
    struct Case {
        DeviceMatch outcome;
        const DeviceIdentity* identity;
        const char* text;
    };
    for (const Case& c :
         {Case{DeviceMatch::NameOnly, &mic, "A matching Yeti is connected. Reconnect to use it"},
          Case{DeviceMatch::Several, &mic, "Two identical Yeti are connected; pick one"},
          Case{DeviceMatch::Taken, &mic, "Waiting for Yeti; another source is using it"},
          Case{DeviceMatch::None, &mic, "Waiting for Yeti to be connected"},
          Case{DeviceMatch::None, &endpoint,
               "Its audio device is gone: Windows no longer lists the one it was set to. Choose "
               "its device again"}}) {
        EXPECT_EQ(reconnect_failure_text(c.outcome, *c.identity), c.text);
    }
    EXPECT_EQ(find_audio_device_for_identity(mic, {device("a:2", "Mic")}, {}).error().message,
              "A matching Yeti is connected. Reconnect to use it");
}

AudioDevice listed(std::string id, std::string name, bool input) {
    AudioDevice d;
    d.id = std::move(id);
    d.name = std::move(name);
    d.is_input = input;
    d.is_output = !input;
    return d;
}

TEST(DeviceReference, ReferencesResolveToOneDevice) {
    const std::vector<AudioDevice> devices = {listed("wasapi:usb-1", "Mikrofon Ä", true),
                                              listed("wasapi:USB-2", "Headset", true),
                                              listed("wasapi:out", "Speakers", false)};
    struct Case {
        const char* reference;
        bool inputs_only;
        std::optional<std::string> id;
        const char* error;
    };
    for (const Case& c :
         {Case{"", false, std::nullopt, ""},
          Case{"usb", false, std::nullopt, "Two identical usb are connected; pick one"},
          Case{"mikrofon ä", false, "wasapi:usb-1", ""},
          Case{"MIKROFON Ä", false, "wasapi:usb-1", ""}, Case{"mikro", false, std::nullopt, ""},
          Case{"speakers", true, std::nullopt, ""}, Case{"speakers", false, "wasapi:out", ""},
          Case{"wasapi:USB-2", true, "wasapi:USB-2", ""}}) {
        auto result = resolve_audio_device_reference(devices, c.reference, c.inputs_only);
        if (*c.error != '\0') {
            ASSERT_FALSE(result) << c.reference;
            EXPECT_EQ(result.error().message, c.error);
        } else {
            ASSERT_TRUE(result) << c.reference;
            EXPECT_EQ(*result, c.id) << c.reference;
        }
    }
}

TEST(DeviceReference, InputLabels) {
    const std::map<std::string, std::string> names = {{"x:named", ""}};
    EXPECT_EQ(audio_input_label("", names), "the default input");
    EXPECT_EQ(audio_input_label("x:named", names), "");
    EXPECT_EQ(audio_input_label("wasapi:{abc}:d", names), "{abc}:d");
    EXPECT_EQ(audio_input_label("plain", names), "plain");
}

TEST(DeviceReference, MonitorSourcesListAsInputsOfOutputDevices) {
    DeviceDescription d{"Speakers monitor", std::nullopt, false, {"device.instance=i"}};
    AudioDevice monitor =
        listed_audio_device("pipewire:out.monitor", &d, true, "pipewire:out.monitor");
    EXPECT_TRUE(monitor.is_input);
    EXPECT_TRUE(monitor.is_default);
    EXPECT_EQ(monitor.identity.device_class, "audio_output");
    EXPECT_EQ(monitor.identity.instance, "monitor:i");
    AudioDevice bare = listed_audio_device("pipewire:o.monitor", nullptr, true, std::nullopt);
    EXPECT_EQ(bare.name, "pipewire:o.monitor");
    EXPECT_EQ(bare.identity.instance, "monitor:");
    AudioDevice render = listed_audio_device("pipewire:out", nullptr, false, "pipewire:out");
    EXPECT_FALSE(render.is_default);
    EXPECT_TRUE(render.is_output);
}

TEST(DeviceReference, DesktopAudioFollowsTheDefaultOutput) {
    NullHost host;
    EXPECT_EQ(desktop_audio_output(host).error().message, "no default output device");
    AudioDevice out = listed("x:out", "Out", false);
    out.is_default_output = true;
    host.add_device(out);
    auto desktop = desktop_audio_output(host);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop->id, "x:out");
    EXPECT_EQ(desktop->label, "x:out");
    EXPECT_FALSE(default_input_device_id(host));
}

}  // namespace
}  // namespace tandra::audio
