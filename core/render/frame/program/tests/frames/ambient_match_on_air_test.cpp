// Ambient match effects on air: a layer whose source carries an ambient match effect following
// a coloured source is drawn tinted towards that colour once the followed source has been
// sampled; an effect that follows nothing, or is turned off, leaves the layer as it is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "clock/animation_signals.h"
#include "render/frame/program/tests/frames/program_frames.h"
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

// An ambient match following `followed` (ids in order), at full strength, with a bright ceiling
// and a short ease.
Filter ambient_match(const std::vector<Uuid>& followed, bool by_position = false) {
    Filter filter;
    filter.id = new_id();
    filter.name = "Match";
    filter.type_id = "tandra.filter.ambient";
    std::string follow;
    for (const Uuid& id : followed) {
        follow += (follow.empty() ? "" : ",") + uuid_text(id);
    }
    filter.props.values.emplace("follow", Value(PropertyText{follow}));
    filter.props.values.emplace("strength", Value(1.0));
    filter.props.values.emplace("ceiling", Value(1.0));
    filter.props.values.emplace("saturation", Value(1.0));
    filter.props.values.emplace("ease", Value(0.1));
    if (by_position) {
        filter.props.values.emplace("spread", Value(PropertyText{"by_position"}));
    }
    return filter;
}

// The renderer's own phases, a colour correction drawn as red and blue swapped.
clock::ProgramPhaseParts colour_correction_swapping_parts() {
    clock::ProgramPhaseParts parts = frame_testing::own_parts();
    parts.filter_pass = [own = parts.filter_pass](
                            const Filter& filter,
                            int64_t time_ms) -> std::optional<render::FilterParams> {
        if (filter.type_id != "tandra.filter.color_correction") {
            return own(filter, time_ms);
        }
        render::FilterParams p;
        p.a = {1, 0, 0, 0};  // the colour correction pass
        p.d = {1, 0, 0, 0};  // gamma 1
        p.m0 = {0, 0, 1, 0};
        p.m1 = {0, 1, 0, 0};
        p.m2 = {1, 0, 0, 0};
        p.m3 = {0, 0, 0, 1};
        return p;
    };
    return parts;
}

Uuid colour_source(ModelState& state, std::string_view name, Rgba colour) {
    const Uuid id = add_source(state, name, "tandra.color");
    set_source_property(state, id, "color", Value(colour));
    return id;
}

// A layer of `scene` showing `content` with its top left at `pos` (canvas heights), scaled.
Uuid placed_layer(ModelState& state, const Uuid& scene, ItemContent content,
                  std::pair<double, double> pos, double scale) {
    const Uuid item = add_layer(state, scene, std::move(content));
    change_layer(state, scene, item, [&](Item& i) {
        Transform at;
        at.pos = pos;
        at.scale = {scale, scale};
        i.placement = Free{at};
    });
    return item;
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
        edit_source(state, wall, [&](Source& s) {
            Filter filter = ambient_match({c.follows_the_lamp ? lamp : new_id()});
            filter.enabled = c.enabled;
            s.filters.push_back(std::move(filter));
        });
        // The tint comes once the lamp's colour has been judged and the ease has run: an
        // untinted case is asked for a drawn grey frame and then checked not to redden. Once
        // the tint has settled the program no longer needs drawing for it.
        bool settled = false;
        const Frame frame =
            program_frame_when(state, 160, 90, frame_testing::own_parts(), [&](const Frame& drawn) {
                settled = !clock::animation_signals().ambient_tints_moving.load();
                return settled && (c.tinted ? reddened(drawn) : grey(drawn));
            });
        EXPECT_TRUE(settled);
        EXPECT_EQ(reddened(frame), c.tinted);
        EXPECT_EQ(grey(frame), !c.tinted);
    }
}

TEST(AmbientMatchOnAir, ALayerTakesTheTintOfAFollowedScenesPicture) {
    struct Case {
        const char* name;
        bool scene_has_lamp;  // else the followed scene shows nothing
        bool nested;          // else it is on no canvas: the frame composes it apart
        bool tinted;
        bool filtered = false;  // its lamp is blue, turned red by the scene's own filter
    };
    const Case cases[] = {
        {"a nested scene showing a red lamp", true, true, true},
        {"a nested scene showing nothing", false, true, false},
        {"a scene off the canvas showing a red lamp", true, false, true},
        {"a nested scene whose filter turns its blue lamp red", true, true, true, true},
        {"a scene off the canvas whose filter turns its blue lamp red", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid followed = add_scene(state, "Followed");
        if (c.scene_has_lamp) {
            const Rgba lamp = c.filtered ? Rgba{0, 0, 1, 1} : Rgba{1, 0, 0, 1};
            add_layer(state, followed, item_contents::Source{colour_source(state, "Lamp", lamp)});
        }
        if (c.filtered) {
            edit_scene(state, followed, [](Scene& s) {
                Filter filter;
                filter.id = new_id();
                filter.name = "Swap";
                filter.type_id = "tandra.filter.color_correction";
                s.filters.push_back(std::move(filter));
            });
        }
        const Uuid wall = colour_source(state, "Wall", Rgba{0.5, 0.5, 0.5, 1});
        add_layer(state, scene, item_contents::Source{wall});
        // The followed scene is drawn small in a corner; the wall shows at the centre.
        if (c.nested) {
            placed_layer(state, scene, item_contents::Scene{followed}, {0, 0}, 0.2);
        }
        edit_source(state, wall,
                    [&](Source& s) { s.filters.push_back(ambient_match({followed})); });
        const Frame frame = program_frame_when(
            state, 160, 90, colour_correction_swapping_parts(),
            [&c](const Frame& drawn) { return c.tinted ? reddened(drawn) : grey(drawn); });
        EXPECT_EQ(reddened(frame), c.tinted);
        EXPECT_EQ(grey(frame), !c.tinted);
    }
}

// A nested scene drawn whole (it holds no aurora) takes the tint its own ambient match measured,
// and the scene's filters after the effect still run over the tinted picture.
TEST(AmbientMatchOnAir, ANestedSceneTakesTheTintOfItsOwnEffect) {
    struct Case {
        const char* name;
        bool follows_the_lamp;  // else the effect follows an id the collection does not have
        bool swapped_after;     // a colour correction after the effect swaps red and blue
        const char* shows;      // "red", "blue" or "grey"
    };
    const Case cases[] = {
        {"following a red lamp", true, false, "red"},
        {"following a red lamp, then swapped", true, true, "blue"},
        {"following a lamp that is not there", false, false, "grey"},
    };
    const auto blued = [](const Frame& frame) {
        const auto p = frame.at(80, 45);
        return p[0] > p[1] + 30 && p[0] > p[2] + 30;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        // The lamp is in the collection but on no scene.
        const Uuid lamp = colour_source(state, "Lamp", Rgba{1, 0, 0, 1});
        const Uuid nested = add_scene(state, "Nested");
        add_layer(state, nested,
                  item_contents::Source{colour_source(state, "Wall", Rgba{0.5, 0.5, 0.5, 1})});
        edit_scene(state, nested, [&](Scene& s) {
            s.filters.push_back(ambient_match({c.follows_the_lamp ? lamp : new_id()}));
            if (c.swapped_after) {
                Filter swap;
                swap.id = new_id();
                swap.name = "Swap";
                swap.type_id = "tandra.filter.color_correction";
                s.filters.push_back(std::move(swap));
            }
        });
        placed_layer(state, scene, item_contents::Scene{nested}, {0, 0}, 1.0);
        const std::string shows = c.shows;
        const auto expected = [&](const Frame& f) {
            return shows == "red" ? reddened(f) : shows == "blue" ? blued(f) : grey(f);
        };
        bool settled = false;
        const Frame frame = program_frame_when(
            state, 160, 90, colour_correction_swapping_parts(), [&](const Frame& drawn) {
                settled = !clock::animation_signals().ambient_tints_moving.load();
                return settled && expected(drawn);
            });
        EXPECT_TRUE(settled);
        EXPECT_EQ(reddened(frame), shows == "red");
        EXPECT_EQ(blued(frame), shows == "blue");
        EXPECT_EQ(grey(frame), shows == "grey");
    }
}

// Red at the left and blue at the right of the canvas: by position the wall under them takes red
// at its left and blue at its right; spread alike, both sides take the same mix.
TEST(AmbientMatchOnAir, SpreadByPositionEachPartOfALayerTakesTheTintNearestIt) {
    struct Case {
        const char* name;
        bool by_position;
    };
    const Case cases[] = {{"by position", true}, {"alike", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid wall = colour_source(state, "Wall", Rgba{0.5, 0.5, 0.5, 1});
        add_layer(state, scene, item_contents::Source{wall});
        const Uuid red = colour_source(state, "Red", Rgba{1, 0, 0, 1});
        const Uuid blue = colour_source(state, "Blue", Rgba{0, 0, 1, 1});
        placed_layer(state, scene, item_contents::Source{red}, {0, 0}, 0.25);
        placed_layer(state, scene, item_contents::Source{blue}, {16.0 / 9 - 0.25, 0}, 0.25);
        edit_source(state, wall, [&](Source& s) {
            s.filters.push_back(ambient_match({red, blue}, c.by_position));
        });
        // Bottom left and bottom right, blue, green, red, alpha.
        const auto sides = [](const Frame& f) { return std::pair(f.at(8, 82), f.at(151, 82)); };
        const auto red_left_blue_right = [&](const Frame& f) {
            const auto [left, right] = sides(f);
            return left[2] > left[0] + 30 && right[0] > right[2] + 30;
        };
        const auto same_mix = [&](const Frame& f) {
            const auto [left, right] = sides(f);
            return left[0] > left[1] + 20 && left[2] > left[1] + 20 &&
                   std::abs(left[0] - right[0]) <= 4 && std::abs(left[2] - right[2]) <= 4;
        };
        const Frame frame =
            program_frame_when(state, 160, 90, frame_testing::own_parts(), [&](const Frame& drawn) {
                return c.by_position ? red_left_blue_right(drawn) : same_mix(drawn);
            });
        EXPECT_EQ(red_left_blue_right(frame), c.by_position);
        EXPECT_EQ(same_mix(frame), !c.by_position);
    }
}

// A layer border set to glow in an ambient colour takes the tint of the ambient match effect of
// the layer it names, or with none named the tinted effect of the smallest id; an effect turned
// off lends nothing, and the border keeps its own blue.
TEST(AmbientMatchOnAir, ABorderGlowsInTheTintOfTheEffectItTakesItsColourFrom) {
    struct Case {
        const char* name;
        bool names_the_wall;  // else it names no layer
        bool effect_on;
        bool red;  // else its own blue
    };
    const Case cases[] = {
        {"naming the layer with the effect", true, true, true},
        {"naming no layer", false, true, true},
        {"naming the layer whose effect is off", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid lamp = colour_source(state, "Lamp", Rgba{1, 0, 0, 1});
        // The wall with the effect is on no scene; the framed layer is green.
        const Uuid wall = colour_source(state, "Wall", Rgba{0.5, 0.5, 0.5, 1});
        edit_source(state, wall, [&](Source& s) {
            Filter filter = ambient_match({lamp});
            filter.enabled = c.effect_on;
            s.filters.push_back(std::move(filter));
        });
        const Uuid framed = colour_source(state, "Framed", Rgba{0, 1, 0, 1});
        const Uuid layer = add_layer(state, scene, item_contents::Source{framed});
        edit_layer(state, layer, [&](Item& item) {
            Look look;
            Border border;
            border.width = 6;
            border.colors = {Rgba{0, 0, 1, 1}};
            border.align = BorderAlign::inside;
            border.ambient = 1;
            if (c.names_the_wall) {
                border.ambient_from = wall;
            }
            look.border = border;
            item.look = look;
        });
        const auto edge_red = [](const Frame& f) {
            const auto p = f.at(2, 45);
            return p[2] > 200 && p[0] < 40 && p[1] < 40;
        };
        const auto edge_blue = [](const Frame& f) {
            const auto p = f.at(2, 45);
            return p[0] > 200 && p[2] < 40 && p[1] < 40;
        };
        bool settled = false;
        const Frame frame =
            program_frame_when(state, 160, 90, frame_testing::own_parts(), [&](const Frame& drawn) {
                settled = !clock::animation_signals().ambient_tints_moving.load();
                return settled && (c.red ? edge_red(drawn) : edge_blue(drawn));
            });
        EXPECT_EQ(edge_red(frame), c.red);
        EXPECT_EQ(edge_blue(frame), !c.red);
    }
}

}  // namespace
}  // namespace tandra
