// Layer borders in the program frame: a layer whose look has a border shows it, and a border
// that follows a source's sound widens with the source's level once the tick's border reactions
// have heard it; without a level it stays at its own width. A border glows in the ambient colour
// of the source it names, sampled from a colour source's colour or from a picture on the card.
// A look without a border still cuts the picture to its rounded corners or its circle, a glow is
// drawn out to where it has faded, and a border's colours are turned by its angle.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <stdlib.h>
#include <utility>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"
#include "render/common/audio_levels/audio_levels.h"
#include "render/images/picture_reads/tests/gif_testing.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;
using frame_testing::program_frame_when;

bool blue(const Frame& frame, uint32_t x, uint32_t y) {
    const auto p = frame.at(x, y);
    return p[0] > 250 && p[1] < 5 && p[2] < 5;
}

bool green(const Frame& frame, uint32_t x, uint32_t y) {
    const auto p = frame.at(x, y);
    return p[1] > 250 && p[0] < 5 && p[2] < 5;
}

// A green colour layer on `scene`: the whole canvas, or with `half` 45 x 45 pixels at the top
// left of a 160 x 90 canvas.
Uuid add_green_layer(ModelState& state, const Uuid& scene, bool half = false) {
    const Uuid colour = add_source(state, "Colour", "tandra.color");
    set_source_property(state, colour, "color", Value(Rgba{0, 1, 0, 1}));
    if (half) {
        set_source_property(state, colour, "size", Value(std::pair<double, double>{0.5, 0.5}));
    }
    return add_layer(state, scene, item_contents::Source{colour});
}

// A blue inside border 6 pixels wide on `layer` that takes `ambient` of `lamp`'s colour.
void give_ambient_border(ModelState& state, const Uuid& layer, float ambient, const Uuid& lamp) {
    edit_layer(state, layer, [&](Item& item) {
        Look look;
        Border border;
        border.width = 6;
        border.colors = {Rgba{0, 0, 1, 1}};
        border.align = BorderAlign::inside;
        border.ambient = ambient;
        border.ambient_from = lamp;
        look.border = border;
        item.look = look;
    });
}

// Each of the pixel's blue, green and red within 2 of `bgr`'s.
template <typename Channel>
void expect_near(const Frame& frame, uint32_t x, uint32_t y, const std::array<Channel, 3>& bgr) {
    const auto p = frame.at(x, y);
    EXPECT_NEAR(p[0], bgr[0], 2);
    EXPECT_NEAR(p[1], bgr[1], 2);
    EXPECT_NEAR(p[2], bgr[2], 2);
}

struct BorderCase {
    const char* name;
    bool follows_sound;
    std::optional<float> level_db;  // the followed source's meter; none: no meter
    bool wide;                      // 20 pixels (4 of its own and 16 from the sound), else 4
};

TEST(LayerBorders, ABorderShowsAtItsWidthAndWidensWithTheSoundItFollows) {
    const BorderCase cases[] = {
        {"a plain border", false, -6.0f, false},
        {"a border hearing its source at full level", true, -6.0f, true},
        {"a border whose source has no meter", true, std::nullopt, false},
        {"a border whose source is below its threshold", true, -70.0f, false},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid layer = add_green_layer(state, scene);
        const Uuid microphone = add_source(state, "Microphone", "tandra.audio_input");
        edit_layer(state, layer, [&](Item& item) {
            Look look;
            Border border;
            border.width = 4;
            border.colors = {Rgba{0, 0, 1, 1}};
            border.align = BorderAlign::inside;
            if (c.follows_sound) {
                BorderAudio audio;
                audio.follow = FollowSource{microphone};
                audio.amount = 16;
                audio.max = 64;
                audio.floor = 1;
                audio.threshold_db = -50;
                audio.attack_ms = 0;
                border.audio = audio;
            }
            look.border = border;
            item.look = look;
        });
        clock::ProgramPhaseParts parts = frame_testing::own_parts();
        parts.meters = [&c, microphone] {
            render::MeterLevels meters;
            if (c.level_db) {
                meters.emplace(render::meter_key(microphone), *c.level_db);
            }
            return meters;
        };
        // A wide border comes a tick after the first: until then its level is still rising.
        const Frame frame =
            program_frame_when(state, 160, 90, std::move(parts), [&c](const Frame& drawn) {
                return blue(drawn, 1, 45) && (!c.wide || blue(drawn, 12, 45));
            });
        EXPECT_TRUE(blue(frame, 1, 45));
        EXPECT_TRUE(blue(frame, 158, 45));
        EXPECT_TRUE(blue(frame, 80, 1));
        EXPECT_EQ(blue(frame, 12, 45), c.wide);
        EXPECT_EQ(blue(frame, 80, 12), c.wide);
        EXPECT_TRUE(green(frame, 25, 45));
        EXPECT_TRUE(green(frame, 80, 45));
    }
}

TEST(LayerBorders, ABorderOutsideThePictureWidensTheLayerAndLeavesThePictureInPlace) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    // 45 x 45 pixels at the top left, a 4 pixel border around it.
    const Uuid layer = add_green_layer(state, scene, true);
    edit_layer(state, layer, [&](Item& item) {
        Look look;
        Border border;
        border.width = 4;
        border.colors = {Rgba{0, 0, 1, 1}};
        look.border = border;
        item.look = look;
    });
    const Frame frame = frame_testing::program_frame(state, 160, 90);
    EXPECT_TRUE(green(frame, 2, 2));
    EXPECT_TRUE(green(frame, 43, 43));
    EXPECT_TRUE(blue(frame, 46, 20));
    EXPECT_TRUE(blue(frame, 20, 47));
    EXPECT_FALSE(frame.lit(52, 20));
    EXPECT_FALSE(frame.lit(20, 52));
}

struct GlowCase {
    const char* name;
    float ambient;          // how much of the ambient colour the border takes
    bool lamp_is_a_source;  // else the border names an id the collection does not have
    std::array<int, 3> bgr;
};

TEST(LayerBorders, ABorderTakesTheAmbientColourOfTheSourceItNames) {
    const GlowCase cases[] = {
        {"all of a red lamp", 1.0f, true, {0, 0, 255}},
        {"none of it", 0.0f, true, {255, 0, 0}},
        {"a lamp that is not there", 1.0f, false, {255, 0, 0}},
    };
    for (const GlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid layer = add_green_layer(state, scene);
        // The lamp is in the collection but on no scene.
        Uuid lamp = new_id();
        if (c.lamp_is_a_source) {
            lamp = add_source(state, "Lamp", "tandra.color");
            set_source_property(state, lamp, "color", Value(Rgba{1, 0, 0, 1}));
        }
        give_ambient_border(state, layer, c.ambient, lamp);
        // The sample is taken after the first tick's borders: it shows from a later frame on.
        const Frame frame = program_frame_when(
            state, 160, 90, frame_testing::own_parts(), [&c](const Frame& drawn) {
                const auto p = drawn.at(2, 45);
                return std::abs(p[0] - c.bgr[0]) <= 2 && std::abs(p[2] - c.bgr[2]) <= 2;
            });
        expect_near(frame, 2, 45, c.bgr);
        EXPECT_TRUE(green(frame, 80, 45));
    }
}

TEST(LayerBorders, ABorderTakesTheAmbientColourOfAPictureSampledOnTheCard) {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "tandra-ambient-XXXXXX").string();
    std::string dir_name = pattern;
    const std::filesystem::path dir = ::mkdtemp(dir_name.data());
    const std::string file = (dir / "red.gif").string();
    ASSERT_TRUE(render::testing::write_gif(file, 2, 2, {{0, 0, 2, 2, {0, 0, 0, 0}, 10}}));
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    // The picture lies under the layer that covers the canvas.
    const Uuid lamp = add_source(state, "Lamp", "tandra.image");
    set_source_property(state, lamp, "file", Value(PropertyPath{file}));
    add_layer(state, scene, item_contents::Source{lamp});
    const Uuid layer = add_green_layer(state, scene);
    give_ambient_border(state, layer, 1, lamp);
    const Frame frame =
        program_frame_when(state, 160, 90, frame_testing::own_parts(), [](const Frame& drawn) {
            const auto p = drawn.at(2, 45);
            return p[2] > 250 && p[0] < 5;
        });
    std::filesystem::remove_all(dir);
    const auto p = frame.at(2, 45);
    EXPECT_LT(p[0], 5);
    EXPECT_LT(p[1], 5);
    EXPECT_GT(p[2], 250);
    EXPECT_TRUE(green(frame, 80, 45));
}

struct CornerCase {
    const char* name;
    Shape shape;
    double radius;
    bool corner_lit;       // the picture's top left pixel
    bool near_corner_lit;  // (4, 4), inside a 12 pixel corner but outside the circle
};

TEST(LayerLooks, ALookWithoutABorderCutsThePictureToItsCornersOrItsCircle) {
    const CornerCase cases[] = {
        {"square corners", Shape::rounded, 0, true, true},
        {"rounded corners", Shape::rounded, 12, false, true},
        {"a circle", Shape::circle, 0, false, false},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        // 45 x 45 pixels at the top left.
        const Uuid layer = add_green_layer(state, scene, true);
        edit_layer(state, layer, [&](Item& item) {
            Look look;
            look.shape = c.shape;
            look.radius = c.radius;
            item.look = look;
        });
        const Frame frame = frame_testing::program_frame(state, 160, 90);
        EXPECT_EQ(frame.lit(0, 0), c.corner_lit);
        EXPECT_EQ(frame.lit(44, 44), c.corner_lit);
        EXPECT_EQ(frame.lit(4, 4), c.near_corner_lit);
        EXPECT_TRUE(green(frame, 22, 1));
        EXPECT_TRUE(green(frame, 1, 22));
        EXPECT_TRUE(green(frame, 22, 22));
        EXPECT_FALSE(frame.lit(50, 22));
    }
}

TEST(LayerLooks, AGlowIsDrawnOutToWhereItHasFaded) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid layer = add_green_layer(state, scene, true);
    edit_layer(state, layer, [&](Item& item) {
        Look look;
        Border border;
        border.width = 2;
        border.glow = 6;
        border.colors = {Rgba{0, 0, 1, 1}};
        look.border = border;
        item.look = look;
    });
    const Frame frame = frame_testing::program_frame(state, 160, 90);
    EXPECT_TRUE(green(frame, 20, 20));
    EXPECT_TRUE(blue(frame, 46, 20));
    // The glow's tail, past the border by more than its own length: the quad holds it.
    EXPECT_TRUE(frame.lit(55, 20));
    EXPECT_GT(frame.at(55, 20)[0], frame.at(58, 20)[0]);
    EXPECT_FALSE(frame.lit(70, 20));
}

TEST(LayerBorders, ABorderTakesTheAmbientColourOfASceneTheFrameDraws) {
    // A followed scene that no scene shows is composed apart as a thumbnail and sampled from
    // it, as a followed source on no scene is: its colour reaches the border all the same.
    struct SceneCase {
        const char* name;
        bool drawn;  // the followed scene is nested in the program, else on no scene
    };
    const SceneCase cases[] = {
        {"a red scene nested under the layer", true},
        {"a red scene the frame does not draw", false},
    };
    constexpr std::array<uint8_t, 3> red_bgr{0, 0, 255};
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid program = state.program.begin()->second;
        const Uuid lamp = add_scene(state, "Lamp");
        const Uuid red = add_source(state, "Red", "tandra.color");
        set_source_property(state, red, "color", Value(Rgba{1, 0, 0, 1}));
        add_layer(state, lamp, item_contents::Source{red});
        if (c.drawn) {
            add_layer(state, program, item_contents::Scene{lamp});
        }
        // 45 x 45 pixels at the top left, over the nested scene.
        const Uuid layer = add_green_layer(state, program, true);
        give_ambient_border(state, layer, 1, lamp);
        // The border is its own blue until the scene's sample comes back from the card, a few
        // frames after the first: the frame waited for is the one that shows the sample.
        const Frame frame =
            program_frame_when(state, 160, 90, frame_testing::own_parts(), [&](const Frame& drawn) {
                const auto p = drawn.at(2, 22);
                return std::abs(p[0] - red_bgr[0]) <= 2 && std::abs(p[2] - red_bgr[2]) <= 2;
            });
        expect_near(frame, 2, 22, red_bgr);
        EXPECT_TRUE(green(frame, 22, 22));
    }
}

// The brightest blue of the left edge's inside border, 8 pixels wide, at mid height.
int tube_light(const Frame& frame) {
    int most = 0;
    for (uint32_t x = 0; x < 8; ++x) {
        most = std::max<int>(most, frame.at(x, 45)[0]);
    }
    return most;
}

TEST(LayerBorders, ATubeBorderThatLightsUpStuttersIntoFullLight) {
    for (const bool flicker_on : {true, false}) {
        SCOPED_TRACE(flicker_on ? "ignition flicker on" : "no ignition flicker");
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid layer = add_green_layer(state, scene);
        edit_layer(state, layer, [&](Item& item) {
            Look look;
            Border border;
            border.width = 8;
            border.colors = {Rgba{0, 0, 1, 1}};
            border.align = BorderAlign::inside;
            border.style = BorderStyle::tube;
            border.core = 0;
            border.flicker_on = flicker_on;
            look.border = border;
            item.look = look;
        });
        // Lit from the first frame that shows it: its ignition starts dim and stutters up
        // within 1.2 s, the clock drawing all the while.
        std::optional<int> first;
        const Frame last =
            program_frame_when(state, 160, 90, frame_testing::own_parts(), [&](const Frame& drawn) {
                if (!green(drawn, 80, 45)) {
                    return false;
                }
                first = first.value_or(tube_light(drawn));
                return tube_light(drawn) > 200;
            });
        ASSERT_TRUE(first.has_value()) << "the layer was never shown";
        EXPECT_GT(tube_light(last), 200) << "the tube reaches its full light";
        if (flicker_on) {
            EXPECT_LT(*first, 150) << "it struck at full light at once";
        } else {
            EXPECT_GT(*first, 200) << "a tube without ignition flicker is lit at once";
        }
    }
}

TEST(LayerLooks, ABorderGradientIsTurnedByItsAngle) {
    struct AngleCase {
        const char* name;
        double angle;
        bool red_on_top;  // else blue
    } const cases[] = {{"not turned", 0, true}, {"turned half way round", 180, false}};
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid layer = add_green_layer(state, scene);
        edit_layer(state, layer, [&](Item& item) {
            Look look;
            Border border;
            border.width = 6;
            border.colors = {Rgba{1, 0, 0, 1}, Rgba{0, 0, 1, 1}};
            border.angle = c.angle;
            border.align = BorderAlign::inside;
            look.border = border;
            item.look = look;
        });
        const Frame frame = frame_testing::program_frame(state, 160, 90);
        // The gradient runs clockwise from the top: the middle of the top edge shows its start.
        const auto top = frame.at(80, 2);
        if (c.red_on_top) {
            EXPECT_GT(top[2], 240);
            EXPECT_LT(top[0], 30);
        } else {
            EXPECT_GT(top[0], 240);
            EXPECT_LT(top[2], 30);
        }
        EXPECT_TRUE(green(frame, 80, 45));
    }
}

}  // namespace
}  // namespace tandra
