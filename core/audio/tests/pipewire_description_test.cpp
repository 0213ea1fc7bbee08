#include "audio/devices/pipewire_description.h"

#include <gtest/gtest.h>

#include "audio/devices/device_reference.h"

namespace tandra::audio {
namespace {

TEST(PipewireDescription, AUsbNodeAndItsDeviceGiveTheIdentityKeys) {
    const PipewireProperties node = {
        {"node.name", "alsa_input.usb-046d_HD_Webcam_C615_8C1F2E30-02.analog-stereo"},
        {"node.description", "HD Webcam C615 Analog Stereo"},
        {"api.alsa.path", "front:2"},
        {"device.profile.name", "analog-stereo"},
        {"card.profile.device", "3"},
    };
    const PipewireProperties device = {
        {"device.name", "alsa_card.usb-046d_HD_Webcam_C615_8C1F2E30-02"},
        {"device.bus", "usb"},
        {"device.serial", "8C1F2E30"},
        {"device.vendor.id", "0x046d"},
        {"device.product.id", "0x082c"},
        {"device.bus-path", "pci-0000:00:14.0-usb-0:2:1.2"},
        {"device.product.name", "HD Webcam C615"},
        {"device.form-factor", "webcam"},
    };
    const DeviceDescription description = describe_pipewire_node(node, &device);
    EXPECT_EQ(description.name, "HD Webcam C615 Analog Stereo");
    EXPECT_EQ(description.address, "front:2");
    EXPECT_TRUE(description.usb);

    const AudioDevice listed = listed_audio_device(
        "pipewire:alsa_input.usb-046d_HD_Webcam_C615_8C1F2E30-02.analog-stereo", &description,
        true, std::nullopt);
    const DeviceIdentity& identity = listed.identity;
    EXPECT_EQ(identity.device_class, "audio_input");
    EXPECT_EQ(identity.backend, "pipewire");
    EXPECT_EQ(identity.serial, "8C1F2E30");
    EXPECT_EQ(identity.vendor_id, 0x046d);
    EXPECT_EQ(identity.product_id, 0x082c);
    EXPECT_EQ(identity.location, "pci-0000:00:14.0-usb-0:2:1.2");
    EXPECT_EQ(identity.model, "HD Webcam C615");
    EXPECT_EQ(identity.instance, "analog-stereo");
    EXPECT_EQ(listed.form_factor_text, "webcam");
    EXPECT_EQ(listed.endpoint_order, 3u);
}

TEST(PipewireDescription, ANodeWithoutADeviceIsNamedByWhatItHas) {
    struct Case {
        PipewireProperties node;
        std::string name;
    };
    const Case cases[] = {
        {{{"node.name", "sink"}, {"node.nick", "Nick"}, {"node.description", "Speakers"}},
         "Speakers"},
        {{{"node.name", "sink"}, {"node.nick", "Nick"}}, "Nick"},
        {{{"node.name", "sink"}, {"node.description", ""}}, "sink"},
    };
    for (const Case& c : cases) {
        const DeviceDescription description = describe_pipewire_node(c.node, nullptr);
        EXPECT_EQ(description.name, c.name);
        EXPECT_FALSE(description.usb);
        EXPECT_TRUE(description.properties.empty());
        EXPECT_FALSE(description.address);
    }
}

TEST(PipewireDescription, TheNodeFormatComesFromItsRateChannelsOrPositions) {
    struct Case {
        PipewireProperties node;
        uint64_t rate;
        uint64_t channels;
    };
    const Case cases[] = {
        {{}, 48000, 2},
        {{{"audio.rate", "44100"}, {"audio.channels", "1"}}, 44100, 1},
        {{{"audio.position", "[ FL FR FC LFE RL RR ]"}}, 48000, 6},
        {{{"audio.position", "FL,FR,FC"}}, 48000, 3},
        {{{"audio.channels", "4"}, {"audio.position", "[ MONO ]"}}, 48000, 4},
        {{{"audio.rate", "fast"}, {"audio.channels", "-2"}}, 48000, 2},
        // Read as given; whether such a device is usable is decided when it is opened.
        {{{"audio.rate", "99999999999"}, {"audio.channels", "1000"}}, 99999999999, 1000},
    };
    for (const Case& c : cases) {
        const ReportedFormat format = pipewire_node_format(c.node);
        EXPECT_EQ(format.rate, c.rate);
        EXPECT_EQ(format.channels, c.channels);
    }
}

TEST(PipewireDescription, TheDefaultDeviceNameIsReadFromTheMetadataValue) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"({"name":"alsa_output.pci-0000_00_1f.3.analog-stereo"})",
         "alsa_output.pci-0000_00_1f.3.analog-stereo"},
        {R"({ "name" : "a \"quoted\" sink" })", "a \"quoted\" sink"},
        {R"({"name":"unterminated)", ""},
        {R"({"other":"x"})", ""},
        {"", ""},
    };
    for (const auto& [value, name] : cases) {
        EXPECT_EQ(pipewire_default_name(value), name) << value;
    }
}

}  // namespace
}  // namespace tandra::audio
