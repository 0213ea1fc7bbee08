// The candidate lists that narrow the present devices down to a camera's audio input.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/devices/device_candidates.h"

namespace tandra {
namespace {

DeviceIdentity input(std::string name, std::optional<std::string> container,
                     std::optional<std::string> instance = std::nullopt) {
    DeviceIdentity d;
    d.device_class = "audio_input";
    d.id = name;
    d.name = std::move(name);
    d.container = std::move(container);
    d.instance = std::move(instance);
    return d;
}

TEST(DeviceCandidates, ContainerListAdmitsPairableInputsOfTheCamerasContainer) {
    DeviceIdentity output = input("Speakers", "abc-1");
    output.device_class = "audio_output";
    const std::vector<DeviceIdentity> devices = {
        input("Mic", " abc-1 "),                    // 0: same container
        input("Monitor", "abc-1", "monitor:hdmi"),  // 1: a monitor never pairs
        input("Other", "def-2"),                    // 2
        input("Loose", std::nullopt),               // 3: no container
        output,                                     // 4: not an input
        input("Line", "ABC-1", "monitor"),          // 5: no colon, not a monitor
    };
    EXPECT_EQ(inputs_in_camera_container(devices, "{ABC-1}"), (std::vector<size_t>{0, 5}));
    EXPECT_EQ(inputs_in_camera_container(devices, "   "), std::vector<size_t>{});
}

TEST(DeviceCandidates, NameListTriesTheCameraModelThenItsName) {
    DeviceIdentity camera;
    camera.name = "HD Webcam C615";
    camera.model = "Logi Cam Pro";
    const std::vector<DeviceIdentity> devices = {
        input("Microphone (Logi Cam Pro)", "a"),       // 0: by model
        input("Microphone (2- HD Webcam C615)", "b"),  // 1: by name
        input("Microphone (USB Audio)", "c"),          // 2
        input("HD Webcam C615", "d", "monitor:x"),     // 3: monitor
    };
    EXPECT_EQ(inputs_named_like_camera(devices, camera), (std::vector<size_t>{0, 1}));

    camera.model = "";  // an empty model gives way to the name
    EXPECT_EQ(inputs_named_like_camera(devices, camera), (std::vector<size_t>{1}));
}

TEST(DeviceCandidates, NormalisedContainersKeepListOrderAndMarkMissingOnes) {
    const std::vector<DeviceIdentity> devices = {
        input("A", "{ABC-1}"),
        input("B", " abc-1 "),
        input("C", std::nullopt),
        input("D", ""),
    };
    const auto containers = normalised_containers(devices, std::vector<size_t>{1, 0, 2, 3});
    ASSERT_TRUE(containers.has_value());
    EXPECT_EQ(*containers,
              (std::vector<std::optional<std::string>>{"abc-1", "abc-1", std::nullopt, ""}));

    const auto beyond = normalised_containers(devices, std::vector<size_t>{4});
    ASSERT_FALSE(beyond.has_value());
    EXPECT_EQ(beyond.error().message, "device position beyond the device list");
}

}  // namespace
}  // namespace tandra
