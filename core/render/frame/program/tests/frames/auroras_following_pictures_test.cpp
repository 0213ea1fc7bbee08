// Auroras on air that follow a picture the renderer draws itself (another aurora): the glow
// takes the colours of that picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;
using frame_testing::program_frame_when;

constexpr uint32_t width = 160, height = 90;

// An aurora glowing along its layer's bottom edge in one colour of `palette`.
Uuid aurora(ModelState& state, std::string_view name, std::string_view palette) {
    const Uuid id = add_source(state, name, "tandra.aurora");
    set_source_property(state, id, "palette",
                        Value(PropertyText{std::string(palette) + "," + std::string(palette)}));
    set_source_property(state, id, "intensity", Value(1.0));
    set_source_property(state, id, "drift", Value(0.3));
    set_source_property(state, id, "ease", Value(0.1));
    return id;
}

enum class Shade { dark, red, green, blue, mixed };

const char* shade_name(Shade shade) {
    constexpr std::array<const char*, 5> names = {"dark", "red", "green", "blue", "mixed"};
    return names[static_cast<size_t>(shade)];
}

// The shade of the brightest pixel of the frame's bottom rows.
Shade bottom_glow(const Frame& frame) {
    std::array<uint8_t, 4> best{};
    for (uint32_t y = height - 8; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const auto p = frame.at(x, y);
            if (std::max({p[0], p[1], p[2]}) > std::max({best[0], best[1], best[2]})) {
                best = p;
            }
        }
    }
    const int blue = best[0], green = best[1], red = best[2];
    if (std::max({blue, green, red}) < 60) {
        return Shade::dark;
    }
    if (red > 2 * std::max(green, blue) + 10) {
        return Shade::red;
    }
    if (green > 2 * std::max(red, blue) + 10) {
        return Shade::green;
    }
    if (blue > 2 * std::max(red, green) + 10) {
        return Shade::blue;
    }
    return Shade::mixed;
}

// A filter on the leader: a colour grade, or an ambient match of its own (following nothing).
Filter leader_filter(std::string_view type_id) {
    Filter filter;
    filter.id = new_id();
    filter.name = "Leader's";
    filter.type_id = std::string(type_id);
    return filter;
}

TEST(AurorasFollowingPictures, AnAuroraFollowingAnotherGlowsInItsColours) {
    struct FollowCase {
        const char* name;
        const char* leader_filter;  // none: the leader has no filter
        bool through_mirror;        // the follower follows a mirror showing the leader
    };
    const FollowCase cases[] = {
        {"a followed aurora without filters", nullptr, false},
        {"a followed aurora with a filter", "tandra.filter.color_correction", false},
        // Its own match is not what it lends: the aurora's own picture is sampled.
        {"a followed aurora with an ambient match of its own", "tandra.filter.ambient", false},
        {"a mirror showing the aurora", nullptr, true},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(width, height, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        // The green leader glows small in the top left corner, far from the bottom rows.
        const Uuid leader = aurora(state, "Leader", "#00ff00");
        if (c.leader_filter) {
            edit_source(state, leader,
                        [&](Source& s) { s.filters.push_back(leader_filter(c.leader_filter)); });
        }
        const Uuid leader_layer = add_layer(state, scene, item_contents::Source{leader});
        change_layer(state, scene, leader_layer, [](Item& i) {
            Transform at;
            at.scale = {0.3, 0.3};
            i.placement = Free{at};
        });
        Uuid followed = leader;
        if (c.through_mirror) {
            followed = add_source(state, "Mirror", "tandra.mirror");
            set_node_ref(state, followed, "source", leader);
        }
        // The follower's own palette is red: its glow turns green only from the leader.
        const Uuid follower = aurora(state, "Follower", "#ff0000");
        set_source_property(state, follower, "follow", Value(PropertyText{uuid_text(followed)}));
        add_layer(state, scene, item_contents::Source{follower});
        const Frame frame =
            program_frame_when(state, width, height, frame_testing::own_parts(),
                               [](const Frame& f) { return bottom_glow(f) == Shade::green; });
        const Shade seen = bottom_glow(frame);
        EXPECT_EQ(seen, Shade::green) << shade_name(seen);
    }
}

}  // namespace
}  // namespace tandra
