#include "capture/device_lookups/source_device_resolution.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "json/text_reader.h"
#include "model/devices/device_identity_property.h"

namespace tandra {

// A failing case names the device rather than dumping its bytes.
void PrintTo(const DeviceIdentity& identity, std::ostream* out) {
    *out << identity.device_class << " " << identity.backend << " \"" << identity.id << "\" \""
         << identity.name << "\"";
}

namespace {

const Uuid camera_id = *parse_uuid("0192f3a0-7a5e-7000-8000-0000000000c1");

// A Video4Linux camera as the listing gives it: its node as id, the driver's name, and what the
// device tree told of it.
DeviceIdentity webcam(std::string path, std::string name, std::string serial, std::string port) {
    DeviceIdentity identity;
    identity.device_class = "video";
    identity.backend = "v4l2";
    identity.id = std::move(path);
    identity.name = std::move(name);
    identity.serial = std::move(serial);
    identity.vendor_id = 0x046d;
    identity.product_id = 0x082d;
    identity.model = "HD Pro Webcam C920";
    identity.location = "/sys/devices/pci0000:00/usb1/" + std::move(port);
    return identity;
}

DeviceIdentity endpoint(std::string device_class, std::string id, std::string name) {
    DeviceIdentity identity;
    identity.device_class = std::move(device_class);
    identity.backend = "pipewire";
    identity.id = std::move(id);
    identity.name = std::move(name);
    identity.stable_id = identity.id;  // the node name lasts across restarts
    identity.model = "USB Audio";
    return identity;
}

// Two cameras of one model, told apart by serial and port, and a microphone.
const DeviceIdentity desk = webcam("/dev/video0", "HD Webcam C920", "A1B2C3", "1-2");
const DeviceIdentity shelf = webcam("/dev/video2", "HD Webcam C920", "Z9Y8X7", "1-4");
const DeviceIdentity mic = endpoint("audio_input", "pipewire:usb-mic", "USB Mic");
const DeviceIdentity hdmi = endpoint("audio_output", "pulse:hdmi", "HDMI");

Value as_text(std::string t) {
    return Value{PropertyText{std::move(t)}};
}
Value as_stored(const DeviceIdentity& identity) {
    return Value{PropertyOpaque{identity_to_json(identity)}};
}
Value as_imported(std::string_view json_text) {
    return Value{PropertyOpaque{*json::parse_json_value(json_text)}};
}

Source device_source(std::string type_id,
                     std::initializer_list<std::pair<std::string, Value>> props) {
    Source source;
    source.id = camera_id;
    source.name = *parse_name("Cam");
    source.type_id = std::move(type_id);
    for (const auto& [key, value] : props) {
        source.props.values.emplace(key, value);
    }
    return source;
}

DeviceIdentity bare(std::string device_class, std::string name) {
    return new_identity(device_class, "", name, name);
}

// A listed endpoint as a source names it: a fresh identity of its ids and name, with its model.
DeviceIdentity listed_as(std::string device_class, const DeviceIdentity& entry) {
    DeviceIdentity identity = new_identity(device_class, entry.backend, entry.id, entry.name);
    identity.model = entry.model;
    return identity;
}

DeviceIdentity at(DeviceIdentity identity, std::string path) {
    identity.id = std::move(path);
    return identity;
}

DeviceIdentity renamed(DeviceIdentity identity, std::string name) {
    identity.name = std::move(name);
    return identity;
}

struct ResolveCase {
    const char* what;
    Source source;
    std::vector<DeviceIdentity> present;
    std::optional<DeviceIdentity> identity;  // resolved
    std::optional<DeviceIdentity> used;      // the listed entry found
};

// A stored identity is refreshed from the listing only when the present device is that very one;
// a lookalike (same model, another serial) never takes its place. Without one, the texts name
// the device.
TEST(SourceDeviceResolution, AStoredIdentityIsRefreshedElseTheTextsNameTheDevice) {
    const std::vector<DeviceIdentity> both = {desk, shelf, mic};
    const ResolveCase cases[] = {
        {"stored identity, device present as recorded",
         device_source("tandra.camera",
                       {{"device", as_text("/dev/video0")}, {"device_identity", as_stored(desk)}}),
         both, desk, desk},
        {"stored identity, the device renumbered: its new path",
         device_source("tandra.camera", {{"device", as_text("/dev/video0")},
                                         {"device_identity", as_stored(at(desk, "/dev/video4"))}}),
         {at(desk, "/dev/video7"), mic},
         at(desk, "/dev/video7"),
         at(desk, "/dev/video7")},
        {"stored identity, the device renamed by its driver",
         device_source("tandra.camera",
                       {{"device_identity", as_stored(renamed(shelf, "Old name"))}}),
         both, shelf, shelf},
        {"stored identity, the device away and a lookalike present: kept as stored",
         device_source("tandra.camera",
                       {{"device", as_text("/dev/video0")}, {"device_identity", as_stored(desk)}}),
         {at(shelf, "/dev/video0"), mic},
         desk,
         std::nullopt},
        {"device text is a path",
         device_source("tandra.camera", {{"device", as_text("/dev/video2")}}), both, shelf, shelf},
        {"device text is a name two devices share; the path tells them apart",
         device_source("tandra.camera", {{"device", as_text("HD Webcam C920")},
                                         {"device_path", as_text("/dev/video2")}}),
         both, shelf, shelf},
        {"device text is a name two devices share, nothing tells them apart",
         device_source("tandra.camera", {{"device", as_text("HD Webcam C920")}}), both,
         bare("video", "HD Webcam C920"), std::nullopt},
        {"device text names nothing present",
         device_source("tandra.camera", {{"device", as_text("/dev/video9")}}), both,
         bare("video", "/dev/video9"), std::nullopt},
        {"imported device id",
         device_source("tandra.camera",
                       {{"obs_settings", as_imported(R"({"device_id":"/dev/video0"})")}}),
         both, desk, desk},
        {"own device text before the imported id",
         device_source("tandra.camera",
                       {{"device", as_text("/dev/video2")},
                        {"obs_settings", as_imported(R"({"device_id":"/dev/video0"})")}}),
         both, shelf, shelf},
        {"imported id that is no string",
         device_source("tandra.camera", {{"obs_settings", as_imported(R"({"device_id":7})")}}),
         both, std::nullopt, std::nullopt},
        {"nothing names a device", device_source("tandra.camera", {}), both, std::nullopt,
         std::nullopt},
        {"empty device text", device_source("tandra.camera", {{"device", as_text("")}}), both,
         std::nullopt, std::nullopt},
        {"default device", device_source("tandra.camera", {{"device", as_text("default")}}), both,
         std::nullopt, std::nullopt},
        {"a source that holds no device",
         device_source("tandra.image",
                       {{"device", as_text("/dev/video0")}, {"device_identity", as_stored(desk)}}),
         both, std::nullopt, std::nullopt},
        {"microphone by its id",
         device_source("tandra.audio_input", {{"device", as_text("pipewire:usb-mic")}}), both,
         listed_as("audio_input", mic), mic},
        {"audio output by its id after the back end's prefix",
         device_source("tandra.audio_output", {{"device", as_text("hdmi")}}),
         {hdmi},
         listed_as("audio_output", hdmi),
         hdmi},
        {"microphone with no device listed",
         device_source("tandra.audio_input", {{"device", as_text("usb-mic")}}),
         {},
         bare("audio_input", "usb-mic"),
         std::nullopt},
        {"a camera name is not matched among audio endpoints",
         device_source("tandra.audio_input", {{"device", as_text("/dev/video0")}}), both,
         bare("audio_input", "/dev/video0"), std::nullopt},
    };
    for (const ResolveCase& c : cases) {
        Result<std::optional<DeviceIdentity>> resolved = resolve_source_device(c.source, c.present);
        ASSERT_TRUE(resolved) << c.what;
        EXPECT_EQ(*resolved, c.identity) << c.what;
        EXPECT_EQ(find_source_device(c.source, c.present), c.used) << c.what;
    }
}

// An identity that no longer reads fails the resolution with the text the source shows, and
// gives no device rather than a guess.
TEST(SourceDeviceResolution, AnUnreadableStoredIdentityFailsAndFindsNothing) {
    const Source camera = device_source(
        "tandra.camera",
        {{"device", as_text("/dev/video0")}, {"device_identity", as_text("not an identity")}});
    const std::vector<DeviceIdentity> present = {desk, shelf};
    Result<std::optional<DeviceIdentity>> resolved = resolve_source_device(camera, present);
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.error().message, invalid_identity_text);
    EXPECT_EQ(find_source_device(camera, present), std::nullopt);
}

}  // namespace
}  // namespace tandra
