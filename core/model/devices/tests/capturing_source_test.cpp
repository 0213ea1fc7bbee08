// One physical device seen twice, and which source already captures a device.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/devices/capturing_source.h"

namespace tandra {
namespace {

using namespace capturing_sources;

DeviceIdentity device(std::string id, std::string name,
                      std::optional<std::string> container = std::nullopt) {
    DeviceIdentity d;
    d.id = std::move(id);
    d.name = std::move(name);
    d.container = std::move(container);
    return d;
}

Uuid uuid_of(uint8_t last) {
    Uuid u;
    u.bytes[15] = last;
    return u;
}

TEST(SamePhysicalDevice, IdsWithoutCaseOrContainerAndNumberedName) {
    struct Case {
        std::string_view label;
        DeviceIdentity a;
        DeviceIdentity b;
        bool same;
    };
    const Case cases[] = {
        {"ids differ in case", device("WASAPI:{ABC}", "x"), device("wasapi:{abc}", "y"), true},
        {"ids differ in length", device("abc", "x"), device("abcd", "x"), false},
        {"non-ASCII letters keep case", device("\u00C9", "x"), device("\u00E9", "y"), false},
        {"both ids empty", device("", "x"), device("", "x"), false},
        {"container and numbered name", device("1", "Microphone (2- Cam)", "{C1}"),
         device("2", "Microphone (Cam)", "c1"), true},
        {"container but other name", device("1", "Microphone", "c1"), device("2", "Line", "c1"),
         false},
        {"blank name of the first", device("1", "  ", "c1"), device("2", "  ", "c1"), false},
        {"other container", device("1", "Mic", "c1"), device("2", "Mic", "c2"), false},
        {"one without container", device("1", "Mic", "c1"), device("2", "Mic"), false},
        {"name case counts", device("1", "Mic", "c1"), device("2", "MIC", "c1"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_physical_device(c.a, c.b), c.same) << c.label;
    }
}

TEST(FindCapturingSource, GivenIdentityFindsTheFirstSourceOfThatDevice) {
    const DeviceIdentity wanted = device("usb#cam", "Cam", "c1");
    const std::vector<std::pair<Uuid, DeviceIdentity>> sources = {
        {uuid_of(1), device("usb#other", "Other", "c2")},
        {uuid_of(2), device("USB#CAM", "Renamed", "c9")},
        {uuid_of(3), device("usb#cam", "Cam", "c1")},
    };
    EXPECT_EQ(find_capturing_source("c1", &wanted, sources),
              CapturingSource{CapturedBy{uuid_of(2)}});

    const DeviceIdentity absent = device("usb#new", "New", "c1");
    EXPECT_EQ(find_capturing_source("c1", &absent, sources), CapturingSource{Nobody{}});
}

TEST(FindCapturingSource, WithoutIdentityAContainerInUseCannotBeToldApart) {
    const std::vector<std::pair<Uuid, DeviceIdentity>> sources = {
        {uuid_of(1), device("a", "A", "{C1}")},
        {uuid_of(2), device("b", "B")},
    };
    EXPECT_EQ(find_capturing_source("c1", nullptr, sources), CapturingSource{CannotTell{}});
    EXPECT_EQ(find_capturing_source("c2", nullptr, sources), CapturingSource{Nobody{}});
    EXPECT_EQ(find_capturing_source("c2", nullptr, {}), CapturingSource{Nobody{}});
}

TEST(FindCapturingSource, NoContainerMeansNoAnswer) {
    const DeviceIdentity wanted = device("a", "A");
    const std::vector<std::pair<Uuid, DeviceIdentity>> sources = {{uuid_of(1), wanted}};
    EXPECT_EQ(find_capturing_source(std::nullopt, &wanted, sources), CapturingSource{CannotTell{}});
    EXPECT_EQ(find_capturing_source("  ", &wanted, sources), CapturingSource{CannotTell{}});
}

}  // namespace
}  // namespace tandra
