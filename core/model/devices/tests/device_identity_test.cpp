// The stored identity of a capture device: every member may be absent, the writer writes all
// twelve; and the rule by which two identities are one device.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/devices/device_identity.h"

namespace tandra {
namespace {

using json::testing::text_outcome;
using json::testing::value_outcome;

constexpr std::string_view blank_identity =
    R"({"class":"","backend":"","id":"","name":"","stable_id":null,"serial":null,)"
    R"("vendor_id":null,"product_id":null,"location":null,"model":null,"instance":null,)"
    R"("container":null})";

struct Case {
    std::string_view input;
    std::string expected;  // from a document; the text reader gives the same without position
};

TEST(DeviceIdentity, EmptyObjectAndEmptyArrayReadBlankAndWriteAllTwelveMembers) {
    for (std::string_view input : {"{}", "[]"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(value_outcome<DeviceIdentity>(input), "ok " + std::string(blank_identity));
        EXPECT_EQ(text_outcome<DeviceIdentity>(input), "ok " + std::string(blank_identity));
    }
}

TEST(DeviceIdentity, MembersTakeTheirTypesAndOptionalOnesTakeNull) {
    const std::string with_vendor_65535 =
        R"(ok {"class":"","backend":"","id":"","name":"","stable_id":null,"serial":null,)"
        R"("vendor_id":65535,"product_id":null,"location":null,"model":null,"instance":null,)"
        R"("container":null})";
    const Case cases[] = {
        {R"({"vendor_id": 65535})", with_vendor_65535},
        {R"({"vendor_id": 65536})", "invalid value: integer `65536`, expected u16"},
        {R"({"vendor_id": -1})", "invalid value: integer `-1`, expected u16"},
        {R"({"product_id": 1.0})", "invalid type: floating point `1.0`, expected u16"},
        {R"({"vendor_id": null, "serial": null})", "ok " + std::string(blank_identity)},
        {R"({"class": null})", "invalid type: null, expected a string"},
        {R"({"serial": 7})", "invalid type: integer `7`, expected a string"},
        {R"({"Class": 1, "colour": [1]})", "ok " + std::string(blank_identity)},
        {R"("camera")", R"(invalid type: string "camera", expected struct Identity)"},
        {R"(["", "", "", "", null, null, null, null, null, null, null, null, null])",
         "invalid length 13, expected fewer elements in array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(value_outcome<DeviceIdentity>(c.input), c.expected);
    }
}

TEST(DeviceIdentity, ShortArrayFillsTheRestWithDefaults) {
    EXPECT_EQ(value_outcome<DeviceIdentity>(R"(["camera", "v4l2", "/dev/video0", "Cam", "s1"])"),
              R"(ok {"class":"camera","backend":"v4l2","id":"/dev/video0","name":"Cam",)"
              R"("stable_id":"s1","serial":null,"vendor_id":null,"product_id":null,)"
              R"("location":null,"model":null,"instance":null,"container":null})");
}

TEST(DeviceIdentity, FullIdentityRoundTrips) {
    const DeviceIdentity full{.device_class = "camera",
                              .backend = "v4l2",
                              .id = "/dev/video0",
                              .name = "Cam Link 4K",
                              .stable_id = "usb-1234",
                              .serial = "A1B2",
                              .vendor_id = 0x0fd9,
                              .product_id = 0x0066,
                              .location = "usb-0000:00:14.0-2",
                              .model = "Cam Link",
                              .instance = "/sys/devices/pci0000:00/usb1/1-2",
                              .container = "container-7"};
    json::testing::expect_round_trips(full);
    json::testing::expect_round_trips(DeviceIdentity{});
}

DeviceIdentity identity(std::string id, std::optional<std::string> location,
                        std::optional<std::string> instance) {
    DeviceIdentity d;
    d.id = std::move(id);
    d.location = std::move(location);
    d.instance = std::move(instance);
    return d;
}

TEST(SameDevice, LocationThenInstanceDecideAndIdOnlyWithoutLocation) {
    struct SameCase {
        std::string label;
        DeviceIdentity a;
        DeviceIdentity b;
        bool same;
    };
    const SameCase cases[] = {
        {"no location on one side, equal ids", identity("x", {}, {}), identity("x", "L", {}), true},
        {"no location on one side, ids differ", identity("x", {}, {}), identity("y", "L", {}),
         false},
        {"neither has a location, ids differ", identity("x", {}, "1"), identity("y", {}, "1"),
         false},
        {"equal locations, one instance", identity("x", "L", "1"), identity("y", "L", {}), true},
        {"equal locations, no instances, ids differ", identity("x", "L", {}),
         identity("y", "L", {}), true},
        {"equal locations, instances differ, ids equal", identity("x", "L", "1"),
         identity("x", "L", "2"), false},
        {"equal locations and instances", identity("x", "L", "1"), identity("y", "L", "1"), true},
        {"locations differ only in case", identity("x", "usb-1", {}), identity("x", "USB-1", {}),
         false},
        {"ids differ only in case", identity("cam", {}, {}), identity("Cam", {}, {}), false},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(same_device(c.a, c.b), c.same);
        EXPECT_EQ(same_device(c.b, c.a), c.same);
    }
}

TEST(SameDevice, RemovalTakesEveryEntryOfTheDeviceAndKeepsTheOrderOfTheRest) {
    std::vector<DeviceIdentity> list = {
        identity("a", "L", "1"), identity("b", {}, {}), identity("c", "L", {}),
        identity("d", "L", "2"), identity("a", {}, {}), identity("e", "M", "1"),
    };
    remove_same_device(list, identity("a", "L", "1"));
    std::vector<std::string> left;
    for (const DeviceIdentity& d : list) {
        left.push_back(d.id);
    }
    // "c" shares the location without an instance; "a" without location matches by id.
    EXPECT_EQ(left, (std::vector<std::string>{"b", "d", "e"}));

    std::vector<DeviceIdentity> empty;
    remove_same_device(empty, identity("a", {}, {}));
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace tandra
