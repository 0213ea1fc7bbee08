// The property bag and the pack choice: their JSON forms, member order in both writers, and the
// look-ups by name that settings readers use.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "json/testing/record_test_support.h"
#include "model/records/values/property_bag.h"

namespace tandra {
namespace {

using json::testing::carried_outcome;
using json::testing::Case;
using json::testing::document_text;
using json::testing::expect_cases;
using json::testing::expect_round_trips;

TEST(PropertyBag, ValuesAreRequiredAndUnknownMembersAreKeptAsTheyCame) {
    static const Case cases[] = {
        {R"({"values":{}})", R"(ok {"values":{}})"},
        {R"({"values":{"b":{"t":"int","v":1},"a":{"t":"bool","v":true}},"other":5})",
         R"(ok {"values":{"a":{"t":"bool","v":true},"b":{"t":"int","v":1}}})"},
        {R"({"values":{},"unknown":{"z":{"n":[1,{"b":2,"a":null}]}}})",
         R"(ok {"values":{},"unknown":{"z":{"n":[1,{"a":null,"b":2}]}}})"},
        {R"({"values":{},"unknown":{}})", R"(ok {"values":{}})"},
        {"{}", "missing field `values` at line 1 column 2"},
        {R"({"unknown":{}})", "missing field `values` at line 1 column 14"},
        {R"({"values":null})", "invalid type: null, expected a map at line 1 column 14"},
        {R"({"values":[]})", "invalid type: sequence, expected a map at line 1 column 10"},
        {R"({"values":{},"unknown":null})",
         "invalid type: null, expected a map at line 1 column 27"},
        {R"({"values":{"a":{"t":"int","v":1},"b":{"t":"x"}}})",
         "unknown variant `x`, expected one of `bool`, `int`, `float`, `vec2`, `rect`, `color`, "
         "`enum`, `text`, `path`, `url`, `node_ref`, `opaque` at line 1 column 45"},
        {R"([{}])", R"(ok {"values":{}})"},
        {R"([{},{"k":1}])", R"(ok {"values":{},"unknown":{"k":1}})"},
        {"[]", "invalid length 0, expected struct PropertyBag with 2 elements at line 1 column 2"},
        {R"([{},{},1])", "trailing characters at line 1 column 8",
         "invalid length 3, expected fewer elements in array",
         "invalid length 3, expected 2 elements in sequence"},
        {R"("x")", "invalid type: string \"x\", expected struct PropertyBag at line 1 column 3"},
    };
    expect_cases<PropertyBag>(cases, carried_outcome<PropertyBag>);
}

TEST(PropertyBag, DocumentListsMembersByNameWhileCompactTextKeepsDeclarationOrder) {
    PropertyBag bag;
    EXPECT_EQ(json::to_compact(bag).value_or("error"), R"({"values":{}})");
    EXPECT_EQ(document_text(bag), R"({"values":{}})");

    bag.values["led"] = Value{true};
    bag.values["led_color"] = Value{Rgba{1, 0, 0, 1}};
    bag.unknown["legacy"] = json::Value(json::Object{{"y", 1}, {"x", json::Array{}}});
    EXPECT_EQ(json::to_compact(bag).value_or("error"),
              R"({"values":{"led":{"t":"bool","v":true},)"
              R"("led_color":{"t":"color","v":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}}},)"
              R"("unknown":{"legacy":{"x":[],"y":1}}})");
    EXPECT_EQ(document_text(bag),
              R"({"unknown":{"legacy":{"x":[],"y":1}},"values":{"led":{"t":"bool","v":true},)"
              R"("led_color":{"t":"color","v":{"a":1.0,"b":0.0,"g":0.0,"r":1.0}}}})");
    expect_round_trips(bag);
}

TEST(PropertyBag, LookUpsMatchNamesExactlyAndCountOnlyTheirKinds) {
    PropertyBag bag;
    bag.values["led"] = Value{true};
    bag.values["led_glow_size"] = Value{int64_t{20}};
    bag.values["led_dot"] = Value{std::numeric_limits<double>::quiet_NaN()};
    bag.values["ndi_send"] = Value{PropertyEnum{"video"}};
    bag.values["led_lettering"] = Value{PropertyText{"Sign5x7"}};
    bag.values["file"] = Value{PropertyPath{"/a.png"}};
    bag.values["led_color"] = Value{Rgba{0, 1, 0, 1}};

    EXPECT_EQ(switch_property(bag, "led"), true);
    EXPECT_EQ(switch_property(bag, "Led"), std::nullopt);
    EXPECT_EQ(switch_property(bag, "led_glow_size"), std::nullopt);
    EXPECT_EQ(number_property(bag, "led_glow_size"), 20.0);
    EXPECT_EQ(number_property(bag, "led_dot"), std::nullopt);
    EXPECT_EQ(number_property(bag, "missing"), std::nullopt);
    EXPECT_EQ(text_property(bag, "ndi_send"), "video");
    EXPECT_EQ(text_property(bag, "led_lettering"), "Sign5x7");
    EXPECT_EQ(text_property(bag, "file"), std::nullopt);
    EXPECT_EQ(color_property(bag, "led_color"), (Rgba{0, 1, 0, 1}));
    EXPECT_EQ(color_property(bag, "led"), std::nullopt);

    ASSERT_NE(property_if<ValueKind::path>(bag, "file"), nullptr);
    EXPECT_EQ(property_if<ValueKind::path>(bag, "file")->text, "/a.png");
    EXPECT_EQ(property_if<ValueKind::url>(bag, "file"), nullptr);
    EXPECT_EQ(find_property(bag, "led "), nullptr);
}

TEST(PackChoice, IdIsRequiredAndEmptyParametersAreLeftOut) {
    static const Case cases[] = {
        {R"({"id":"angular","params":{"starting_angle":{"t":"float","v":45.0}}})",
         R"(ok {"id":"angular","params":{"starting_angle":{"t":"float","v":45.0}}})"},
        {R"({"id":"fade","params":{}})", R"(ok {"id":"fade"})"},
        {R"({"id":"fade","x":1})", R"(ok {"id":"fade"})"},
        {R"(["fade"])", R"(ok {"id":"fade"})"},
        {R"(["fade",{"p":{"t":"int","v":2}}])",
         R"(ok {"id":"fade","params":{"p":{"t":"int","v":2}}})"},
        {"[]", "invalid length 0, expected struct PackChoice with 2 elements at line 1 column 2"},
        {R"(["fade",{},1])", "trailing characters at line 1 column 12",
         "invalid length 3, expected fewer elements in array",
         "invalid length 3, expected 2 elements in sequence"},
        {R"({"params":{}})", "missing field `id` at line 1 column 13"},
        {R"({"id":"fade","params":null})",
         "invalid type: null, expected a map at line 1 column 26"},
        {R"({"id":5})", "invalid type: integer `5`, expected a string at line 1 column 7"},
        {R"({"id":"fade","params":{"p":{"t":"int"}}})", "missing field `v` at line 1 column 38"},
    };
    expect_cases<PackChoice>(cases, carried_outcome<PackChoice>);

    PackChoice choice{"angular", {{"starting_angle", Value{45.0}}}};
    EXPECT_EQ(document_text(choice),
              R"({"id":"angular","params":{"starting_angle":{"t":"float","v":45.0}}})");
    expect_round_trips(choice);
}

}  // namespace
}  // namespace tandra
