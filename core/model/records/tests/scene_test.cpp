// A scene record: its required members, the members left out when empty, and its two maps.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "model/records/scenes/scene.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

const std::string id = "0190f3a2-7c1e-7abc-8def-0123456789ab";
const std::string canvas = "0190f3a2-7c1e-7abc-8def-0000000000aa";

TEST(Scene, ReadsWithDefaultsAndWritesBackOnlyWhatIsSet) {
    const std::string minimal =
        R"(ok {"id":")" + id + R"(","name":"Intro","no_audio":false,"layouts":{},"next_item_id":1})";
    const Case cases[] = {
        {R"({"id": ")" + id + R"(", "name": " Intro ", "layouts": {}, "next_item_id": 1})",
         minimal},
        {R"({"id": ")" + id +
             R"(", "name": "Intro", "layouts": {}, "next_item_id": 1, "transition_in": null,
              "filters": [], "move_items": {}})",
         minimal},
        {R"([")" + id + R"(", "Intro", false, {}, 1])", minimal},
        {R"({"id": ")" + id + R"(", "name": "Intro", "layouts": {}, "next_item_id": -1})",
         R"(ok {"id":")" + id +
             R"(","name":"Intro","no_audio":false,"layouts":{},"next_item_id":-1})"},
        {R"({"id": ")" + id + R"(", "name": "Intro", "layouts": {}, "next_item_id": 1.0})",
         "invalid type: floating point `1.0`, expected i64"},
        {R"({"id": ")" + id +
             R"(", "name": "Intro", "layouts": {}, "next_item_id": 1, "transition_in": []})",
         "invalid type: sequence, expected struct Transition"},
        {R"({"id": ")" + id +
             R"(", "name": "Intro", "layouts": {}, "next_item_id": 1, "move_items": null})",
         "invalid type: null, expected a map"},
        {R"([")" + id + R"(", "Intro"])",
         "invalid length 3, expected struct Scene with 8 elements"},
        {R"({"name": "Intro"})", "missing field `id`"},
        {R"({"id": ")" + id + R"(", "layouts": {}})", "missing field `name`"},
        {R"({"id": ")" + id + R"(", "name": "Intro", "next_item_id": 1})",
         "missing field `layouts`"},
        {R"({"id": ")" + id + R"(", "name": "Intro", "layouts": {}})",
         "missing field `next_item_id`"},
        {R"({"id": ")" + id + R"(", "name": ")" + std::string(300, 'x') +
             R"(", "layouts": {}, "next_item_id": 1})",
         "a name can be at most 256 characters"},
    };
    json::testing::expect_value_cases<Scene>(cases, json::testing::TextCheck::without_position);
}

TEST(Scene, RefusesTwoLayoutsForOneCanvasSpeltTwoWays) {
    std::string upper = canvas;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string layout_upper =
        R"({"canvas": ")" + canvas + R"(", "frame": {"kind": "custom", "w": 1, "h": 1}, "items": []})";
    const std::string layout_lower =
        R"({"canvas": ")" + canvas + R"(", "frame": {"kind": "canvas"}, "items": []})";
    const std::string text = R"({"id": ")" + id + R"(", "name": "S", "next_item_id": 1, "layouts": {")" +
                             upper + R"(": )" + layout_upper + R"(, ")" + canvas + R"(": )" +
                             layout_lower + "}}";
    // Which of the two layouts was meant can't be told, so neither is taken silently.
    EXPECT_EQ(json::testing::value_outcome<Scene>(text),
              "the members `" + upper + "` and `" + canvas + "` name one key `" + canvas + "`");
}

}  // namespace
}  // namespace tandra
