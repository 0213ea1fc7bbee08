#include "audio/devices/device_identity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tandra::audio {
namespace {

TEST(DeviceIdentity, PropertyLinesSplitAtTheFirstEqualsSign) {
    const std::vector<std::string> lines = {"a=b=c",          "empty=",          "=x",
                                            "no equals sign", " spaced = kept ", "twice=first",
                                            "twice=second"};
    PropertyLines map;
    map.emplace("before", "stays");
    parse_property_lines(lines, map);
    const PropertyLines expected = {{"a", "b=c"},        {"empty", ""},
                                    {"", "x"},           {" spaced ", " kept "},
                                    {"twice", "second"}, {"before", "stays"}};
    EXPECT_EQ(map, expected);
}

TEST(DeviceIdentity, StableIdsAreLeftOutForPlacesAndPortBoundIds) {
    struct Case {
        const char* id;
        bool stable;
        const char* backend;
    };
    for (const Case& c :
         {Case{"PulseAudio:alsa_input.usb-0d8c_USB_Sound-00.analog-mono", false, "PulseAudio"},
          Case{"pipewire:alsa_input.usb-0d8c_USB_Sound-00.analog-mono", true, "pipewire"},
          Case{"pulseaudio:alsa_output.usb-x", false, "pulseaudio"}, Case{"nocolon", true, ""},
          Case{"/dev/snd/pcm", false, ""}, Case{"+12", false, ""},
          Case{"18446744073709551616", true, ""}, Case{"", false, ""}}) {
        AudioDeviceIdentity built = build_audio_device_identity(c.id, "Mic", nullptr, true);
        EXPECT_EQ(built.identity.stable_id.has_value(), c.stable) << c.id;
        EXPECT_EQ(built.identity.backend, c.backend) << c.id;
        EXPECT_EQ(built.identity.device_class, "audio_input");
    }
}

TEST(DeviceIdentity, UsbNumbersReadAsHexadecimal) {
    struct Case {
        const char* text;
        std::optional<uint16_t> value;
    };
    for (const Case& c :
         {Case{"0x046D", 0x046d}, Case{"046d", 0x046d}, Case{"+46d", 0x046d}, Case{"0x0x1f", 0x1f},
          Case{"0X046D", std::nullopt}, Case{"-46d", std::nullopt}, Case{"0x12345", std::nullopt},
          Case{"0x", std::nullopt}, Case{"+", std::nullopt}}) {
        EXPECT_EQ(read_hex_u16(c.text), c.value) << c.text;
    }
}

DeviceDescription description(std::vector<std::string> properties, bool usb = false) {
    return DeviceDescription{"Desc", std::string("addr"), usb, std::move(properties)};
}

TEST(DeviceIdentity, DescriptionsFillTheIdentity) {
    DeviceDescription d =
        description({"device.serial=S1", "device.vendor.id=0x046d", "device.product.id=0a44",
                     "device.model=Model A", "device.product.name=Product", "device.instance=inst",
                     "device.form_factor=Headset", "device.form_factor=3",
                     "device.endpoint_order=2", "device.jack=front", "junk"});
    AudioDeviceIdentity built = build_audio_device_identity("wasapi:{x}", "Mic", &d, false);
    EXPECT_EQ(built.identity.device_class, "audio_output");
    EXPECT_EQ(built.identity.serial, "S1");
    EXPECT_EQ(built.identity.vendor_id, 0x046d);
    EXPECT_EQ(built.identity.product_id, 0x0a44);
    EXPECT_EQ(built.identity.location, "addr");
    EXPECT_EQ(built.identity.model, "Product");
    EXPECT_EQ(built.identity.instance, "inst");
    EXPECT_EQ(built.form_factor, 3u);
    EXPECT_FALSE(built.form_factor_text);
    EXPECT_EQ(built.endpoint_order, 2u);
    EXPECT_EQ(built.jack, "front");
    EXPECT_FALSE(built.identity.stable_id);  // a USB device under wasapi
    EXPECT_FALSE(built.identity.container);
}

TEST(DeviceIdentity, FormFactorsAreNumbersOrTexts) {
    struct Case {
        const char* property;
        std::optional<uint32_t> number;
        std::optional<std::string> text;
    };
    for (const Case& c : {Case{"device.form_factor=3", 3u, std::nullopt},
                          Case{"device.form_factor=Headset", std::nullopt, "Headset"},
                          Case{"device.form_factor=", std::nullopt, std::nullopt},
                          Case{"device.form_factor=4294967296", std::nullopt, "4294967296"}}) {
        DeviceDescription d = description({c.property});
        AudioDeviceIdentity built = build_audio_device_identity("x:y", "Mic", &d, true);
        EXPECT_EQ(built.form_factor, c.number) << c.property;
        EXPECT_EQ(built.form_factor_text, c.text) << c.property;
    }
}

TEST(DeviceIdentity, WasapiDevicesKeepTheirContainerAndHdAudioItsStableId) {
    DeviceDescription d =
        description({"device.container={00000000-0000-0000-ffff-ffffffffffff}",
                     "device.function=hdaudio\\func_01", "device.bus_path=pci-1"});
    AudioDeviceIdentity built =
        build_audio_device_identity("WASAPI:{0.0.1}", "Speakers", &d, false);
    EXPECT_EQ(built.identity.container, "function:HDAUDIO\\FUNC_01");
    EXPECT_EQ(built.identity.stable_id, "WASAPI:{0.0.1}");
    EXPECT_EQ(built.identity.location, "pci-1");
    AudioDeviceIdentity other = build_audio_device_identity("pulse:{0.0.1}", "Speakers", &d, false);
    EXPECT_FALSE(other.identity.container);
    d.usb = true;
    EXPECT_FALSE(build_audio_device_identity("wasapi:{0.0.1}", "S", &d, false).identity.stable_id);
}

// Linux's sound server gives no container: a USB card's functions share the device's bus path,
// so a camera's microphone is found in the camera's own device; other cards have none.
TEST(DeviceIdentity, ALinuxUsbCardIsContainedInItsUsbDevice) {
    struct Case {
        const char* bus_path;
        std::optional<std::string> container;
    };
    for (const Case& c : {Case{"pci-0000:00:14.0-usb-0:2:1.2", "pci-0000:00:14.0-usb-0:2"},
                          Case{"pci-0000:00:14.0-usb-0:1.4:1.3", "pci-0000:00:14.0-usb-0:1.4"},
                          Case{"pci-0000:00:1f.3", std::nullopt}}) {
        DeviceDescription d = description({std::string("device.bus_path=") + c.bus_path});
        d.usb = true;
        const AudioDeviceIdentity built = build_audio_device_identity(
            "pipewire:alsa_input.usb-Cam-02.mono-fallback", "Cam", &d, true);
        EXPECT_EQ(built.identity.container, c.container) << c.bus_path;
        EXPECT_EQ(built.identity.location, c.bus_path);
    }
}

TEST(DeviceIdentity, ContainerKeys) {
    using O = std::optional<std::string>;
    struct Case {
        O container;
        O function;
        O key;
    };
    for (const Case& c :
         {Case{" {ABC} ", O("f"), O("{abc}")},
          Case{"{00000000-0000-0000-0000-000000000000}", std::nullopt, std::nullopt},
          Case{"", O("  "), std::nullopt},
          Case{std::nullopt, O(" usb\\x "), O("function:USB\\X")}}) {
        EXPECT_EQ(device_container_key(c.container, c.function), c.key);
    }
}

}  // namespace
}  // namespace tandra::audio
