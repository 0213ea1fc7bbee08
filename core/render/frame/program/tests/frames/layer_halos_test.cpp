// A layer grown for its look casts its source's outer drop shadows and glows around the look's
// shape in the program frame: cut to that shape, the filtered picture alone would lose them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;

struct ShadowCase {
    const char* name;
    bool enabled;
    std::optional<std::string> placement;
    bool cast;  // red shows right of the layer
};

TEST(LayerHalos, AnOuterShadowOfTheSourceIsCastAroundTheLooksShape) {
    const ShadowCase cases[] = {
        {"an outer shadow", true, std::nullopt, true},
        {"a disabled shadow", false, std::nullopt, false},
        {"an inner shadow", true, "inner", false},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        // 45 x 45 green pixels at the top left, with a thin blue border and its glow.
        const Uuid colour = add_source(state, "Colour", "tandra.color");
        set_source_property(state, colour, "color", Value(Rgba{0, 1, 0, 1}));
        set_source_property(state, colour, "size", Value(std::pair<double, double>{0.5, 0.5}));
        // A hard red shadow 4 pixels to the right.
        edit_source(state, colour, [&](Source& source) {
            Filter shadow;
            shadow.id = new_id();
            shadow.name = "Shadow";
            shadow.type_id = "tandra.filter.shadow";
            shadow.enabled = c.enabled;
            shadow.props.values.emplace("distance", Value(4.0));
            shadow.props.values.emplace("angle", Value(0.0));
            shadow.props.values.emplace("softness", Value(0.0));
            shadow.props.values.emplace("opacity", Value(1.0));
            shadow.props.values.emplace("color", Value(Rgba{1, 0, 0, 1}));
            if (c.placement)
                shadow.props.values.emplace("placement", Value(PropertyText{*c.placement}));
            source.filters.push_back(std::move(shadow));
        });
        const Uuid layer = add_layer(state, scene, item_contents::Source{colour});
        edit_layer(state, layer, [&](Item& item) {
            Look look;
            Border border;
            border.width = 2;
            border.glow = 6;
            border.colors = {Rgba{0, 0, 1, 1}};
            look.border = border;
            item.look = look;
        });
        const Frame frame = frame_testing::program_frame_when(
            state, 160, 90, frame_testing::own_parts(),
            [](const Frame& drawn) { return drawn.at(20, 20)[1] > 200; });
        ASSERT_GT(frame.at(20, 20)[1], 200);
        // Past the border, beside the layer: the shadow under the border's glow.
        const int red_beside = frame.at(48, 20)[2];
        // Below the layer the shadow, moved only sideways, never reaches.
        EXPECT_LT(frame.at(20, 48)[2], 10);
        if (c.cast)
            EXPECT_GT(red_beside, 150);
        else
            EXPECT_LT(red_beside, 10);
    }
}

}  // namespace
}  // namespace tandra
