// Program frames of the renderer's own phases through switches whose transitions are not a mix:
// a built-in effect, a user's shader file with its settings and the pack's transitions each draw
// their own pass, and a pack transition the renderer does not have mixes like a fade and says why.
// A layer's own show or hide is drawn by its effect at the frame's time.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/tests/frames/scratch_folder.h"
#include "model/records/values/property_value.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/frame/program/program_phases.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "render/passes/filter_chain/filtered_pictures.h"
#include "render/passes/filter_params/filter_tables.h"
#include "render/passes/filter_params/shader_filter_params.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;
using Pixel = std::array<uint8_t, 4>;  // red, green, blue, alpha

constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel blue{0, 0, 255, 255};
constexpr int64_t start_ms = 1'700'000'000'000;
constexpr uint32_t frame_width = 64;
constexpr uint32_t frame_height = 36;

Transition transition_of(TransitionKind kind, uint32_t duration_ms) {
    Transition transition;
    transition.kind = std::move(kind);
    transition.duration_ms = duration_ms;
    return transition;
}

// A collection of a red and a blue scene, each one picture filling the canvas, drawn frame by
// frame by the renderer's own phases at times the test chooses.
struct TransitionRig {
    fs::path dir = scratch_folder("tandra-program-transitions");
    ModelState state = new_collection(frame_width, frame_height, 30, "Red");
    Uuid canvas = main_canvas_id(state);
    Uuid red_scene = state.program.begin()->second;
    Uuid blue_scene = add_scene(state, "Blue");
    std::string red_file = (dir / "red.gif").string();
    std::string blue_file = (dir / "blue.gif").string();
    Uuid red_picture = picture_source("Red picture", red_file, 0);
    Uuid blue_picture = picture_source("Blue picture", blue_file, 2);
    Uuid red_layer = add_layer(state, red_scene, item_contents::Source{red_picture});
    Uuid blue_layer = add_layer(state, blue_scene, item_contents::Source{blue_picture});

    render::GpuRenderer renderer = made();
    clock::ProgramPhases phases{renderer,
                                {render::lay_out_with_pictures, render::filter_pass_at, {}}};
    render::FrameRoad road{renderer.device, *renderer.health, renderer.pipelines, renderer.number};
    render::FramePassState frame_state;
    int64_t now_ms = start_ms;

    static render::GpuRenderer made() {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        auto made = render::make_renderer(quiet);
        if (!made) {
            ADD_FAILURE() << made.error().text;
            std::abort();
        }
        return std::move(*made);
    }

    ~TransitionRig() { fs::remove_all(dir); }

    // An image source showing a picture of the whole frame's size in one palette colour.
    Uuid picture_source(std::string_view name, const std::string& path, uint8_t colour) {
        EXPECT_TRUE(render::testing::write_gif(
            path, frame_width, frame_height,
            {{0, 0, int(frame_width), int(frame_height),
              std::vector<GifPixelType>(frame_width * frame_height, colour), 10}}));
        const Uuid id = add_source(state, name, "tandra.image");
        set_source_property(state, id, "file", Value(PropertyPath{path}));
        return id;
    }

    void put_on_air(const Uuid& scene) {
        state.program = std::move(state.program).set(canvas, scene);
    }
    Uuid on_air() const {
        return state.program.find(canvas) ? *state.program.find(canvas) : Uuid{};
    }

    // The program frame at `at_ms`, RGBA rows top first; empty when it was not drawn.
    std::vector<uint8_t> frame(int64_t at_ms) {
        frame_state.wall_ms = [at_ms] { return at_ms; };
        render::FrameOutputRequest request;
        request.has_target_size = true;
        request.target_width = frame_width;
        request.target_height = frame_height;
        const render::CanvasDraw draw{canvas, on_air(), frame_width, frame_height, true};
        auto outputs = render::render_and_deliver(road, frame_state, phases, state, draw, request);
        EXPECT_TRUE(outputs.has_value()) << (outputs ? "" : outputs.error().text);
        if (!outputs || !outputs->preview ||
            outputs->preview->size() < size_t{frame_width} * frame_height * 4) {
            return {};
        }
        return std::move(*outputs->preview);
    }

    bool holds_still(const std::string& path) {
        const auto& stills = renderer.pictures->phase().stores.stills;
        const auto found = stills.find(path);
        return found != stills.end() && found->second != nullptr;
    }

    // Both pictures read (on the readers' threads), the red scene on air, and `next` the
    // collection's transition for the next switch.
    void warm_up(Transition next) {
        put_on_air(blue_scene);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(holds_still(red_file) && holds_still(blue_file)) &&
               std::chrono::steady_clock::now() < deadline) {
            frame(++now_ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(holds_still(red_file) && holds_still(blue_file));
        put_on_air(red_scene);  // the default transition is a cut
        frame(++now_ms);
        state.transition = std::move(next);
    }

    // The frame half way through a 1000 ms switch to the blue scene.
    std::vector<uint8_t> midway_to_blue() {
        put_on_air(blue_scene);
        const int64_t switched = ++now_ms;
        frame(switched);
        return frame(switched + 500);
    }
};

Pixel pixel_at(const std::vector<uint8_t>& pixels, size_t x, size_t y) {
    const size_t at = (y * frame_width + x) * 4;
    if (pixels.size() < at + 4) {
        return {};
    }
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

// A fade's midpoint: the same mix of red and blue across the whole frame.
bool mixed_evenly(const std::vector<uint8_t>& pixels) {
    const Pixel left = pixel_at(pixels, 8, 18);
    const Pixel right = pixel_at(pixels, 56, 18);
    return left == right && left[0] > 40 && left[0] < 215 && left[2] > 40 && left[2] < 215;
}

TEST(TransitionRig, AFolderThatCannotBeMadeSaysWhy) {
    const fs::path missing = fs::temp_directory_path() / "tandra-no-such-folder" / "below";
    fs::remove_all(missing.parent_path());
    const std::string pattern = (missing / "rig-XXXXXX").string();
    const auto made = made_folder(pattern);
    ASSERT_FALSE(made) << "made " << made->string();
    EXPECT_NE(made.error().find(pattern), std::string::npos) << made.error();
    EXPECT_NE(made.error().find(std::strerror(ENOENT)), std::string::npos) << made.error();
    const auto folder = made_folder((fs::temp_directory_path() / "tandra-rig-XXXXXX").string());
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_TRUE(fs::is_directory(*folder));
    fs::remove_all(*folder);
}

TEST(ProgramTransitions, ABuiltInEffectDrawsItsOwnPassAtTheMidpoint) {
    TransitionRig rig;
    // An angled wipe at angle 0 with a little softness: the incoming scene has come over the left
    // part only, (0.5 x 1.1 - x / 64) / 0.1 of it at column x.
    EffectSettings wipe;
    wipe.effect = Effect::directional_wipe;
    wipe.softness = 0.1;
    wipe.angle = 0;
    rig.warm_up(transition_of(wipe, 1000));
    const std::vector<uint8_t> midway = rig.midway_to_blue();
    EXPECT_EQ(pixel_at(midway, 8, 18), blue);
    EXPECT_EQ(pixel_at(midway, 20, 30), blue);
    EXPECT_EQ(pixel_at(midway, 40, 18), red);
    EXPECT_EQ(pixel_at(midway, 56, 4), red);
    EXPECT_FALSE(mixed_evenly(midway));
    EXPECT_EQ(pixel_at(rig.frame(rig.now_ms + 1000), 56, 4), blue);
}

TEST(ProgramTransitions, AShaderFileDrawsByItsOwnFormulaWithTheTransitionsSettings) {
    // The incoming scene left of progress x reach: at the midpoint left of column 32 with the
    // default reach, left of 48 with the reach the transition sets.
    const std::string code = R"(//@ param reach: float = 1 [0, 2] "Reach"
fn transition(uv: vec2<f32>) -> vec4<f32> {
    if (uv.x < ctx.progress * params.reach) {
        return to_image(uv);
    }
    return from_image(uv);
}
)";
    struct Case {
        std::optional<double> reach;
        Pixel at_40;
    };
    for (const Case& c : {Case{std::nullopt, red}, Case{1.5, blue}}) {
        TransitionRig rig;
        const std::string path = (rig.dir / "split.wgsl").string();
        std::ofstream(path) << code;
        CustomShader shader;
        shader.path = path;
        if (c.reach) {
            shader.settings.emplace("reach", Value(*c.reach));
        }
        rig.warm_up(transition_of(shader, 1000));
        const std::vector<uint8_t> midway = rig.midway_to_blue();
        EXPECT_EQ(pixel_at(midway, 24, 18), blue);
        EXPECT_EQ(pixel_at(midway, 40, 18), c.at_40) << (c.reach ? "with a reach" : "default");
        EXPECT_EQ(pixel_at(midway, 56, 18), red);
        EXPECT_TRUE(rig.phases.take_transition_failures().empty());
    }
}

TEST(ProgramTransitions, APackTransitionIsFoundByItsIdAndAMissingOneMixesLikeAFade) {
    {
        TransitionRig rig;
        // "Wipe left": the incoming picture where 1 - x is below the progress.
        rig.warm_up(transition_of(PackChoice{"wipe_left", {}}, 1000));
        const std::vector<uint8_t> midway = rig.midway_to_blue();
        EXPECT_EQ(pixel_at(midway, 8, 18), red);
        EXPECT_EQ(pixel_at(midway, 56, 18), blue);
        EXPECT_TRUE(rig.phases.take_transition_failures().empty());
    }
    {
        TransitionRig rig;
        rig.warm_up(transition_of(PackChoice{"Wipe_left", {}}, 1000));
        EXPECT_TRUE(mixed_evenly(rig.midway_to_blue()));
        const std::vector<std::string> failures = rig.phases.take_transition_failures();
        ASSERT_FALSE(failures.empty());
        EXPECT_EQ(failures.front(), "this Studio has no pack transition \"Wipe_left\"");
        EXPECT_EQ(pixel_at(rig.frame(rig.now_ms + 1000), 8, 18), blue);
    }
}

// The red layer hiding (or showing) by `effect` over 1000 ms from `started_ms`, linearly.
void reveal_red_layer(TransitionRig& rig, LayerTransition transition, bool showing,
                      int64_t started_ms) {
    transition.duration_ms = 1000;
    transition.ease = LayerEase::linear;
    edit_layer(rig.state, rig.red_layer, [&](Item& item) {
        item.visible = showing;
        item.reveal = Reveal{showing, started_ms, transition};
    });
}

TEST(ProgramTransitions, ALayersHideIsDrawnByItsEffectHalfWay) {
    struct Case {
        const char* what;
        LayerTransition transition;
        bool showing;
        Pixel left;   // at column 8 half way
        Pixel right;  // at column 56
    };
    LayerTransition wipe;
    wipe.effect = LayerEffect::wipe;
    wipe.edge = Edge::left;
    LayerTransition pack;
    pack.effect = LayerEffect::pack;
    pack.pack = PackChoice{"wipe_left", {}};
    constexpr Pixel none{0, 0, 0, 0};
    const Case cases[] = {
        // The hide uncovers the layer from its left edge: half of it is left.
        {"a wipe hiding", wipe, false, red, none},
        // The pack's wipe brings the showing layer in from the right.
        {"a pack showing", pack, true, none, red},
    };
    for (const Case& c : cases) {
        TransitionRig rig;
        rig.warm_up(Transition{});
        const int64_t started = ++rig.now_ms;
        reveal_red_layer(rig, c.transition, c.showing, started);
        const std::vector<uint8_t> midway = rig.frame(started + 500);
        EXPECT_EQ(pixel_at(midway, 8, 18), c.left) << c.what;
        EXPECT_EQ(pixel_at(midway, 56, 18), c.right) << c.what;
    }
}

TEST(ProgramTransitions, AFadingHideIsHalfSeenHalfWay) {
    TransitionRig rig;
    rig.warm_up(Transition{});
    const int64_t started = ++rig.now_ms;
    reveal_red_layer(rig, LayerTransition{}, false, started);
    const Pixel midway = pixel_at(rig.frame(started + 500), 30, 18);
    // Half the layer's opacity over nothing: premultiplied half red.
    EXPECT_NEAR(midway[3], 128, 2);
    EXPECT_GT(midway[0], 100);
    EXPECT_EQ(pixel_at(rig.frame(started + 1000), 30, 18)[3], 0) << "gone at its end";
}

TEST(ProgramTransitions, AShadowUnderATossedLayerIsLiftedForTheFrame) {
    TransitionRig rig;
    const Uuid shadow = add_filter(rig.state, rig.red_picture, "Shadow");
    edit_source(rig.state, rig.red_picture,
                [](Source& s) { s.filters.back().type_id = "tandra.filter.shadow"; });
    rig.warm_up(Transition{});
    LayerTransition toss;
    toss.effect = LayerEffect::toss;
    const int64_t started = ++rig.now_ms;
    reveal_red_layer(rig, toss, true, started);
    // A quarter into the flight (its default share 0.65): 1 - (0.25 / 0.65)^2 high.
    // The filtered picture is kept under a key that changes with the lift, so it is drawn again.
    auto* filtered = dynamic_cast<render::FilteredPictures*>(rig.phases.scene_services());
    ASSERT_NE(filtered, nullptr);
    const auto key = [&] {
        const auto found = filtered->source_filters().find(rig.red_picture);
        return found != filtered->source_filters().end() ? found->second.run.filters_json
                                                         : std::string();
    };
    rig.frame(started + 250);
    EXPECT_NEAR(render::shadow_lift_of(shadow), 1 - (0.25 / 0.65) * (0.25 / 0.65), 1e-5);
    const std::string lifted = key();
    rig.frame(started + 300);
    EXPECT_NE(key(), lifted);
    rig.frame(started + 1000);
    EXPECT_EQ(render::shadow_lift_of(shadow), 0.0f) << "resting once the toss is over";
    const std::string resting = key();
    rig.frame(started + 1100);
    EXPECT_EQ(key(), resting);
    EXPECT_NE(resting, lifted);
}

// A layer of `scene` showing `picture` (the frame's size) as a square of `side_px` with its top
// left corner `left_px` in; clipped to the layer below when `clipped`.
Uuid add_square(ModelState& state, const Uuid& scene, const Uuid& picture, double left_px,
                double side_px, bool clipped) {
    const Uuid layer = add_layer(state, scene, item_contents::Source{picture});
    edit_layer(state, layer, [&](Item& item) {
        Transform t;
        t.pos = {left_px / frame_height, 0};
        t.scale = {side_px / frame_width, side_px / frame_height};
        item.placement = Free{t};
        item.clip.to_below = clipped;
    });
    return layer;
}

// Scenes "Left" and "Right", each with a blue square of `base_side` and a red one of
// `clipped_side` clipped to it, at the left edge and 36 pixels in: the frame half way through a
// linear glide of a second from Left to Right.
std::vector<uint8_t> glide_half_way(TransitionRig& rig, double base_side, double clipped_side) {
    rig.warm_up(Transition{});
    const Uuid left = add_scene(rig.state, "Left");
    const Uuid right = add_scene(rig.state, "Right");
    for (const auto& [scene, x] : {std::pair{left, 0.0}, std::pair{right, 36.0}}) {
        add_square(rig.state, scene, rig.blue_picture, x, base_side, false);
        add_square(rig.state, scene, rig.red_picture, x, clipped_side, true);
    }
    rig.put_on_air(left);
    rig.frame(++rig.now_ms);
    MoveSettings glide;
    glide.glide = Easing{Curve::linear, EaseMode::in};
    rig.state.transition = transition_of(glide, 1000);
    rig.put_on_air(right);
    const int64_t switched = ++rig.now_ms;
    rig.frame(switched);
    return rig.frame(switched + 500);
}

TEST(ProgramTransitions, AMoveOfAClippedLayerNeverShowsTheMaskItClipsTo) {
    TransitionRig rig;
    // A blue square with a small red one clipped to it, at the left edge and 36 pixels in.
    // Half way both squares stand 18 pixels in; the clipped layer's mask, the blue square's
    // shape, lies under the red square and must not paint over the blue one.
    const std::vector<uint8_t> midway = glide_half_way(rig, 24, 8);
    EXPECT_EQ(pixel_at(midway, 22, 4), red);
    EXPECT_EQ(pixel_at(midway, 34, 16), blue) << "the mask layer shows";
    EXPECT_EQ(pixel_at(midway, 4, 16)[3], 0);
}

TEST(ProgramTransitions, AMovingLayerClippedToASmallerBaseShowsOnlyOverItsBase) {
    TransitionRig rig;
    // A small blue square with a larger red one clipped to it, at the left edge and 36 pixels in.
    // Half way both squares stand 18 pixels in: the red one shows over the blue one's 8 pixels
    // and nowhere else of its own 24.
    const std::vector<uint8_t> midway = glide_half_way(rig, 8, 24);
    EXPECT_EQ(pixel_at(midway, 22, 4), red);
    for (const auto& [x, y] : {std::pair{30, 4}, std::pair{22, 16}, std::pair{38, 20}}) {
        EXPECT_EQ(pixel_at(midway, x, y)[3], 0) << "the clipped layer shows at " << x << "," << y;
    }
}

TEST(ProgramTransitions, AMoveInterruptedByAFadeGoesOnGlidingUnderIt) {
    TransitionRig rig;
    rig.warm_up(Transition{});
    const Uuid left = add_scene(rig.state, "Left");
    const Uuid right = add_scene(rig.state, "Right");
    add_square(rig.state, left, rig.blue_picture, 0, 12, false);
    add_square(rig.state, right, rig.blue_picture, 40, 12, false);
    rig.put_on_air(left);
    rig.frame(++rig.now_ms);
    MoveSettings glide;
    glide.glide = Easing{Curve::linear, EaseMode::in};
    rig.state.transition = transition_of(glide, 1000);
    rig.put_on_air(right);
    const int64_t switched = ++rig.now_ms;
    rig.frame(switched);
    rig.frame(switched + 500);
    // Half way the red scene is taken with a fade: the Move is its outgoing side.
    rig.state.transition = transition_of(transition_kinds::Fade{}, 1000);
    rig.put_on_air(rig.red_scene);
    rig.frame(switched + 500);
    const std::vector<uint8_t> under = rig.frame(switched + 520);
    // The square stands 20.8 pixels in; a mix of the Move's two scenes would show it faintly at
    // both ends and not in the middle.
    EXPECT_GT(pixel_at(under, 26, 6)[2], 200);
    EXPECT_LT(pixel_at(under, 6, 6)[2], 20);
    EXPECT_LT(pixel_at(under, 46, 6)[2], 20);
    EXPECT_EQ(pixel_at(rig.frame(switched + 1600), 26, 6), red);
}

}  // namespace
}  // namespace tandra
