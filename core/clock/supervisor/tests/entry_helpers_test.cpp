#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock/supervisor/capture_window_choice.h"
#include "clock/supervisor/monitor_buses.h"
#include "clock/supervisor/other_destination_keys.h"
#include "clock/supervisor/present_targets.h"
#include "clock/supervisor/stamp_now.h"

namespace tandra {
namespace {

struct Surface {
    std::string name;
};

TEST(PresentTargets, ProjectorsAreKeyedByTheirNumberAndPreviewsIgnoreIt) {
    PresenterRegistry<Surface> registry;
    auto first = std::make_shared<Surface>(Surface{"projector 1"});
    auto vertical = std::make_shared<Surface>(Surface{"vertical"});
    registry.put({3, 1}, first);
    registry.put({1, 0}, vertical);
    registry.put({2, 0}, nullptr);  // being made
    EXPECT_EQ(registry.presenter_for(3, 1), first);
    EXPECT_EQ(registry.presenter_for(3, 2), nullptr);
    EXPECT_EQ(registry.presenter_for(1, 77), vertical);
    EXPECT_EQ(registry.presenter_for(2, 0), nullptr);
    EXPECT_EQ(registry.presenter_for(0, 0), nullptr);
    registry.close();
    EXPECT_EQ(registry.presenter_for(1, 0), nullptr);

    struct Case {
        int32_t target;
        std::optional<PresentKey> key;
    };
    const Case cases[] = {{0, PresentKey{0, 0}},   {2, PresentKey{2, 0}},
                          {3, std::nullopt},       {1000, std::nullopt},
                          {1001, PresentKey{3, 1}}, {-1, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(present_key_for_target(c.target), c.key) << c.target;
    }
}

TEST(MonitorBuses, BadBusesAndVolumesChangeNothing) {
    std::vector<std::string> told;
    int notices = 0;
    MonitorBuses buses({[&](uint32_t bus, const std::optional<std::string>& device, float volume) {
                            told.push_back(std::to_string(bus) + " " + device.value_or("-") + " " +
                                           std::to_string(volume));
                        },
                        [&] { ++notices; }});
    struct Case {
        uint32_t bus;
        std::optional<float> volume;
        bool accepted;
    };
    const Case cases[] = {{0, std::nullopt, false},
                          {5, std::nullopt, false},
                          {1, 1.5f, false},
                          {1, -0.1f, false},
                          {1, std::numeric_limits<float>::quiet_NaN(), false},
                          {1, 0.0f, true},
                          {4, 1.0f, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(buses.set_monitor_bus(c.bus, bus_devices::Unchanged{}, c.volume), c.accepted)
            << c.bus;
    }
    EXPECT_EQ(notices, 2);
    // A bus sends to its device only while a switch is on.
    told.clear();
    EXPECT_TRUE(buses.set_monitor_bus(2, bus_devices::Named{"Headphones"}, 0.5f));
    EXPECT_TRUE(buses.set_switches(2, false, true));
    EXPECT_TRUE(buses.set_monitor_bus(2, bus_devices::Unchanged{}, std::nullopt));
    EXPECT_TRUE(buses.set_monitor_bus(2, bus_device_from_name("\xFF"), std::nullopt));
    EXPECT_EQ(told, (std::vector<std::string>{"2 - 0.500000", "2 Headphones 0.500000",
                                              "2 Headphones 0.500000", "2 - 0.500000"}));
    EXPECT_FALSE(buses.bus(2)->device);
    EXPECT_TRUE(std::holds_alternative<bus_devices::None>(bus_device_from_name(nullptr)));
}

TEST(OtherDestinationKeys, TheGivenDestinationsKeyIsLeftOutAndManagedKeysFollow) {
    DestinationKeys keys;
    auto found = [](std::optional<std::string> key) {
        auto f = std::make_shared<FoundKey>();
        f->key = std::move(key);
        return f;
    };
    keys.own["a"] = found("key-a");
    keys.own["b"] = found(std::nullopt);
    keys.managed["m"] = "key-m";
    EXPECT_EQ(keys_of_other_destinations(keys, "a"), (std::vector<std::string>{"key-m"}));
    EXPECT_EQ(keys_of_other_destinations(keys, "b"), (std::vector<std::string>{"key-a", "key-m"}));
}

TEST(CaptureWindowChoice, AnExactMatchWinsElseTheFirstLowestScore) {
    EXPECT_EQ(choose_capture_window(std::vector<uint32_t>{3, 0}), 1u);
    EXPECT_EQ(choose_capture_window(std::vector<uint32_t>{2, 2}), 0u);
    EXPECT_EQ(choose_capture_window(std::vector<uint32_t>{5, 1, 0, 0}), 2u);
    EXPECT_EQ(choose_capture_window(std::vector<uint32_t>{}), std::nullopt);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(StampNow, TheRecordHoldsWhatIsReturnedAndTimesBefore1970AreZero) {
    ManualClock clock(1'700'000'000'123);
    int64_t stamped = -5;
    EXPECT_EQ(stamp_now_ms(stamped, clock), 1'700'000'000'123);
    EXPECT_EQ(stamped, 1'700'000'000'123);
    clock.set_unix_ms(-86'400'000);
    EXPECT_EQ(stamp_now_ms(stamped, clock), 0);
    EXPECT_EQ(stamped, 0);
    // The system clock is well past 2020.
    EXPECT_GT(stamp_now_ms(stamped), 1'577'836'800'000);
}

}  // namespace
}  // namespace tandra
