#include "model/devices/endpoint_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/devices/device_status.h"

namespace tandra {
namespace {

DeviceIdentity listed_endpoint(std::string id, std::string name) {
    DeviceIdentity identity;
    identity.device_class = "audio_input";
    identity.id = std::move(id);
    identity.name = std::move(name);
    return identity;
}

DeviceIdentity with_usb_serial(DeviceIdentity identity, std::string location) {
    identity.serial = "S1";
    identity.vendor_id = 1;
    identity.product_id = 2;
    identity.location = std::move(location);
    return identity;
}

TEST(EndpointMatch, OutcomesOfAStoredIdentity) {
    struct Case {
        const char* what;
        DeviceIdentity wanted;
        std::vector<DeviceIdentity> present;
        std::vector<std::string> taken;
        DeviceMatch outcome;
        size_t index;
    };
    const Case cases[] = {
        {"same id",
         listed_endpoint("a:1", "Mic"),
         {listed_endpoint("a:0", "X"), listed_endpoint("a:1", "Other")},
         {},
         DeviceMatch::Exact,
         1},
        {"name only",
         listed_endpoint("a:1", "Mic"),
         {listed_endpoint("a:2", "Mic")},
         {},
         DeviceMatch::KindOnly,
         0},
        {"two by name",
         listed_endpoint("a:1", "Mic"),
         {listed_endpoint("a:2", "Mic"), listed_endpoint("a:3", "Mic")},
         {},
         DeviceMatch::Ambiguous,
         0},
        {"none",
         listed_endpoint("a:1", "Mic"),
         {listed_endpoint("a:2", "Cam")},
         {},
         DeviceMatch::Missing,
         0},
        {"other class",
         listed_endpoint("a:1", "Mic"),
         {[] {
             DeviceIdentity d = listed_endpoint("a:1", "Mic");
             d.device_class = "audio_output";
             return d;
         }()},
         {},
         DeviceMatch::Missing,
         0},
        {"moved",
         with_usb_serial(listed_endpoint("a:1", "Mic"), "port1"),
         {with_usb_serial(listed_endpoint("a:9", "Mic"), "port2")},
         {},
         DeviceMatch::Moved,
         0},
        {"identical twins, one in place",
         with_usb_serial(listed_endpoint("a:1", "Mic"), "port1"),
         {with_usb_serial(listed_endpoint("a:8", "Mic"), "port2"),
          with_usb_serial(listed_endpoint("a:9", "Mic"), "port1")},
         {},
         DeviceMatch::Exact,
         1},
        {"identical twins elsewhere",
         with_usb_serial(listed_endpoint("a:1", "Mic"), "port1"),
         {with_usb_serial(listed_endpoint("a:8", "Mic"), "port2"),
          with_usb_serial(listed_endpoint("a:9", "Mic"), "port3")},
         {},
         DeviceMatch::Ambiguous,
         0},
        {"taken",
         listed_endpoint("a:1", "Mic"),
         {listed_endpoint("a:1", "Mic")},
         {"a:1"},
         DeviceMatch::InUse,
         0},
    };
    for (const Case& c : cases) {
        DeviceMatchOutcome result = match_endpoint_identity(c.wanted, c.present, c.taken);
        EXPECT_EQ(result.match, c.outcome) << c.what;
        EXPECT_EQ(result.index.value_or(0), c.index) << c.what;
    }
}

TEST(EndpointMatch, FailureTexts) {
    DeviceIdentity mic = listed_endpoint("a:1", "Mic");
    mic.model = "Yeti";
    DeviceIdentity endpoint = listed_endpoint("a:1", "{0.0.1.00000000}.{abc}");
    struct Case {
        DeviceMatch outcome;
        const DeviceIdentity* identity;
        const char* text;
    };
    for (const Case& c :
         {Case{DeviceMatch::KindOnly, &mic, "A matching Yeti is connected. Reconnect to use it"},
          Case{DeviceMatch::Ambiguous, &mic, "Two identical Yeti are connected; pick one"},
          Case{DeviceMatch::InUse, &mic, "Waiting for Yeti; another source is using it"},
          Case{DeviceMatch::Missing, &mic, "Waiting for Yeti to be connected"},
          Case{DeviceMatch::Missing, &endpoint,
               "Its audio device is gone: Windows no longer lists the one it was set to. Choose "
               "its device again"}}) {
        EXPECT_EQ(device_status_text(c.outcome, *c.identity), c.text);
    }
    EXPECT_EQ(find_endpoint_for_identity(mic, std::vector{listed_endpoint("a:2", "Mic")}, {})
                  .error()
                  .message,
              "A matching Yeti is connected. Reconnect to use it");
}

}  // namespace
}  // namespace tandra
