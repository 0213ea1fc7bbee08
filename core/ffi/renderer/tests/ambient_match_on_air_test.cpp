// Ambient match effects on air: a layer whose source carries an ambient match effect following
// a coloured source is drawn tinted towards that colour once the followed source has been
// sampled; an effect that follows nothing, or is turned off, leaves the layer as it is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ffi/renderer/tests/program_frames.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;
using frame_testing::program_frame_when;

struct TintCase {
    const char* name;
    bool follows_the_lamp;  // else the effect follows an id the collection does not have
    bool enabled;
    bool tinted;  // red clearly above green and blue
};

bool reddened(const Frame& frame) {
    const auto p = frame.at(80, 45);  // blue, green, red, alpha
    return p[2] > p[1] + 30 && p[2] > p[0] + 30;
}

bool grey(const Frame& frame) {
    const auto p = frame.at(80, 45);
    return p[0] > 20 && std::abs(p[2] - p[1]) <= 3 && std::abs(p[2] - p[0]) <= 3;
}

TEST(AmbientMatchOnAir, ALayerTakesTheTintOfTheColourItsEffectFollows) {
    const TintCase cases[] = {
        {"following a red lamp", true, true, true},
        {"following a lamp that is not there", false, true, false},
        {"turned off", true, false, false},
    };
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        // The lamp is in the collection but on no scene.
        const Uuid lamp = add_source(state, "Lamp", "tandra.color");
        set_source_property(state, lamp, "color", Value(Rgba{1, 0, 0, 1}));
        const Uuid wall = add_source(state, "Wall", "tandra.color");
        set_source_property(state, wall, "color", Value(Rgba{0.5, 0.5, 0.5, 1}));
        add_layer(state, scene, item_contents::Source{wall});
        const std::string followed = c.follows_the_lamp ? uuid_text(lamp) : uuid_text(new_id());
        edit_source(state, wall, [&](Source& s) {
            Filter filter;
            filter.id = new_id();
            filter.name = "Match";
            filter.type_id = "tandra.filter.ambient";
            filter.enabled = c.enabled;
            filter.props.values.emplace("follow", Value(PropertyText{followed}));
            filter.props.values.emplace("strength", Value(1.0));
            filter.props.values.emplace("ceiling", Value(1.0));
            filter.props.values.emplace("saturation", Value(1.0));
            filter.props.values.emplace("ease", Value(0.1));
            s.filters.push_back(std::move(filter));
        });
        // The tint comes once the lamp's colour has been judged and the ease has run: an
        // untinted case is asked for a drawn grey frame and then checked not to redden.
        const Frame frame = program_frame_when(
            state, 160, 90, frame_testing::own_parts(),
            [&c](const Frame& drawn) { return c.tinted ? reddened(drawn) : grey(drawn); });
        EXPECT_EQ(reddened(frame), c.tinted);
        EXPECT_EQ(grey(frame), !c.tinted);
    }
}

}  // namespace
}  // namespace tandra
