#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "bundle/records/values/bundle_reading.h"
#include "json/write.h"
#include "model/records/layers/border_audio.h"
#include "model/records/layers/look.h"
#include "model/records/values/easing.h"
#include "model/records/values/property_value.h"
#include "model/records/values/rgba.h"
#include "values/tests/package_records_support.h"

namespace tandra::bundle {
namespace {

using testing::expect_package_reads;
using testing::package_text;

// The value tree's two layouts.
TEST(PackageValues, CompactAndIndentedLayouts) {
    json::Object object;
    object.insert_or_assign("b", json::Value(uint64_t{1}));
    json::Array list;
    list.emplace_back(true);
    list.emplace_back(nullptr);
    object.insert_or_assign("a", json::Value(std::move(list)));
    object.insert_or_assign("e", json::Value(json::Object{}));
    const json::Value value(std::move(object));
    EXPECT_EQ(json::to_compact_text(value), R"({"a":[true,null],"b":1,"e":{}})");
    EXPECT_EQ(print_document(value),
              "{\n  \"a\": [\n    true,\n    null\n  ],\n  \"b\": 1,\n  \"e\": {}\n}\n");
    EXPECT_EQ(print_document(json::Value(json::Array{})), "[]\n");

    const json::Value text(std::string("\"\\/\x01\x1f\xc3\xa9"));
    EXPECT_EQ(print_document(text), "\"\\\"\\\\/\\u0001\\u001f\xc3\xa9\"\n");
    json::Array numbers;
    numbers.emplace_back(1.0);
    numbers.emplace_back(int64_t{-5});
    numbers.emplace_back(std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(json::to_compact_text(json::Value(std::move(numbers))),
              "[1.0,-5,18446744073709551615]");
}

TEST(PackageValues, TypedPropertyValues) {
    expect_package_reads<Value>({
        {R"({"t":"node_ref"})", R"(ok {"t":"node_ref","v":null})"},
        {R"({"t":"float"})", "missing field `v`"},
        {R"({"t":"float","v":2})", R"(ok {"t":"float","v":2.0})"},
        {R"(["int",7])", R"(ok {"t":"int","v":7})"},
        {R"(["int"])", "invalid length 1, expected adjacently tagged enum Value"},
        {R"({"t":"int","v":1.5})", "invalid type: floating point `1.5`, expected i64"},
        {R"({"t":"color","v":{"r":0.1,"g":0.5,"b":1,"a":0.2}})",
         R"(ok {"t":"color","v":{"r":0.1,"g":0.5,"b":1.0,"a":0.2}})"},
        {R"({"t":"vec2","v":[1,2]})", R"(ok {"t":"vec2","v":[1.0,2.0]})"},
        {R"({"t":"twelve","v":1})",
         "unknown variant `twelve`, expected one of `bool`, `int`, `float`, `vec2`, `rect`, "
         "`color`, `enum`, `text`, `path`, `url`, `node_ref`, `opaque`"},
    });
}

TEST(PackageValues, PlainEnumerationsAndColours) {
    expect_package_reads<Shape>({
        {R"({"pill":null})", R"(ok "pill")"},
        {R"({"pill":1})", "invalid type: integer `1`, expected unit"},
        {R"({"pill":null,"circle":null})", "invalid value: map, expected map with a single key"},
        {"3", "invalid type: integer `3`, expected string or map"},
        {R"("oval")", "unknown variant `oval`, expected one of `rounded`, `circle`, `pill`"},
    });
    expect_package_reads<AudioFollow>({
        {R"({"source":null})", "invalid type: unit value, expected a formatted UUID string"},
    });
    EXPECT_EQ(package_text(Rgba{0.1f, 0.5f, 1.0f, 0.2f}),
              R"({"a":0.20000000298023224,"b":1.0,"g":0.5,"r":0.10000000149011612})");
}

}  // namespace
}  // namespace tandra::bundle
