// A scene's layout on one canvas with its frame, and the dividers of the scene list: read from
// text, a document and a buffered body, and written with every member always present.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "model/records/scenes/frame_size.h"
#include "model/records/scenes/scene_divider.h"
#include "model/records/scenes/scene_layout.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

const std::string id = "0190f3a2-7c1e-7abc-8def-0123456789ab";

TEST(FrameSize, ReadsTheCanvasOrACustomSizeInObjectAndArrayForm) {
    const std::string not_tagged = "expected internally tagged enum FrameSize";
    const Case cases[] = {
        {R"({"kind": "canvas"})", R"(ok {"kind":"canvas"})"},
        {R"({"kind": "canvas", "w": "x"})", R"(ok {"kind":"canvas"})"},
        {R"({"h": 1080, "w": 1920, "kind": "custom"})",
         R"(ok {"kind":"custom","w":1920.0,"h":1080.0})"},
        {R"({"kind": "custom", "w": -0.5, "h": 1e3})",
         R"(ok {"kind":"custom","w":-0.5,"h":1000.0})"},
        {R"(["canvas"])", R"(ok {"kind":"canvas"})"},
        {R"(["custom", 1920, 1080])", R"(ok {"kind":"custom","w":1920.0,"h":1080.0})"},
        {R"({"kind": "custom", "w": 1920})", "missing field `h`"},
        {R"({"kind": "custom", "h": 1080})", "missing field `w`"},
        {R"({"kind": "custom", "w": "1920", "h": 1})",
         R"(invalid type: string "1920", expected f64)"},
        {R"(["custom", 1920])",
         "invalid length 1, expected struct variant FrameSize::Custom with 2 elements"},
        {R"(["custom", 1, 2, 3])", "invalid length 3, expected 2 elements in sequence"},
        {R"(["canvas", 1])", "invalid length 1, expected 0 elements in sequence"},
        {R"({"kind": "Custom"})", "unknown variant `Custom`, expected `canvas` or `custom`"},
        {"{}", "missing field `kind`"},
        {"[]", "missing field `kind`"},
        {R"("canvas")", R"(invalid type: string "canvas", )" + not_tagged},
        {"null", "invalid type: null, " + not_tagged},
    };
    json::testing::expect_value_cases<FrameSize>(cases, json::testing::TextCheck::without_position);
}

TEST(SceneLayout, NeedsAllThreeMembersAndWritesThemAll) {
    const std::string written =
        R"(ok {"canvas":")" + id + R"(","frame":{"kind":"canvas"},"items":[]})";
    const Case cases[] = {
        {R"({"canvas": ")" + id + R"(", "frame": {"kind": "canvas"}, "items": []})", written},
        {R"([")" + id + R"(", ["canvas"], []])", written},
        {R"([")" + id + R"(", ["canvas"]])",
         "invalid length 2, expected struct SceneLayout with 3 elements"},
        {R"({"items": [], "frame": {"kind": "canvas"}})", "missing field `canvas`"},
        {R"({"canvas": ")" + id + R"(", "items": []})", "missing field `frame`"},
        {R"({"canvas": ")" + id + R"(", "frame": {"kind": "canvas"}})", "missing field `items`"},
        {R"({"canvas": ")" + id + R"(", "frame": {"kind": "canvas"}, "items": {}})",
         "invalid type: map, expected a sequence"},
        {"1", "invalid type: integer `1`, expected struct SceneLayout"},
    };
    json::testing::expect_value_cases<SceneLayout>(cases,
                                                   json::testing::TextCheck::without_position);
}

TEST(SceneLayout, ItemsKeepTheirOrderThroughBothWrittenForms) {
    SceneLayout layout{*parse_uuid(id), frame_sizes::Custom{1080, 1920}, {}};
    Item bottom;
    bottom.scene_item_id = 1;
    Item top;
    top.scene_item_id = 2;
    top.content = item_contents::Divider{};
    layout.items = {bottom, top};
    json::testing::expect_round_trips(layout);
}

TEST(SceneDivider, ANameIsOptionalInAnObjectButNotInAnArray) {
    const Case cases[] = {
        {R"({"id": ")" + id + R"("})", R"(ok {"id":")" + id + R"(","name":null})"},
        {R"({"id": ")" + id + R"(", "name": null})", R"(ok {"id":")" + id + R"(","name":null})"},
        {R"({"id": ")" + id + R"(", "name": " Games "})",
         R"(ok {"id":")" + id + R"(","name":" Games "})"},
        {R"([")" + id + R"(", "Talk"])", R"(ok {"id":")" + id + R"(","name":"Talk"})"},
        {R"([")" + id + R"("])", "invalid length 1, expected struct SceneDivider with 2 elements"},
        {R"({"id": ")" + id + R"(", "name": 3})", "invalid type: integer `3`, expected a string"},
        {R"({"name": "Talk"})", "missing field `id`"},
    };
    json::testing::expect_value_cases<SceneDivider>(cases,
                                                    json::testing::TextCheck::without_position);
    json::testing::expect_round_trips(SceneDivider{*parse_uuid(id), "Talk"});
    json::testing::expect_round_trips(SceneDivider{*parse_uuid(id), std::nullopt});
}

}  // namespace
}  // namespace tandra
