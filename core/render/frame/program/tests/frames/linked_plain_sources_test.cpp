// Mirrors, switchers and dynamic sources on the program over plain colours and texts: the switcher
// shows the member its settings put on show at the frame's time, and a linked source with filters
// of its own over a target without any runs them over the target's own picture (here red and blue
// swapped).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/frame/program/tests/frames/colour_swap_filter.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"
#include "model/state/tests/switcher_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Colours;
using frame_testing::colours_of;
using frame_testing::Frame;
using frame_testing::swapping_parts;

void add_swap_filter(ModelState& state, const Uuid& source) {
    edit_source(state, source, [](Source& s) {
        Filter filter;
        filter.id = new_id();
        filter.name = "Swap";
        filter.type_id = "tandra.filter.color_correction";
        s.filters.push_back(filter);
    });
}

Uuid colour(ModelState& state, Rgba fill) {
    const Uuid id = add_source(state, "Colour", "tandra.color");
    set_source_property(state, id, "color", Value(fill));
    return id;
}

Uuid red_colour(ModelState& state) {
    return colour(state, Rgba{1, 0, 0, 1});
}

Uuid red_text(ModelState& state) {
    const Uuid id = add_source(state, "Title", "tandra.text");
    set_source_property(state, id, "text", Value(PropertyText{"HI"}));
    set_source_property(state, id, "font_family", Value(PropertyText{"DejaVu Sans"}));
    set_source_property(state, id, "size", Value(0.8));
    set_source_property(state, id, "color", Value(Rgba{1, 0, 0, 1}));
    return id;
}

Uuid linked_to(ModelState& state, std::string_view type_id, const Uuid& target) {
    const Uuid id = add_source(state, "Linked", type_id);
    set_node_ref(state, id, "source", target);
    return id;
}

constexpr uint64_t whole_frame = 64 * 36;

TEST(LinkedPlainSources, AMirrorOrDynamicSourceShowsItsColourOrTextTargetThroughItsOwnFilters) {
    struct Case {
        const char* name;
        const char* type_id;
        Uuid (*add)(ModelState&);
        bool filtered;
        bool letters;  // some of the frame lit, not all of it
    };
    const Case cases[] = {
        {"a mirror of a colour, no filter", "tandra.mirror", red_colour, false, false},
        {"a mirror of a colour, swapped", "tandra.mirror", red_colour, true, false},
        {"a mirror of a text, swapped", "tandra.mirror", red_text, true, true},
        {"a dynamic source on a colour, swapped", "tandra.dynamic", red_colour, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(64, 36, 30, "Scene");
        // The target is on no scene: only the linked source shows it.
        const Uuid linked = linked_to(state, c.type_id, c.add(state));
        if (c.filtered) {
            add_swap_filter(state, linked);
        }
        add_layer(state, state.program.begin()->second, item_contents::Source{linked});
        const Colours seen =
            colours_of(frame_testing::program_frame(state, 64, 36, swapping_parts()));
        if (c.letters) {
            EXPECT_GE(seen.lit, whole_frame / 20);
            EXPECT_LT(seen.lit, whole_frame * 3 / 4);
        } else {
            EXPECT_EQ(seen.lit, whole_frame);
        }
        EXPECT_EQ(c.filtered ? seen.blue : seen.red, seen.lit);
    }
}

TEST(LinkedPlainSources, AProgramSwitcherShowsTheMemberOnShow) {
    struct Case {
        const char* name;
        bool filtered;
        bool red;  // the second member (blue), swapped or not
    };
    const Case cases[] = {
        {"no filter", false, false},
        {"swapped", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(64, 36, 30, "Scene");
        // Members on no scene; the manual switcher starts on the second.
        const std::vector<Uuid> members{colour(state, Rgba{1, 0, 0, 1}),
                                        colour(state, Rgba{0, 0, 1, 1})};
        const Uuid switcher =
            add_switcher(state, "Switcher", members,
                         {{"mode", Value(PropertyText{"manual"})}, {"start", Value(int64_t{1})}});
        if (c.filtered) {
            add_swap_filter(state, switcher);
        }
        add_layer(state, state.program.begin()->second, item_contents::Source{switcher});
        const Colours seen =
            colours_of(frame_testing::program_frame(state, 64, 36, swapping_parts()));
        EXPECT_EQ(seen.lit, whole_frame);
        EXPECT_EQ(c.red ? seen.red : seen.blue, seen.lit);
    }
}

}  // namespace
}  // namespace tandra
