#include "audio/devices/device_reference.h"

#include <gtest/gtest.h>

#include "audio/devices/null_host.h"

namespace tandra::audio {
namespace {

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
