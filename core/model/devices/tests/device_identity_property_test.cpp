// The identity's JSON value and the "device_identity" property of a source.

#include <gtest/gtest.h>

#include <string>

#include "json/record.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"
#include "model/devices/device_identity_property.h"

namespace tandra {
namespace {

TEST(DeviceIdentityJson, WritesEveryMemberAndReadsBack) {
    DeviceIdentity identity = new_identity("video", "dshow", "cam-1", "Cam");
    identity.vendor_id = 0x46d;
    const json::Value value = identity_to_json(identity);
    ASSERT_TRUE(value.is_object());
    EXPECT_EQ(value.if_object()->size(), 12u);
    EXPECT_EQ(json::to_compact_text(value),
              R"({"backend":"dshow","class":"video","container":null,"id":"cam-1",)"
              R"("instance":null,"location":null,"model":null,"name":"Cam","product_id":null,)"
              R"("serial":null,"stable_id":"cam-1","vendor_id":1133})");
    EXPECT_EQ(read_device_identity(value), identity);
    EXPECT_EQ(*json::to_compact(identity),
              R"({"class":"video","backend":"dshow","id":"cam-1","name":"Cam",)"
              R"("stable_id":"cam-1","serial":null,"vendor_id":1133,"product_id":null,)"
              R"("location":null,"model":null,"instance":null,"container":null})");
}

TEST(DeviceIdentityJson, TextRefusesAKeyGivenTwice) {
    EXPECT_TRUE(read_device_identity_text(R"({"name":"a"})"));
    EXPECT_FALSE(read_device_identity_text(R"({"name":"a","name":"b"})"));
    EXPECT_FALSE(read_device_identity_text(R"({"vendor_id":"1"})"));
}

TEST(SourceDeviceIdentity, NoneTheIdentityOrTheInvalidText) {
    Source source;
    ASSERT_TRUE(source_device_identity(source));
    EXPECT_EQ(*source_device_identity(source), std::nullopt);

    const DeviceIdentity identity = new_identity("video", "dshow", "cam-1", "Cam");
    source.props.values["device_identity"] = Value{PropertyOpaque{identity_to_json(identity)}};
    ASSERT_TRUE(source_device_identity(source));
    EXPECT_EQ(*source_device_identity(source), identity);

    source.props.values["device_identity"] =
        Value{PropertyOpaque{*json::parse_json_value(R"(["video","dshow","cam-1"])")}};
    ASSERT_TRUE(source_device_identity(source));
    EXPECT_EQ(source_device_identity(source)->value().id, "cam-1");

    const Value invalid[] = {
        Value{PropertyText{"cam-1"}},
        Value{PropertyOpaque{*json::parse_json_value(R"({"vendor_id":-1})")}},
        Value{PropertyOpaque{*json::parse_json_value(R"("cam-1")")}},
    };
    for (const Value& stored : invalid) {
        source.props.values["device_identity"] = stored;
        EXPECT_EQ(source_device_identity(source),
                  fail("Choose a device again; its saved identity is invalid"));
        EXPECT_EQ(source.props.values["device_identity"], stored);
    }
}

}  // namespace
}  // namespace tandra
