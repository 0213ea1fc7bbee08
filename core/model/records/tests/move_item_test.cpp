// The Move transition's settings inside a transition, and a layer's own Move settings as its
// scene keeps them: edges, easing, the glide path and how the layer comes to rest.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/testing/record_test_support.h"
#include "model/records/transitions/glide_path.h"
#include "model/records/transitions/move_item.h"
#include "model/records/transitions/transition.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;
using json::testing::TextCheck;

const std::string default_edges = R"("enter":{"from":"left","zoom":true,"fade":false},)"
                                  R"("exit":{"from":"right","zoom":true,"fade":false})";

std::string move_written(const std::string& enter) {
    return R"(ok {"type":"move","glide":{"curve":"cubic","mode":"in_out"},"match_names":false,)"
           R"("enter":)" +
           enter + R"(,"exit":{"from":"right","zoom":true,"fade":false},"duration_ms":0})";
}

TEST(MoveSettings, AnAbsentEdgeIsNotAnEmptyOne) {
    const Case cases[] = {
        {R"({"type": "move"})",
         R"(ok {"type":"move","glide":{"curve":"cubic","mode":"in_out"},"match_names":false,)" +
             default_edges + R"(,"duration_ms":0})"},
        {R"({"type": "move", "enter": {}})",
         move_written(R"({"from":"in_place","zoom":false,"fade":false})")},
        {R"({"type": "move", "enter": ["top", true]})",
         move_written(R"({"from":"top","zoom":true,"fade":false})")},
        {R"({"type": "move", "enter": {"from": "center", "easing": {"curve": "sine", "mode": "in"}}})",
         move_written(
             R"({"from":"center","zoom":false,"fade":false,"easing":{"curve":"sine","mode":"in"}})")},
        {R"({"type": "move", "enter": ["top", true, false, null]})",
         move_written(R"({"from":"top","zoom":true,"fade":false})")},
        {R"({"type": "move", "enter": ["top", true, false, null, 1]})",
         "invalid length 5, expected 4 elements in sequence"},
        {R"({"type": "move", "enter": null})", "invalid type: null, expected struct MoveEdge"},
        {R"({"type": "move", "enter": "left"})",
         R"(invalid type: string "left", expected struct MoveEdge)"},
        {R"({"type": "move", "glide": null})", "invalid type: null, expected struct Easing"},
        {R"({"type": "move", "exit": {"from": "Left"}})",
         "unknown variant `Left`, expected one of `in_place`, `left`, `right`, `top`, `bottom`, "
         "`center`"},
    };
    json::testing::expect_value_cases<Transition>(cases, TextCheck::without_position);
}

TEST(MoveItem, EveryMemberHasADefaultAndOnlyOverridesAreWritten) {
    const std::string tagged = "expected internally tagged enum GlidePath";
    const Case cases[] = {
        {"{}", R"(ok {"skip":false})"},
        {R"({"enter": null, "exit": null, "easing": null})", R"(ok {"skip":false})"},
        {R"({"enter": null, "skip": null})", "invalid type: null, expected a boolean"},
        {R"({"skip": true, "enter": {}, "settle": "soft", "easing": {"curve": "back", "mode": "out"}})",
         R"(ok {"skip":true,"easing":{"curve":"back","mode":"out"},)"
         R"("enter":{"from":"in_place","zoom":false,"fade":false},"settle":"soft"})"},
        {R"({"settle": "Soft"})", "unknown variant `Soft`, expected `none` or `soft`"},
        {R"({"path": {"kind": "straight", "bend": 0.3}})", R"(ok {"skip":false})"},
        {R"({"path": {"kind": "arc"}})", R"(ok {"skip":false,"path":{"kind":"arc","bend":0.0}})"},
        {R"({"path": ["arc", 0.25]})", R"(ok {"skip":false,"path":{"kind":"arc","bend":0.25}})"},
        {R"({"path": {"bend": -1, "kind": "arc"}})",
         R"(ok {"skip":false,"path":{"kind":"arc","bend":-1.0}})"},
        {R"({"path": {"kind": "arc", "bend": "0.5"}})",
         R"(invalid type: string "0.5", expected f64)"},
        // Counted without the tag.
        {R"({"path": ["arc", 0.4, 1]})", "invalid length 2, expected 1 element in sequence"},
        {R"({"path": ["straight", 1]})", "invalid length 1, expected 0 elements in sequence"},
        {R"({"path": []})", "missing field `kind`"},
        {R"({"path": {}})", "missing field `kind`"},
        {R"({"path": "arc"})", R"(invalid type: string "arc", )" + tagged},
        {R"({"path": null})", "invalid type: null, " + tagged},
        {R"({"path": {"kind": "curve"}})", "unknown variant `curve`, expected `straight` or `arc`"},
        // Only a buffered body may give the tag as a position.
        {R"({"path": {"kind": 1}})", "invalid type: integer `1`, expected variant identifier",
         R"(ok {"skip":false,"path":{"kind":"arc","bend":0.0}})"},
        {R"([true, null, null, {"from": "top"}, ["arc", 1], "soft"])",
         R"(ok {"skip":true,"exit":{"from":"top","zoom":false,"fade":false},)"
         R"("path":{"kind":"arc","bend":1.0},"settle":"soft"})"},
        {"[false]", R"(ok {"skip":false})"},
        {R"([false, null, null, null, ["straight"], "none", 0])",
         "invalid length 7, expected fewer elements in array",
         "invalid length 7, expected 6 elements in sequence", "trailing characters"},
        {"null", "invalid type: null, expected struct MoveItem"},
    };
    json::testing::expect_value_cases<MoveItem>(cases, TextCheck::without_position);
}

TEST(GlidePath, TagAloneIsTextNamingAVariant) {
    EXPECT_EQ(read_glide_path_tag(json::Value("straight")), 0u);
    EXPECT_EQ(read_glide_path_tag(json::Value("arc")), 1u);
    const std::pair<json::Value, std::string> refused[] = {
        {json::Value("Arc"), "unknown variant `Arc`, expected `straight` or `arc`"},
        {json::Value(1), "invalid type: integer `1`, expected variant identifier"},
        {json::Value(), "invalid type: null, expected variant identifier"},
    };
    for (const auto& [tag, message] : refused) {
        auto read = read_glide_path_tag(tag);
        ASSERT_FALSE(read) << message;
        EXPECT_EQ(read.error().text(), message);
    }
}

TEST(GlidePath, BendInForceIsClampedAndOnlyFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<std::optional<GlidePath>, double> cases[] = {
        {std::nullopt, 0.0},
        {glide_paths::Straight{}, 0.0},
        {glide_paths::Arc{0.25}, 0.25},
        {glide_paths::Arc{2.5}, 1.0},
        {glide_paths::Arc{-7}, -1.0},
        {glide_paths::Arc{inf}, 0.0},
        {glide_paths::Arc{std::nan("")}, 0.0},
    };
    for (const auto& [path, bend] : cases) {
        EXPECT_EQ(glide_bend(path), bend);
    }
}

TEST(GlidePath, OffsetIsPerpendicularAndLargestHalfway) {
    const GlidePath arc = glide_paths::Arc{1};
    EXPECT_EQ(glide_offset(arc, {0, 0}, {100, 0}, 0.5), (GlidePoint{0, -50}));
    EXPECT_EQ(glide_offset(arc, {0, 0}, {100, 0}, 0.25), (GlidePoint{0, -37.5}));
    EXPECT_EQ(glide_offset(arc, {0, 0}, {100, 0}, 0.0), (GlidePoint{0, 0}));
    EXPECT_EQ(glide_offset(glide_paths::Arc{-0.5}, {10, 10}, {10, 50}, 0.5), (GlidePoint{-10, 0}));
    // No travel, no bend or no finite progress: nothing to add.
    EXPECT_EQ(glide_offset(arc, {5, 5}, {5, 5}, 0.5), (GlidePoint{0, 0}));
    EXPECT_EQ(glide_offset(glide_paths::Straight{}, {0, 0}, {100, 0}, 0.5), (GlidePoint{0, 0}));
    EXPECT_EQ(glide_offset(arc, {0, 0}, {100, 0}, std::nan("")), (GlidePoint{0, 0}));
}

}  // namespace
}  // namespace tandra
