// A scene layer read from text, from a document and from a buffered body, in object and array
// form, and written with every optional member left out while it holds nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/records/layers/item.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

const std::string id = "0190f3a2-7c1e-7abc-8def-0123456789ab";
const std::string source_id = "0190f3a2-7c1e-7abc-8def-000000000001";
const std::string content = R"({"kind":"source","source":")" + source_id + R"("})";
const std::string full = R"({"kind":"full_canvas"})";
const std::string no_crop = R"({"left":0,"top":0,"right":0,"bottom":0})";

// The nine required members as an object, open for more members.
const std::string object = R"({"id":")" + id + R"(","scene_item_id":7,"content":)" + content +
                           R"(,"visible":true,"locked":false,"placement":)" + full + R"(,"crop":)" +
                           no_crop + R"(,"blend":"normal","pin_top":false)";
const json::testing::Member nine[] = {
    {"id", "\"" + id + "\""}, {"scene_item_id", "7"},  {"content", content},
    {"visible", "true"},      {"locked", "false"},     {"placement", full},
    {"crop", no_crop},        {"blend", "\"normal\""}, {"pin_top", "false"},
};
// The nine members with `key` given `value` instead.
std::string object_with(std::string_view key, std::string_view value) {
    return json::testing::object_text(nine, key, value, ",");
}
// The first ten positions of the array form, open for more elements.
const std::string array = R"([")" + id + R"(",7,)" + content + ",null,true,false," + full + "," +
                          no_crop + R"(,"normal",false)";
// What the nine members are written as, open for more members.
const std::string written = R"(ok {"id":")" + id + R"(","scene_item_id":7,"content":)" + content +
                            R"(,"label":null,"visible":true,"locked":false,"placement":)" + full +
                            R"(,"crop":)" + no_crop + R"(,"blend":"normal","pin_top":false)";

TEST(Item, AbsentOptionalMembersReadAsNothingAndAreLeftOutWhenWritten) {
    const Case cases[] = {
        {object + "}", written + "}"},
        {object + R"(,"label":null})", written + "}"},
        {object + R"(,"label":"Cam"})",
         R"(ok {"id":")" + id + R"(","scene_item_id":7,"content":)" + content +
             R"(,"label":"Cam","visible":true,"locked":false,"placement":)" + full + R"(,"crop":)" +
             no_crop + R"(,"blend":"normal","pin_top":false})"},
        {object + R"(,"framings":[],"freeze_on_air":false,"opacity":1})", written + "}"},
        {object + R"(,"clip":{},"transitions":{}})", written + "}"},
        {object + R"(,"motion":null,"look":null,"linked_item":null,"reveal":null,)"
                  R"("keep_aspect":null})",
         written + "}"},
        {object + R"(,"name":{"anything":[1,2]}})", written + "}"},
        {object + R"(,"opacity":0.5,"keep_aspect":false})",
         written + R"(,"opacity":0.5,"keep_aspect":false})"},
        {object + R"(,"keep_aspect":true,"freeze_on_air":true,"linked_item":")" + source_id +
             R"("})",
         written + R"(,"linked_item":")" + source_id +
             R"(","freeze_on_air":true,"keep_aspect":true})"},
        {object + R"(,"clip":{"to_below":true,"keep_inside":0}})",
         written + R"(,"clip":{"to_below":true}})"},
        {object + R"(,"clip":{"keep_inside":8}})", written + R"(,"clip":{"keep_inside":8.0}})"},
        {object + R"(,"look":{"shape":"circle","radius":4}})",
         written + R"(,"look":{"shape":"circle","radius":4.0}})"},
        {object_with("blend", R"({"screen":null})"),
         R"(ok {"id":")" + id + R"(","scene_item_id":7,"content":)" + content +
             R"(,"label":null,"visible":true,"locked":false,"placement":)" + full + R"(,"crop":)" +
             no_crop + R"(,"blend":"screen","pin_top":false})"},
        {object_with("scene_item_id", R"(-5)"),
         R"(ok {"id":")" + id + R"(","scene_item_id":-5,"content":)" + content +
             R"(,"label":null,"visible":true,"locked":false,"placement":)" + full + R"(,"crop":)" +
             no_crop + R"(,"blend":"normal","pin_top":false})"},
        {object_with("content", R"({"kind":"divider"})"),
         R"(ok {"id":")" + id +
             R"(","scene_item_id":7,"content":{"kind":"divider"})"
             R"(,"label":null,"visible":true,"locked":false,"placement":)" +
             full + R"(,"crop":)" + no_crop + R"(,"blend":"normal","pin_top":false})"},
        // The array form: ten positions are needed, the label's null among them.
        {array + "]", written + "}"},
        {array + R"(,[],null,null,null,false,{},{},null,0.25])", written + R"(,"opacity":0.25})"},
        {array + R"(,[],null,null,null,false,{},{},null,1,true])",
         written + R"(,"keep_aspect":true})"},
    };
    json::testing::expect_value_cases<Item>(cases, json::testing::TextCheck::without_position);
}

TEST(Item, RefusesNullsWhereAValueIsNeededAndReportsTheFirstMissingMember) {
    const Case cases[] = {
        {object + R"(,"opacity":null})", "invalid type: null, expected f64"},
        {object + R"(,"clip":null})", "invalid type: null, expected struct Clip"},
        {object + R"(,"transitions":null})",
         "invalid type: null, expected struct LayerTransitions"},
        {object + R"(,"freeze_on_air":null})", "invalid type: null, expected a boolean"},
        {object + R"(,"framings":null})", "invalid type: null, expected a sequence"},
        {object_with("scene_item_id", R"(9223372036854775808)"),
         "invalid value: integer `9223372036854775808`, expected i64"},
        {object_with("scene_item_id", R"(1.5)"),
         "invalid type: floating point `1.5`, expected i64"},
        {object_with("blend", R"("Screen")"),
         "unknown variant `Screen`, expected one of `normal`, `additive`, `subtract`, `screen`, "
         "`multiply`, `lighten`, `darken`"},
        {R"({"id":")" + id + R"(","scene_item_id":7,"content":)" + content +
             R"(,"visible":true,"locked":false,"placement":)" + full + R"(,"pin_top":false})",
         "missing field `crop`"},
        {"{}", "missing field `id`"},
        {"[]", "invalid length 0, expected struct Item with 20 elements"},
        {R"([")" + id + R"(",7,)" + content + "]",
         "invalid length 3, expected struct Item with 20 elements"},
        {R"([")" + id + R"(",7,)" + content + ",null,true,false," + full + "," + no_crop +
             R"(,"normal"])",
         "invalid length 9, expected struct Item with 20 elements"},
        {array + R"(,[],null,null,null,false,{},{},null,1,true,0])",
         "invalid length 21, expected fewer elements in array",
         "invalid length 21, expected 20 elements in sequence", "trailing characters"},
        {"null", "invalid type: null, expected struct Item"},
        {R"("item")", R"(invalid type: string "item", expected struct Item)"},
    };
    json::testing::expect_value_cases<Item>(cases, json::testing::TextCheck::without_position);
}

Item full_item() {
    Item item;
    item.id = *parse_uuid(id);
    item.scene_item_id = 3;
    item.content = item_contents::Scene{*parse_uuid(source_id)};
    item.label = "Guest";
    item.blend = BlendMode::darken;
    item.pin_top = true;
    item.framings.push_back(
        Framing{*parse_uuid(source_id), "Wide", FullCanvas{}, {1, 2, 3, 4}, 0.5, 300, Easing{}});
    item.motion = Motion{FullCanvas{}, {}, std::nullopt, 10, 200, Easing{}};
    item.look = Look{};
    item.linked_item = *parse_uuid(source_id);
    item.freeze_on_air = true;
    item.clip = Clip{true, 2.5};
    item.transitions.hide = LayerTransition{};
    item.reveal = Reveal{true, 5, LayerTransition{}};
    item.opacity = 0.75;
    item.keep_aspect = false;
    return item;
}

TEST(Item, EveryMemberSurvivesBothWrittenForms) {
    json::testing::expect_round_trips(Item{});
    json::testing::expect_round_trips(full_item());
}

TEST(Item, WritesOptionalMembersInDeclarationOrderAfterTheAlwaysWrittenTen) {
    Item item;
    item.id = *parse_uuid(id);
    item.content = item_contents::Divider{};
    item.reveal = Reveal{false, 1, LayerTransition{}};
    item.opacity = 0.5;
    item.keep_aspect = true;
    auto text = json::to_compact(item);
    ASSERT_TRUE(text);
    const size_t pin_top = text->find(R"("pin_top")");
    const size_t reveal = text->find(R"("reveal")");
    const size_t opacity = text->find(R"("opacity":0.5)");
    const size_t keep_aspect = text->find(R"("keep_aspect":true)");
    ASSERT_NE(opacity, std::string::npos) << *text;
    EXPECT_LT(pin_top, reveal);
    EXPECT_LT(reveal, opacity);
    EXPECT_LT(opacity, keep_aspect);
}

TEST(Item, ANotANumberCountsAsSetAndIsWrittenAsNull) {
    Item item;
    item.opacity = std::numeric_limits<double>::quiet_NaN();
    item.clip.keep_inside = std::numeric_limits<double>::quiet_NaN();
    auto text = json::to_compact(item);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(R"("clip":{"keep_inside":null})"), std::string::npos) << *text;
    EXPECT_NE(text->find(R"("opacity":null)"), std::string::npos) << *text;
}

TEST(Item, AListStopsAtTheFirstItemThatFails) {
    using json::testing::value_outcome;
    EXPECT_EQ(value_outcome<std::vector<Item>>("[" + object + "}," + object + "}]"),
              "ok [" + written.substr(3) + "}," + written.substr(3) + "}]");
    EXPECT_EQ(value_outcome<std::vector<Item>>("[" + object + R"(},{"id":1}])"),
              "invalid type: integer `1`, expected a formatted UUID string");
    EXPECT_EQ(value_outcome<std::vector<Item>>(object + "}"),
              "invalid type: map, expected a sequence");
}

}  // namespace
}  // namespace tandra
