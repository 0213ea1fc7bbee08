// The schema builders every schema of the protocol is made of.

#include <gtest/gtest.h>

#include <string>

#include "control/schema/schema_builders.h"
#include "json/write.h"

namespace tandra::control {
namespace {

std::string text(const json::Value& value) { return json::to_compact_text(value); }

TEST(SchemaBuilders, WriteEachFormWithMembersInByteOrder) {
    EXPECT_EQ(text(uuid_schema()), R"({"format":"uuid","type":"string"})");
    EXPECT_EQ(text(scalar_schema()), R"({"type":["number","boolean","string"]})");
    EXPECT_EQ(text(object_schema({}, {})),
              R"({"additionalProperties":false,"properties":{},"required":[],"type":"object"})");
    EXPECT_EQ(text(object_schema({{"z", integer_schema()}, {"a", string_schema()}}, {"z", "a"})),
              R"({"additionalProperties":false,"properties":{"a":{"type":"string"},)"
              R"("z":{"type":"integer"}},"required":["z","a"],"type":"object"})");
    EXPECT_EQ(text(map_schema(array_schema(boolean_schema()))),
              R"({"additionalProperties":{"items":{"type":"boolean"},"type":"array"},)"
              R"("type":"object"})");
}

TEST(SchemaBuilders, NullableWidensOnlyASingleTypeAndAddsNullToAnEnumOnce) {
    struct Case {
        json::Value schema;
        const char* want;
    };
    const json::Value protocol = schema_with_description(
        "How it's being sent: whip, quillet, rtmps, rtmp or srt.",
        schema_with_title("StreamProtocol",
                          string_enum_schema({"whip", "quillet", "rtmps", "rtmp", "srt"})));
    const Case cases[] = {
        {uuid_schema(), R"({"format":"uuid","type":["string","null"]})"},
        {scalar_schema(), R"({"type":["number","boolean","string"]})"},
        {json::Object{{"const", "live"}}, R"({"const":"live"})"},
        {nullable_schema(protocol),
         R"({"description":"How it's being sent: whip, quillet, rtmps, rtmp or srt.",)"
         R"("enum":["whip","quillet","rtmps","rtmp","srt",null],"title":"StreamProtocol",)"
         R"("type":["string","null"]})"},
        {json::Value("not a schema"), R"("not a schema")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(nullable_schema(c.schema)), c.want);
        // Twice is the same as once.
        EXPECT_EQ(text(nullable_schema(nullable_schema(c.schema))), c.want);
    }
}

TEST(SchemaBuilders, TitleAndDescriptionReplaceTheirOwnMemberOnly) {
    const json::Value first =
        schema_with_description("Kept.", schema_with_title("First", string_schema()));
    EXPECT_EQ(text(schema_with_title("Second", first)),
              R"({"description":"Kept.","title":"Second","type":"string"})");
    EXPECT_EQ(text(schema_with_title("Alone", json::Value())), R"({"title":"Alone"})");
}

}  // namespace
}  // namespace tandra::control
