// The layer list's tables read from the collection: blur boxes' lengths and clip insets given in
// canvas pixels come out in units of the drawn picture's height, on the layers the items made.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/layer_list_tables.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

// A scene laid out 1080 canvas pixels high, one laid-out layer per added layer, in order.
struct Laid {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid scene = state.program.begin()->second;
    SceneGroups groups;

    Laid() {
        groups.top.scene = scene;
        groups.top.layout.height = 1080;
    }

    Uuid layer_of(const Uuid& source) {
        const Uuid item = add_layer(state, scene, item_contents::Source{source});
        const uint64_t index = groups.top.layout.layers.size();
        groups.top.layout.layers.emplace_back();
        groups.top.item_spans.push_back({item, index, index + 1, {}, ""});
        return item;
    }
};

TEST(LayerListTables, ABlurBoxsLengthsAreInPicturesHeightsOnItsOwnLayer) {
    Laid laid;
    laid.layer_of(add_source(laid.state, "Colour", "tandra.color"));
    const Uuid box = add_source(laid.state, "Blur", "tandra.blur_box");
    set_source_property(laid.state, box, "radius", Value(54.0));
    set_source_property(laid.state, box, "block", Value(108.0));
    laid.layer_of(box);
    put_layer_list_tables(laid.groups, laid.state);
    const auto& boxes = laid.groups.top.blur_boxes;
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(boxes.contains(1));
    EXPECT_DOUBLE_EQ(boxes.at(1).strength, 0.05);
    EXPECT_DOUBLE_EQ(boxes.at(1).block, 0.1);
}

struct InsetCase {
    const char* name;
    double keep_inside;  // canvas pixels
    double inset;        // picture heights
};

TEST(LayerListTables, AClipGroupKeepsItsFirstClippedLayersInset) {
    const InsetCase cases[] = {
        {"none", 0, 0},
        {"27 pixels", 27, 0.025},
        {"negative", -5, 0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
        {"infinite", std::numeric_limits<double>::infinity(), 0},
    };
    for (const InsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        Laid laid;
        laid.layer_of(add_source(laid.state, "Base", "tandra.color"));
        const Uuid clipped = laid.layer_of(add_source(laid.state, "Clipped", "tandra.color"));
        change_layer(laid.state, laid.scene, clipped, [&](Item& item) {
            item.clip.to_below = true;
            item.clip.keep_inside = c.keep_inside;
        });
        put_layer_list_tables(laid.groups, laid.state);
        ASSERT_EQ(laid.groups.top.clip_groups.size(), 1u);
        const LayerClipGroup& group = laid.groups.top.clip_groups[0];
        EXPECT_EQ(group.base_start, 0u);
        EXPECT_EQ(group.base_end, 1u);
        EXPECT_EQ(group.clipped_start, 1u);
        EXPECT_EQ(group.clipped_end, 2u);
        EXPECT_DOUBLE_EQ(group.inset, c.inset);
    }
}

}  // namespace
}  // namespace tandra::render
