// The capture-device sources' open requests: which sources make one (a device name, an identity
// that still reads), what each carries, and the other sources it is checked against.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "model/devices/device_identity.h"
#include "model/devices/device_identity_property.h"
#include "model/state/tests/model_fixtures.h"
#include "render/capture_requests/capture_requests.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

TEST(CaptureOpenRequest, OnlyASourceNamingADeviceWithAReadableIdentityMakesOne) {
    const DeviceIdentity identity = new_identity("video", "v4l2", "usb-cam-1", "Cam");
    struct Case {
        const char* name;
        std::optional<Value> device;
        std::optional<Value> path;
        std::optional<Value> stored;
        bool made;
        std::optional<std::string> alt_name;
        bool has_identity;
    } const cases[] = {
        {"a device alone", Value(PropertyText{"Cam"}), std::nullopt, std::nullopt, true,
         std::nullopt, false},
        {"a device with its path", Value(PropertyText{"Cam"}), Value(PropertyText{"/dev/video2"}),
         std::nullopt, true, "/dev/video2", false},
        {"an empty path counts as none", Value(PropertyText{"Cam"}), Value(PropertyText{""}),
         std::nullopt, true, std::nullopt, false},
        {"a path that is not a text counts as none", Value(PropertyText{"Cam"}), Value(3.0),
         std::nullopt, true, std::nullopt, false},
        {"a stored identity", Value(PropertyText{"Cam"}), std::nullopt,
         Value(PropertyOpaque{identity_to_json(identity)}), true, std::nullopt, true},
        {"an empty device", Value(PropertyText{""}), std::nullopt, std::nullopt, false,
         std::nullopt, false},
        {"no device", std::nullopt, Value(PropertyText{"/dev/video2"}), std::nullopt, false,
         std::nullopt, false},
        {"a device that is not a text", Value(1.0), std::nullopt, std::nullopt, false, std::nullopt,
         false},
        {"an identity that no longer reads", Value(PropertyText{"Cam"}), std::nullopt,
         Value(PropertyText{"usb-cam-1"}), false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source source;
        source.id = new_id();
        source.name = *parse_name("Camera");
        source.type_id = "tandra.camera";
        if (c.device)
            source.props.values["device"] = *c.device;
        if (c.path)
            source.props.values["device_path"] = *c.path;
        if (c.stored)
            source.props.values["device_identity"] = *c.stored;
        const std::optional<CaptureOpenRequest> request = capture_open_request(source);
        ASSERT_EQ(request.has_value(), c.made);
        if (!request)
            continue;
        EXPECT_EQ(request->source_name, "Camera");
        EXPECT_EQ(request->device_name, "Cam");
        EXPECT_EQ(request->device_alt_name, c.alt_name);
        EXPECT_EQ(request->session_key, source.id);
        EXPECT_EQ(request->stored_identity.has_value(), c.has_identity);
        if (c.has_identity) {
            EXPECT_EQ(*request->stored_identity, identity);
        }
        EXPECT_TRUE(request->other_sources.empty());
    }
}

TEST(CaptureOpenRequests, EachRequestListsTheOtherDeviceSourcesWithTheSceneShowingThem) {
    ModelState state = new_collection(160, 90, 30, "Studio");
    const Uuid studio = state.program.begin()->second;
    const DeviceIdentity stored = new_identity("video", "v4l2", "usb-cam-2", "Cam B");
    const Uuid a = add_source(state, "Camera A", "tandra.camera");
    set_source_property(state, a, "device", Value(PropertyText{"Cam A"}));
    const Uuid b = add_source(state, "Camera B", "tandra.camera");
    set_source_property(state, b, "device", Value(PropertyText{"Cam B"}));
    set_source_property(state, b, "device_identity",
                        Value(PropertyOpaque{identity_to_json(stored)}));
    add_layer(state, studio, item_contents::Source{b});
    const Uuid none = add_source(state, "No device", "tandra.camera");
    set_source_property(state, none, "device", Value(PropertyText{""}));

    const std::vector<CaptureOpenRequest> requests = capture_open_requests(state);
    ASSERT_EQ(requests.size(), 2u);
    // In the order of the sources map: by id.
    EXPECT_EQ(requests[0].session_key, std::min(a, b));
    const bool a_first = requests[0].session_key == a;
    const CaptureOpenRequest& for_a = a_first ? requests[0] : requests[1];
    const CaptureOpenRequest& for_b = a_first ? requests[1] : requests[0];
    ASSERT_EQ(for_a.other_sources.size(), 1u);
    EXPECT_EQ(for_a.other_sources[0].id, b);
    EXPECT_EQ(for_a.other_sources[0].name, "Camera B");
    EXPECT_EQ(for_a.other_sources[0].identity, stored);
    EXPECT_EQ(for_a.other_sources[0].scene, std::optional<std::string>("Studio"));
    ASSERT_EQ(for_b.other_sources.size(), 1u);
    EXPECT_EQ(for_b.other_sources[0].id, a);
    EXPECT_EQ(for_b.other_sources[0].identity.name, "Cam A");
    EXPECT_EQ(for_b.other_sources[0].scene, std::nullopt);
}

}  // namespace
}  // namespace tandra::render
