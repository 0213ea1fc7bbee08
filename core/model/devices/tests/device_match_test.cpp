// Matching a stored identity against the present devices by ever weaker evidence.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/devices/device_match.h"

namespace tandra {
namespace {

DeviceIdentity cam(std::string id, std::optional<std::string> location = std::nullopt,
                   std::optional<std::string> serial = std::nullopt) {
    DeviceIdentity d;
    d.device_class = "video";
    d.backend = "dshow";
    d.id = std::move(id);
    d.name = "Cam";
    d.vendor_id = 0x46d;
    d.product_id = 0x825;
    d.location = std::move(location);
    d.serial = std::move(serial);
    return d;
}

using Outcome = DeviceMatchOutcome;
constexpr auto none = std::nullopt;

TEST(DeviceMatch, PortSinglesOutOneOfTwoAlikeDevices) {
    const std::vector<DeviceIdentity> devices = {cam("a", "P1"), cam("b", "P2")};
    EXPECT_EQ(match_identity(cam("old", "P2"), devices, {}), (Outcome{DeviceMatch::Exact, 1}));
    EXPECT_EQ(match_identity(cam("old", "P3"), devices, {}),
              (Outcome{DeviceMatch::Ambiguous, none}));
    const std::vector<std::string> taken = {"b"};
    EXPECT_EQ(match_identity(cam("old", "P2"), devices, taken), (Outcome{DeviceMatch::InUse, 1}));
}

TEST(DeviceMatch, SerialDecidesEvenAgainstTheStoredPort) {
    const std::vector<DeviceIdentity> two = {cam("a", "P1", "s"), cam("b", "P2", "s")};
    EXPECT_EQ(match_identity(cam("old", "P2", "s"), two, {}),
              (Outcome{DeviceMatch::Ambiguous, none}));

    // A serial no device reports skips the port step.
    const std::vector<DeviceIdentity> one = {cam("a", "P1", "other")};
    EXPECT_EQ(match_identity(cam("old", "P1", "s"), one, {}), (Outcome{DeviceMatch::KindOnly, 0}));

    const std::vector<DeviceIdentity> moved = {cam("x", "P0"), cam("a", "P9", "s")};
    EXPECT_EQ(match_identity(cam("old", "P1", "s"), moved, {}), (Outcome{DeviceMatch::Moved, 1}));
    EXPECT_EQ(match_identity(cam("old", std::nullopt, "s"), moved, {}),
              (Outcome{DeviceMatch::Exact, 1}));
    const std::vector<std::string> taken = {"a"};
    EXPECT_EQ(match_identity(cam("old", "P1", "s"), moved, taken),
              (Outcome{DeviceMatch::InUse, 1}));
}

TEST(DeviceMatch, ContainerEndpointAndStableIdSteps) {
    DeviceIdentity stored = cam("old");
    stored.container = "{ABC}";
    DeviceIdentity boxed = cam("b", "P2");
    boxed.container = "abc";
    boxed.name = "1- Cam";
    const std::vector<DeviceIdentity> devices = {cam("a", "P1"), boxed};
    EXPECT_EQ(match_identity(stored, devices, {}), (Outcome{DeviceMatch::Exact, 1}));
    stored.location = "P1";
    EXPECT_EQ(match_identity(stored, devices, {}), (Outcome{DeviceMatch::Moved, 1}));

    DeviceIdentity endpoint;
    endpoint.device_class = "audio_output";
    endpoint.id = "wasapi:{0.0.0.00000000}.{1}";
    endpoint.name = "Speakers";
    DeviceIdentity renamed = endpoint;
    renamed.name = "Headphones";
    renamed.backend = "wasapi";
    const std::vector<DeviceIdentity> endpoints = {renamed};
    EXPECT_EQ(match_identity(endpoint, endpoints, {}), (Outcome{DeviceMatch::Exact, 0}));
    const std::vector<DeviceIdentity> twice = {renamed, renamed};
    EXPECT_EQ(match_identity(endpoint, twice, {}), (Outcome{DeviceMatch::Missing, none}));

    DeviceIdentity stable = cam("old");
    stable.stable_id = "st";
    stable.name = "Unknown";
    stable.vendor_id.reset();
    DeviceIdentity a = cam("a");
    a.stable_id = "st";
    EXPECT_EQ(match_identity(stable, std::vector{a}, {}), (Outcome{DeviceMatch::Exact, 0}));
    EXPECT_EQ(match_identity(stable, std::vector{a, a}, {}),
              (Outcome{DeviceMatch::Ambiguous, none}));
    stable.serial = "";  // a stored serial, even empty, stops the stable-id step
    EXPECT_EQ(match_identity(stable, std::vector{a}, {}), (Outcome{DeviceMatch::Missing, none}));
}

TEST(DeviceMatch, OnlyClassCompatibleDevicesCount) {
    DeviceIdentity audio = cam("a");
    audio.device_class = "audio_input";
    DeviceIdentity other_backend = cam("b");
    other_backend.backend = "v4l2";
    const std::vector<DeviceIdentity> devices = {audio, other_backend};
    EXPECT_EQ(match_identity(cam("a"), devices, {}), (Outcome{DeviceMatch::Missing, none}));
    DeviceIdentity any_backend = cam("a");
    any_backend.backend = "";
    EXPECT_EQ(match_identity(any_backend, devices, {}), (Outcome{DeviceMatch::KindOnly, 1}));
}

}  // namespace
}  // namespace tandra
