// Nested scenes lit by their own generated light on air: a scene with an ambient match that
// holds an aurora tints its other layers toward the light it follows, never the aurora, and the
// filters after the ambient match run over both.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;
using frame_testing::program_frame_when;

constexpr uint32_t width = 160, height = 90;

enum class Tone { dark, grey, red, blue };

const char* tone_name(Tone tone) {
    constexpr const char* names[] = {"dark", "grey", "red", "blue"};
    return names[static_cast<size_t>(tone)];
}

// Blue, green, red, alpha.
Tone tone_of(std::array<uint8_t, 4> p) {
    const int blue = p[0], green = p[1], red = p[2];
    if (std::max({blue, green, red}) < 40) {
        return Tone::dark;
    }
    if (red > std::max(green, blue) + 30) {
        return Tone::red;
    }
    if (blue > std::max(green, red) + 30) {
        return Tone::blue;
    }
    return Tone::grey;
}

// The wall fills the top left quarter.
Tone wall_tone(const Frame& frame) {
    return tone_of(frame.at(40, 20));
}

// The brightest pixel of the bottom rows, where only the aurora glows.
Tone glow_tone(const Frame& frame) {
    std::array<uint8_t, 4> best{};
    for (uint32_t y = height - 6; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const auto p = frame.at(x, y);
            if (std::max({p[0], p[1], p[2]}) > std::max({best[0], best[1], best[2]})) {
                best = p;
            }
        }
    }
    return tone_of(best);
}

Filter scene_filter(std::string_view type_id) {
    Filter filter;
    filter.id = new_id();
    filter.name = std::string(type_id);
    filter.type_id = std::string(type_id);
    return filter;
}

// The renderer's own phases, a colour correction drawn as red and blue swapped.
clock::ProgramPhaseParts swapping_parts() {
    clock::ProgramPhaseParts parts = frame_testing::own_parts();
    parts.filter_pass = [own = parts.filter_pass](
                            const Filter& filter,
                            int64_t time_ms) -> std::optional<render::FilterParams> {
        if (filter.type_id != "tandra.filter.color_correction") {
            return own(filter, time_ms);
        }
        render::FilterParams p;
        p.a = {1, 0, 0, 0};
        p.d = {1, 0, 0, 0};
        p.m0 = {0, 0, 1, 0};
        p.m1 = {0, 1, 0, 0};
        p.m2 = {1, 0, 0, 0};
        p.m3 = {0, 0, 0, 1};
        return p;
    };
    return parts;
}

// A program showing a nested scene "Lit": a grey wall over the top left quarter, then what
// `over_the_wall` adds, then a blue aurora along the bottom edge; its ambient match follows a red
// lamp on no scene, and a red and blue swap follows the match when `swap_after`.
ModelState lit_scene_collection(
    bool swap_after, const std::function<void(ModelState&, const Uuid&)>& over_the_wall) {
    ModelState state = new_collection(width, height, 30, "Scene");
    const Uuid program = state.program.begin()->second;
    const Uuid lit = add_scene(state, "Lit");
    const Uuid lamp = add_source(state, "Lamp", "tandra.color");
    set_source_property(state, lamp, "color", Value(Rgba{1, 0, 0, 1}));
    const Uuid wall = add_source(state, "Wall", "tandra.color");
    set_source_property(state, wall, "color", Value(Rgba{0.5, 0.5, 0.5, 1}));
    const Uuid wall_layer = add_layer(state, lit, item_contents::Source{wall});
    change_layer(state, lit, wall_layer, [](Item& i) {
        Transform at;
        at.scale = {0.5, 0.5};
        i.placement = Free{at};
    });
    if (over_the_wall) {
        over_the_wall(state, lit);
    }
    const Uuid aurora = add_source(state, "Aurora", "tandra.aurora");
    set_source_property(state, aurora, "palette", Value(PropertyText{"#0000ff,#0000ff"}));
    set_source_property(state, aurora, "intensity", Value(1.0));
    set_source_property(state, aurora, "drift", Value(0.3));
    set_source_property(state, aurora, "ease", Value(0.1));
    add_layer(state, lit, item_contents::Source{aurora});
    edit_scene(state, lit, [&](Scene& s) {
        Filter match = scene_filter("tandra.filter.ambient");
        match.props.values.emplace("follow", Value(PropertyText{uuid_text(lamp)}));
        match.props.values.emplace("strength", Value(1.0));
        match.props.values.emplace("ceiling", Value(1.0));
        match.props.values.emplace("saturation", Value(1.0));
        match.props.values.emplace("ease", Value(0.1));
        s.filters.push_back(std::move(match));
        if (swap_after) {
            s.filters.push_back(scene_filter("tandra.filter.color_correction"));
        }
    });
    add_layer(state, program, item_contents::Scene{lit});
    return state;
}

TEST(LitScenesOnAir, TheAmbientMatchTintsTheSceneButNotItsAurora) {
    struct Case {
        const char* name;
        bool swap_after;  // a red and blue swap after the ambient match
        Tone wall;
        Tone glow;
    };
    const Case cases[] = {
        {"the ambient match last", false, Tone::red, Tone::blue},
        {"a filter after the ambient match", true, Tone::blue, Tone::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelState state = lit_scene_collection(c.swap_after, {});
        const Frame frame =
            program_frame_when(state, width, height, swapping_parts(), [&](const Frame& drawn) {
                return wall_tone(drawn) == c.wall && glow_tone(drawn) == c.glow;
            });
        EXPECT_EQ(wall_tone(frame), c.wall) << tone_name(wall_tone(frame));
        EXPECT_EQ(glow_tone(frame), c.glow) << tone_name(glow_tone(frame));
    }
}

// A lit scene's runs are drawn as layer lists of their own: a layer clipped to the wall shows
// only over it, and a blur box over the wall's edge blurs what its run drew under it.
TEST(LitScenesOnAir, ALitScenesRunsKeepTheirClipGroupsAndBlurBoxes) {
    // A grey cover over the whole canvas, clipped to the wall.
    const ModelState clipped = lit_scene_collection(false, [](ModelState& state, const Uuid& lit) {
        const Uuid cover = add_source(state, "Cover", "tandra.color");
        set_source_property(state, cover, "color", Value(Rgba{0.5, 0.5, 0.5, 1}));
        const Uuid layer = add_layer(state, lit, item_contents::Source{cover});
        change_layer(state, lit, layer, [](Item& item) { item.clip.to_below = true; });
    });
    const Frame frame =
        program_frame_when(clipped, width, height, swapping_parts(), [&](const Frame& drawn) {
            return wall_tone(drawn) == Tone::red && glow_tone(drawn) == Tone::blue;
        });
    EXPECT_EQ(wall_tone(frame), Tone::red) << tone_name(wall_tone(frame));
    // Beside the wall, above the aurora's glow, the cover does not show.
    EXPECT_EQ(tone_of(frame.at(120, 20)), Tone::dark) << tone_name(tone_of(frame.at(120, 20)));

    // A blur box over the top half of the canvas: across the wall's right edge (column 80) the
    // blurred wall spreads beyond it, where nothing else is drawn (the aurora's glow reaches
    // there only faintly).
    const ModelState blurred = lit_scene_collection(false, [](ModelState& state, const Uuid& lit) {
        const Uuid box = add_source(state, "Blur box", "tandra.blur_box");
        set_source_property(state, box, "size", Value(std::pair<double, double>{16.0 / 9, 0.5}));
        set_source_property(state, box, "radius", Value(8.0));
        add_layer(state, lit, item_contents::Source{box});
    });
    const Frame soft =
        program_frame_when(blurred, width, height, swapping_parts(), [&](const Frame& drawn) {
            return drawn.at(82, 20)[2] > 40 && glow_tone(drawn) == Tone::blue;
        });
    EXPECT_GT(soft.at(82, 20)[2], 40) << "the blurred wall reaches past its edge";
    EXPECT_EQ(tone_of(soft.at(150, 20)), Tone::dark) << tone_name(tone_of(soft.at(150, 20)));
}

}  // namespace
}  // namespace tandra
