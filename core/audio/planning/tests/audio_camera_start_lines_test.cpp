// Each camera is described once per process when the studio first sees it: its sound setting,
// saved endpoint, picture device, pairing and the audio inputs that are there.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/planning/audio_camera_start_lines.h"
#include "model/audio/audio_input_pairing.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_identity_property.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

DeviceIdentity device(std::string device_class, std::string id, std::string name,
                      std::optional<std::string> container) {
    DeviceIdentity d;
    d.device_class = std::move(device_class);
    d.id = std::move(id);
    d.name = std::move(name);
    d.container = std::move(container);
    return d;
}

Value text(std::string_view value) {
    return Value(PropertyText{std::string(value)});
}

TEST(CameraStartLines, DescribeEachCameraOnceWithItsPictureAndPairing) {
    DeviceIdentity picture = device("video", "v4l2:cam", "Cam", "{c1}");
    picture.vendor_id = 0x046d;
    picture.product_id = 0x0825;
    picture.model = "C270";
    const DeviceIdentity sound = device("audio_input", "pipewire:cam_audio", "Cam Audio", "{c1}");
    std::vector<AudioEndpointEntry> inputs = {AudioEndpointEntry{sound, {}}};
    for (int n = 0; n < 13; ++n) {
        inputs.push_back(AudioEndpointEntry{
            device("audio_input", "pipewire:mic" + std::to_string(n), "Mic", "{m}"), {}});
    }
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const auto camera = [&](std::string_view name, std::string_view device_id,
                            std::vector<std::pair<std::string, Value>> props) {
        const Uuid id = testing::add_source(state, name, "tandra.camera");
        testing::edit_source(state, id, [&](Source& source) {
            source.props.values.insert_or_assign("device", text(device_id));
            for (auto& [key, value] : props) {
                source.props.values.insert_or_assign(key, value);
            }
        });
        return id;
    };
    camera("Desk", "v4l2:cam", {{"audio_device", text("auto")}});
    camera("Gone", "v4l2:gone",
           {{"audio_device", text("none")}, {"audio_carried_by", text("someone")}});
    const std::vector<DeviceIdentity> devices = {picture, sound};

    std::string mics;
    for (int n = 0; n < 12; ++n) {
        mics += "; \"Mic\" (in {m})";
    }
    const std::vector<std::string> lines = camera_start_lines(state, devices, inputs);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "audio: camera Desk at start: sound Automatic, saved endpoint nothing, picture "
                  "\"C270\" (046d:0825) in {c1}, pairs with \"Cam Audio\"; inputs in its "
                  "container: \"Cam Audio\" (in {c1})",
                  "audio: camera Gone at start: sound None (another source carries it), saved "
                  "endpoint nothing, picture not connected (saved container none), pairs once "
                  "connected; no input in its container; the 14 inputs: \"Cam Audio\" (in {c1})" +
                      mics.substr(0, mics.size() - std::string("; \"Mic\" (in {m})").size()) +
                      "; 2 more"}));
    EXPECT_TRUE(camera_start_lines(state, devices, inputs).empty());
}

}  // namespace
}  // namespace tandra
