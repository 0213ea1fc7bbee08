#include "render/sources/source_probes/device_identity.h"

#include <gtest/gtest.h>

namespace tandra::render {
namespace {

PropertyBag bag(std::initializer_list<std::pair<std::string, Value>> values) {
    PropertyBag props;
    for (const auto& [key, value] : values) {
        props.values.insert_or_assign(key, value);
    }
    return props;
}

TEST(DeviceIdentity, TheIdentityChangesExactlyWithTheTwoProperties) {
    const std::string none = capture_device_identity(PropertyBag{});
    EXPECT_EQ(none, "absent\x01" "absent");
    EXPECT_EQ(capture_device_identity(bag({{"other", Value{int64_t{3}}}})), none);

    const PropertyBag variants[] = {
        bag({{"device", Value{PropertyText{"cam"}}}}),
        bag({{"device", Value{PropertyEnum{"cam"}}}}),
        bag({{"device", Value{PropertyText{"cam"}}}, {"device_identity", Value{PropertyText{""}}}}),
        bag({{"device_identity", Value{PropertyText{"cam"}}}}),
        bag({{"device", Value{PropertyText{"cam2"}}}}),
        bag({{"device", Value{int64_t{1}}}}),
        bag({{"device", Value{1.0}}}),
        bag({{"device", Value{true}}}),
        bag({{"device", Value{PropertyNodeRef{}}}}),
        // Texts that could run into each other without their lengths.
        bag({{"device", Value{PropertyText{"a)\x01" "absent"}}}}),
        bag({{"device", Value{PropertyText{"a"}}}, {"device_identity", Value{PropertyText{""}}}}),
    };
    std::set<std::string> seen{none};
    for (const PropertyBag& props : variants) {
        EXPECT_TRUE(seen.insert(capture_device_identity(props)).second)
            << capture_device_identity(props);
        EXPECT_EQ(capture_device_identity(props), capture_device_identity(props));
    }
}

}  // namespace
}  // namespace tandra::render
