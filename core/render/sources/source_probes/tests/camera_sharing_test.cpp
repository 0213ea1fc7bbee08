#include "render/sources/source_probes/camera_sharing.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/devices/device_identity.h"
#include "model/devices/device_identity_property.h"
#include "model/records/values/property_value.h"

namespace tandra::render {
namespace {

Uuid id_of(uint8_t n) {
    Uuid id;
    id.bytes[0] = n;
    return id;
}

TEST(CameraSharing, ChainsOfLinksEndAtTheFirstIdThatIsNoKey) {
    const Uuid a = id_of(1), b = id_of(2), c = id_of(3), d = id_of(4);
    struct Case {
        SourceLinks links;
        Uuid start;
        std::optional<Uuid> end;
    };
    const Case cases[] = {
        {{{a, b}}, a, b},
        {{{a, b}, {b, c}}, a, c},
        {{{a, b}, {b, a}}, a, std::nullopt},
        {{{a, b}, {b, c}, {c, b}}, a, std::nullopt},  // a loop not through the start
        {{{a, b}}, c, std::nullopt},
        {{}, a, std::nullopt},
        {{{a, b}, {b, c}, {c, d}}, a, d},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(follow_id_links(c.links, c.start), c.end);
    }
}

TEST(CameraSharing, ACameraSharesTheOwnerOfItsDeviceOrTheEndOfItsLinks) {
    const Uuid first = id_of(1), second = id_of(2), third = id_of(3), linked = id_of(4);
    const DeviceOwners owners{{"usb:1", first}};
    struct Case {
        SourceLinks links;
        Uuid source;
        std::string type_id;
        std::optional<std::string> key;
        std::optional<Uuid> owner;
    };
    const Case cases[] = {
        {{}, second, "tandra.camera", "usb:1", first},
        {{}, first, "tandra.camera", "usb:1", std::nullopt},
        {{}, second, "tandra.media", "usb:1", std::nullopt},
        {{}, third, "tandra.camera", "usb:9", std::nullopt},
        {{{third, linked}}, third, "tandra.camera", std::nullopt, linked},
        {{{first, second}, {second, first}}, first, "tandra.camera", std::nullopt, std::nullopt},
        // The owner itself shows another's picture: follow it to its end.
        {{{first, linked}}, second, "tandra.camera", "usb:1", linked},
        {{{first, second}}, second, "tandra.camera", "usb:1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shared_camera_owner(owners, c.links, c.source, c.type_id, c.key), c.owner)
            << int(c.source.bytes[0]) << " " << c.type_id;
    }
}

TEST(CameraSharing, ACamerasDeviceKeyIsItsPathElseItsDeviceTrimmed) {
    struct Case {
        std::optional<Value> path;
        std::optional<Value> device;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {Value(PropertyPath{"/dev/video2"}), Value(PropertyText{"Desk Cam"}), "/dev/video2"},
        {std::nullopt, Value(PropertyText{"  /dev/video0 \n"}), "/dev/video0"},
        {Value(PropertyPath{"   "}), Value(PropertyEnum{"usb-1"}), "usb-1"},
        {Value(PropertyPath{""}), Value(PropertyPath{"/dev/video4"}), "/dev/video4"},
        {std::nullopt, Value(PropertyText{" "}), std::nullopt},
        {std::nullopt, Value(int64_t{3}), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Source camera;
        camera.id = id_of(1);
        camera.type_id = "tandra.camera";
        if (c.path) {
            camera.props.values.insert_or_assign("device_path", *c.path);
        }
        if (c.device) {
            camera.props.values.insert_or_assign("device", *c.device);
        }
        EXPECT_EQ(camera_device_key(camera), c.key);
    }
    // Two cameras naming one device by paths that differ only in blanks share it.
    Source second;
    second.id = id_of(2);
    second.type_id = "tandra.camera";
    second.props.values.insert_or_assign("device", Value(PropertyText{"/dev/video0 "}));
    EXPECT_EQ(shared_camera_owner({{"/dev/video0", id_of(1)}}, {}, second), id_of(1));
}

// Two cameras of one model named alike are two devices when their recorded identities say so,
// one device when they recorded the same one; an identity that knows only its id, or that no
// longer reads, leaves the key to the texts, and an identity alone names no device.
TEST(CameraSharing, ARecordedIdentityTellsApartCamerasNamedAlike) {
    const auto webcam = [](std::string path, std::string serial) {
        DeviceIdentity identity = new_identity("video", "v4l2", path, "HD Webcam C920");
        identity.serial = std::move(serial);
        identity.vendor_id = 0x046d;
        identity.product_id = 0x082d;
        return Value(PropertyOpaque{identity_to_json(identity)});
    };
    const Value desk = webcam("/dev/video0", "A1B2C3");
    const Value shelf = webcam("/dev/video2", "Z9Y8X7");
    const auto camera = [](uint8_t n, std::optional<Value> device, std::optional<Value> identity) {
        Source source;
        source.id = id_of(n);
        source.type_id = "tandra.camera";
        if (device) {
            source.props.values.insert_or_assign("device", *device);
        }
        if (identity) {
            source.props.values.insert_or_assign("device_identity", *identity);
        }
        return source;
    };
    const Value named = Value(PropertyText{"HD Webcam C920"});
    const Source desk_cam = camera(1, named, desk);
    const Source shelf_cam = camera(2, named, shelf);
    const Source desk_again = camera(3, named, desk);
    ASSERT_TRUE(camera_device_key(desk_cam) && camera_device_key(shelf_cam));
    EXPECT_NE(camera_device_key(desk_cam), camera_device_key(shelf_cam));
    EXPECT_EQ(camera_device_key(desk_cam), camera_device_key(desk_again));
    EXPECT_EQ(camera_device_key(camera(7, named, webcam("/dev/video4", "A1B2C3"))),
              camera_device_key(desk_cam))
        << "the same camera, recorded under another number";
    // Without serials, the port tells two cameras of one model apart.
    const auto at_port = [](std::string port) {
        DeviceIdentity identity = new_identity("video", "v4l2", "/dev/video0", "HD Webcam C920");
        identity.location = "/sys/devices/pci0000:00/usb1/" + port;
        return Value(PropertyOpaque{identity_to_json(identity)});
    };
    EXPECT_NE(camera_device_key(camera(8, named, at_port("1-2"))),
              camera_device_key(camera(9, named, at_port("1-4"))));
    const DeviceOwners owners = {{*camera_device_key(desk_cam), desk_cam.id}};
    EXPECT_EQ(shared_camera_owner(owners, {}, shelf_cam), std::nullopt);
    EXPECT_EQ(shared_camera_owner(owners, {}, desk_again), desk_cam.id);

    const Value only_id =
        Value(PropertyOpaque{identity_to_json(new_identity("video", "", "/dev/video0", ""))});
    EXPECT_EQ(camera_device_key(camera(4, Value(PropertyText{" /dev/video0"}), only_id)),
              "/dev/video0");
    EXPECT_EQ(camera_device_key(camera(5, named, Value(PropertyText{"not an identity"}))),
              "HD Webcam C920");
    EXPECT_EQ(camera_device_key(camera(6, std::nullopt, desk)), std::nullopt);
}

TEST(CameraSharing, TheSpoutStatusLineIsWrittenOnlyWhenTheTextChanges) {
    std::vector<std::string> lines;
    const auto print = [&](std::string_view line) { lines.emplace_back(line); };
    std::optional<std::string> last;
    set_spout_status(last, "Game", "", print);
    set_spout_status(last, "Game", "", print);
    set_spout_status(last, "Game", "No sender", print);
    set_spout_status(last, "Game", "", print);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"\t[spout] \"Game\": \n", "\t[spout] \"Game\": No sender\n",
                                        "\t[spout] \"Game\": \n"}));
    EXPECT_EQ(last, "");
}

}  // namespace
}  // namespace tandra::render
