// The clock's renderer with the renderer's own phases, drawing program frames at times the test
// chooses: a program switch plays the collection's transition, a stinger's video is laid over
// the switch, a Move glides the layers both scenes show, and a dynamic source keeps showing its old
// pick until the new one can be shown.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clock/animation/is_animating.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/stinger_video.h"
#include "render/frame/program/tests/frames/program_pixel.h"
#include "media/test_media/test_media.h"
#include "model/records/values/property_value.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;
using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

constexpr Pixel red{0, 0, 255, 255};
constexpr Pixel blue{255, 0, 0, 255};
constexpr Pixel green{0, 255, 0, 255};
constexpr int64_t start_ms = 1'700'000'000'000;

// A stinger video that shows one green frame for as long as it plays.
class GreenVideo final : public render::StingerMedia {
  public:
    void seek(double) override {}
    bool take_first_frame() override { return true; }
    std::vector<float> advance(double) override { return {}; }
    std::optional<std::string> error() override { return std::nullopt; }
    std::optional<render::StingerFrame> peek(double seconds) override {
        render::StingerFrame frame{seconds, 2, 2, {}};
        for (int i = 0; i < 4; ++i) {
            frame.pixels.insert(frame.pixels.end(), {0, 255, 0, 255});
        }
        return frame;
    }
};

Transition transition_of(TransitionKind kind, uint32_t duration_ms) {
    Transition transition;
    transition.kind = std::move(kind);
    transition.duration_ms = duration_ms;
    return transition;
}

struct Rig {
    std::string pattern = (fs::temp_directory_path() / "tandra-program-steps-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    ModelState state = new_collection(64, 36, 30, "Red");
    Uuid canvas = main_canvas_id(state);
    Uuid red_scene = state.program.begin()->second;
    Uuid blue_scene = add_scene(state, "Blue");
    Uuid red_picture = picture_source("Red picture", "red.gif", 0);
    Uuid blue_picture = picture_source("Blue picture", "blue.gif", 2);
    std::unique_ptr<clock::ProgramRenderer> renderer;
    std::string stinger = (dir / "stinger.webm").string();
    int64_t now_ms = start_ms;

    // Stinger videos the players' opener has answered for.
    std::shared_ptr<std::atomic<int>> stingers_opened = std::make_shared<std::atomic<int>>(0);
    // The system's id of the thread the last stinger was opened on.
    std::shared_ptr<std::atomic<pid_t>> opener_thread = std::make_shared<std::atomic<pid_t>>(0);

    Rig() : Rig(render::StingerOpener{}) {}
    // The renderer's own phases with `open` as the stinger reader; none: a green test video for
    // `stinger`, and no other.
    explicit Rig(render::StingerOpener open) {
        add_layer(state, red_scene, item_contents::Source{red_picture});
        add_layer(state, blue_scene, item_contents::Source{blue_picture});
        if (!open) {
            open = [path = stinger](const std::string& asked) -> Result<render::OpenedStinger> {
                if (asked != path) {
                    return fail("no such video");
                }
                return render::OpenedStinger{std::make_unique<GreenVideo>(), true, 1000, 30};
            };
        }
        auto counted = [open = std::move(open), opened = stingers_opened,
                        thread = opener_thread](const std::string& path) {
            *thread = ::gettid();
            Result<render::OpenedStinger> answer = open(path);
            if (answer && answer->media) {
                // A reader that decodes on a thread of its own: its first picture is ready
                // before the test switches, however loaded the machine is.
                poll_until([&] { return answer->media->take_first_frame(); });
            }
            ++*opened;
            return answer;
        };
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        auto made = clock::make_gpu_program_renderer(
            quiet, clock::program_phases(
                       {render::lay_out_with_pictures, render::filter_pass_at, {}}, counted));
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
    }
    ~Rig() {
        renderer.reset();
        fs::remove_all(dir);
    }

    // An image source showing a 2 x 2 picture of one colour of the test palette.
    Uuid picture_source(std::string_view name, const std::string& file, uint8_t colour) {
        const std::string path = (dir / file).string();
        EXPECT_TRUE(render::testing::write_gif(
            path, 2, 2, {{0, 0, 2, 2, std::vector<GifPixelType>(4, colour), 10}}));
        const Uuid id = add_source(state, name, "tandra.image");
        set_source_property(state, id, "file", Value(PropertyPath{path}));
        return id;
    }

    void put_on_air(const Uuid& scene) {
        state.program = std::move(state.program).set(canvas, scene);
    }

    // The pixels of a program frame drawn at `at_ms`, 64 x 36, rows top first; none when it
    // was not drawn.
    std::vector<uint8_t> frame_pixels(int64_t at_ms) {
        std::vector<uint8_t> pixels =
            frame_testing::drawn_program_pixels(renderer.get(), state, at_ms);
        if (pixels.size() < 64 * 36 * 4) {
            return {};
        }
        return pixels;
    }

    // The top-left pixel of a program frame drawn at `at_ms`.
    Pixel frame_at(int64_t at_ms) {
        const std::vector<uint8_t> pixels = frame_pixels(at_ms);
        if (pixels.size() < 4) {
            return {};
        }
        return {pixels[0], pixels[1], pixels[2], pixels[3]};
    }

    // Frames 1 ms apart (the pictures are read on other threads) until one shows `want`.
    bool shows_soon(const Pixel& want) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (frame_at(++now_ms) == want) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Frames until the stinger the collection names has been opened (on its own thread), and
    // one more that takes the opened player in.
    void open_stinger() {
        poll_until([&] {
            frame_at(++now_ms);
            return *stingers_opened > 0;
        });
        EXPECT_GT(*stingers_opened, 0);
        // The opener's thread ends once it has handed the player over.
        const std::string opener = "/proc/self/task/" + std::to_string(opener_thread->load());
        EXPECT_TRUE(poll_until([&] { return !fs::exists(opener); }));
        frame_at(++now_ms);
    }

    // Both pictures read, the blue scene on air and the given transition for the next switch.
    void warm_up(Transition next) {
        put_on_air(blue_scene);
        ASSERT_TRUE(shows_soon(blue));
        put_on_air(red_scene);  // the default transition is a cut
        ASSERT_TRUE(shows_soon(red));
        state.transition = std::move(next);
    }
};

TEST(ProgramSteps, AProgramSwitchFadesOverTheCollectionsTransitionLength) {
    Rig rig;
    rig.warm_up(transition_of(transition_kinds::Fade{}, 1000));
    rig.put_on_air(rig.blue_scene);
    const int64_t switched = rig.now_ms + 1;
    EXPECT_EQ(rig.frame_at(switched), red);  // the fade starts at the switch
    const Pixel midway = rig.frame_at(switched + 500);
    EXPECT_GT(midway[0], 40) << "blue half way in";
    EXPECT_LT(midway[0], 215);
    EXPECT_GT(midway[2], 40) << "red half way out";
    EXPECT_LT(midway[2], 215);
    EXPECT_EQ(midway[3], 255);
    EXPECT_EQ(rig.frame_at(switched + 1000), blue);
    EXPECT_TRUE(rig.renderer->transition_listing().summary.running.empty());
}

TEST(ProgramSteps, ACutSwitchesAtOnceAndAZeroLengthFadeIsACut) {
    for (const Transition& transition : {transition_of(transition_kinds::Cut{}, 1000),
                                         transition_of(transition_kinds::Fade{}, 0)}) {
        Rig rig;
        rig.warm_up(transition);
        rig.put_on_air(rig.blue_scene);
        EXPECT_EQ(rig.frame_at(rig.now_ms + 1), blue);
        EXPECT_TRUE(rig.renderer->transition_listing().summary.running.empty());
    }
}

TEST(ProgramSteps, ATransitionAskedForOneSwitchPlaysForThatSwitchOnly) {
    Rig rig;
    rig.warm_up(transition_of(transition_kinds::Cut{}, 0));
    rig.state.transition_overrides =
        std::move(rig.state.transition_overrides)
            .set(rig.canvas, TransitionOverride{transition_of(transition_kinds::Fade{}, 1000),
                                                rig.blue_scene, 7});
    rig.put_on_air(rig.blue_scene);
    const int64_t switched = rig.now_ms + 1;
    rig.frame_at(switched);
    const Pixel midway = rig.frame_at(switched + 500);
    EXPECT_NE(midway, red);
    EXPECT_NE(midway, blue);
    EXPECT_EQ(rig.frame_at(switched + 1000), blue);
    // Back and forth again with the same entry still waiting: the collection's cut.
    rig.put_on_air(rig.red_scene);
    EXPECT_EQ(rig.frame_at(switched + 1001), red);
    rig.put_on_air(rig.blue_scene);
    EXPECT_EQ(rig.frame_at(switched + 1002), blue);
}

TEST(ProgramSteps, AStingersVideoIsLaidOverTheSwitchUntilItsLengthHasPlayed) {
    Rig rig;
    Stinger stinger;
    stinger.path = rig.stinger;
    stinger.point = {PointUnit::ms, 500};
    rig.warm_up(transition_of(stinger, 0));
    rig.open_stinger();
    rig.put_on_air(rig.blue_scene);
    const int64_t switched = rig.now_ms + 1;
    EXPECT_EQ(rig.frame_at(switched), green);
    EXPECT_EQ(rig.frame_at(switched + 700), green);
    ASSERT_EQ(rig.renderer->transition_listing().summary.running.size(), 1u);
    EXPECT_EQ(rig.frame_at(switched + 1001), blue);
    EXPECT_TRUE(rig.renderer->transition_listing().summary.running.empty());
}

TEST(ProgramSteps, TheRenderersOwnStingerReaderLaysTheVideosPictureOverTheSwitch) {
    TestFolder folder;
    const auto video = folder.path() / "stinger.mkv";
    write_test_media(video, {64, 48, 25, false});  // grey pictures for one second
    Rig rig(clock::open_stinger_video);
    Stinger stinger;
    stinger.path = video.string();
    rig.warm_up(transition_of(stinger, 0));
    rig.open_stinger();
    rig.put_on_air(rig.blue_scene);
    const int64_t switched = rig.now_ms + 1;
    rig.frame_at(switched);
    const Pixel grey = rig.frame_at(switched + 500);
    EXPECT_NEAR(grey[0], grey[1], 12) << "neither the red scene nor the blue one";
    EXPECT_NEAR(grey[1], grey[2], 12);
    EXPECT_EQ(grey[3], 255);
    EXPECT_EQ(rig.frame_at(switched + 1100), blue);
}

TEST(ProgramSteps, AStingerThatCannotBeOpenedEndsTheSwitchWithoutTheVideo) {
    Rig rig;
    Stinger stinger;
    stinger.path = (rig.dir / "missing.webm").string();
    rig.warm_up(transition_of(stinger, 0));
    rig.open_stinger();
    rig.put_on_air(rig.blue_scene);
    rig.frame_at(rig.now_ms + 1);  // the switch is seen
    EXPECT_EQ(rig.frame_at(rig.now_ms + 2), blue);
    EXPECT_TRUE(rig.renderer->transition_listing().summary.running.empty());
}

// The pixel at (x, y) of a 64 x 36 frame; black when the frame is missing.
Pixel pixel_at(const std::vector<uint8_t>& pixels, size_t x, size_t y) {
    const size_t at = (y * 64 + x) * 4;
    if (pixels.size() < at + 4) {
        return {};
    }
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

// A scene of one layer: the picture 12 pixels square, `left_px` from the left edge, at the top.
Uuid scene_with_square(ModelState& state, std::string_view name, const Uuid& picture,
                       double left_px) {
    const Uuid scene = add_scene(state, name);
    const Uuid layer = add_layer(state, scene, item_contents::Source{picture});
    edit_layer(state, layer, [&](Item& item) {
        Transform t;
        t.pos = {left_px / 36, 0};
        t.scale = {6, 6};
        item.placement = Free{t};
    });
    return scene;
}

TEST(ProgramSteps, AMoveGlidesTheLayerBothScenesShowHalfWayAtItsMidpoint) {
    Rig rig;
    // The same blue layer at the left edge in one scene, 40 pixels in in the other.
    const Uuid left = scene_with_square(rig.state, "Left", rig.blue_picture, 0);
    const Uuid right = scene_with_square(rig.state, "Right", rig.blue_picture, 40);
    rig.put_on_air(left);
    ASSERT_TRUE(rig.shows_soon(blue));
    rig.state.transition = transition_of(MoveSettings{}, 1000);
    rig.put_on_air(right);
    const int64_t switched = rig.now_ms + 1;
    const std::vector<uint8_t> first = rig.frame_pixels(switched);
    EXPECT_EQ(pixel_at(first, 6, 6), blue) << "the glide starts where the layer was";
    EXPECT_NE(pixel_at(first, 46, 6), blue);

    // Half way the layer covers 20 ... 32: neither end shows it, even faintly as a fade would.
    const std::vector<uint8_t> midway = rig.frame_pixels(switched + 500);
    EXPECT_EQ(pixel_at(midway, 26, 6), blue);
    for (const size_t x : {size_t{6}, size_t{16}, size_t{36}, size_t{46}}) {
        EXPECT_EQ(pixel_at(midway, x, 6)[0], 0) << "x " << x;
    }
    EXPECT_EQ(pixel_at(midway, 26, 20)[0], 0) << "below the layer";

    const std::vector<uint8_t> last = rig.frame_pixels(switched + 1000);
    EXPECT_EQ(pixel_at(last, 46, 6), blue);
    EXPECT_EQ(pixel_at(last, 26, 6)[0], 0);
    EXPECT_TRUE(rig.renderer->transition_listing().summary.running.empty());
}

TEST(ProgramSteps, AMovesFadingExitDrawsTheLeavingLayerAtTheFramesOpacity) {
    Rig rig;
    const Uuid left = scene_with_square(rig.state, "Left", rig.blue_picture, 0);
    const Uuid empty = add_scene(rig.state, "Empty");
    rig.put_on_air(left);
    ASSERT_TRUE(rig.shows_soon(blue));
    MoveSettings fading;
    fading.glide = Easing{Curve::linear, EaseMode::in};
    fading.exit = MoveEdge{MoveFrom::in_place, false, true, std::nullopt};
    rig.state.transition = transition_of(fading, 1000);
    rig.put_on_air(empty);
    const int64_t switched = rig.now_ms + 1;
    EXPECT_EQ(pixel_at(rig.frame_pixels(switched), 6, 6), blue);
    const Pixel midway = pixel_at(rig.frame_pixels(switched + 500), 6, 6);
    EXPECT_GT(midway[0], 40) << "half faded, in place";
    EXPECT_LT(midway[0], 215);
    EXPECT_EQ(pixel_at(rig.frame_pixels(switched + 1000), 6, 6)[0], 0);
}

TEST(ProgramSteps, ALayerByLayerSwitchHidesTheOldLayersBeforeTheNewOnesShow) {
    Rig rig;
    const Uuid left = scene_with_square(rig.state, "Left", rig.blue_picture, 0);
    const Uuid right = scene_with_square(rig.state, "Right", rig.red_picture, 40);
    rig.put_on_air(rig.red_scene);  // both pictures read before the switch
    ASSERT_TRUE(rig.shows_soon(red));
    rig.put_on_air(left);
    ASSERT_TRUE(rig.shows_soon(blue));
    // Each layer's show and hide is the plan's own: a 300 ms fade, the show once the hide is over.
    rig.state.transition = transition_of(LayerByLayer{}, 0);
    rig.put_on_air(right);
    const int64_t switched = rig.now_ms + 1;
    EXPECT_EQ(pixel_at(rig.frame_pixels(switched), 6, 6), blue);

    // Half way through each fade the layer is still (partly) there; a fade of the two scenes
    // would show both at once.
    const std::vector<uint8_t> hiding = rig.frame_pixels(switched + 150);
    EXPECT_GT(pixel_at(hiding, 6, 6)[0], 40) << "the blue layer still hiding";
    EXPECT_EQ(pixel_at(hiding, 46, 6)[2], 0) << "the red layer waits for it";

    const std::vector<uint8_t> showing = rig.frame_pixels(switched + 450);
    EXPECT_EQ(pixel_at(showing, 6, 6)[0], 0) << "the blue layer gone";
    EXPECT_GT(pixel_at(showing, 46, 6)[2], 40) << "the red layer showing";

    EXPECT_EQ(pixel_at(rig.frame_pixels(switched + 600), 46, 6), red);
    EXPECT_TRUE(rig.renderer->transition_listing().summary.running.empty());
}

TEST(ProgramSteps, ADynamicSourceKeepsItsPickUntilTheNewTargetCanBeShown) {
    Rig rig;
    const Uuid dynamic = add_source(rig.state, "Dynamic", "tandra.dynamic");
    const Uuid unread = add_source(rig.state, "Not read", "tandra.image");
    set_source_property(rig.state, unread, "file",
                        Value(PropertyPath{(rig.dir / "missing.gif").string()}));
    const Uuid shown = add_scene(rig.state, "Dynamic scene");
    add_layer(rig.state, shown, item_contents::Source{dynamic});
    rig.put_on_air(shown);

    set_node_ref(rig.state, dynamic, "source", rig.red_picture);
    ASSERT_TRUE(rig.shows_soon(red));
    // A target whose picture never comes: the red pick stays on the program.
    set_node_ref(rig.state, dynamic, "source", unread);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(rig.frame_at(++rig.now_ms), red);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A target that can be shown is switched to.
    set_node_ref(rig.state, dynamic, "source", rig.blue_picture);
    EXPECT_TRUE(rig.shows_soon(blue));
}

// Puts a filter of the kind on the source, enabled, and gives its id.
Uuid add_filter_of(ModelState& state, const Uuid& source, std::string type_id) {
    const Uuid filter = add_filter(state, source, "Filter");
    edit_source(state, source, [&](Source& s) { s.filters.back().type_id = std::move(type_id); });
    return filter;
}

TEST(ProgramSteps, APictureBehindABackgroundRemovalWithoutItsModelIsHiddenNotShown) {
    Rig rig;
    ASSERT_TRUE(rig.shows_soon(red));
    add_filter_of(rig.state, rig.red_picture, "tandra.filter.bg_removal");
    const Pixel hidden = rig.frame_at(++rig.now_ms);
    EXPECT_EQ(hidden[3], 0) << "the unhidden picture went on air";
    edit_source(rig.state, rig.red_picture, [](Source& s) { s.filters.clear(); });
    EXPECT_EQ(rig.frame_at(++rig.now_ms), red);
}

// A program frame step of the renderer's own phases, driven by the test.
struct PhasesRig {
    render::GpuRenderer renderer;
    clock::ProgramPhases phases{renderer,
                                {render::lay_out_with_pictures, render::filter_pass_at, {}}};
    render::FrameRoad road{renderer.device, *renderer.health, renderer.pipelines, renderer.number};
    render::FramePassState frame_state;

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
    PhasesRig() : renderer(made()) {}

    // The top-left pixel of a program frame (blue, green, red, alpha), drawn at `at_ms` when
    // given.
    Pixel tick(const ModelState& model, const Uuid& scene, std::optional<int64_t> at_ms = {}) {
        if (at_ms) {
            frame_state.wall_ms = [at = *at_ms] { return at; };
        }
        render::FrameOutputRequest request;
        request.has_target_size = true;
        request.target_width = 64;
        request.target_height = 36;
        const render::CanvasDraw draw{main_canvas_id(model), scene, 64, 36, true};
        auto outputs = render::render_and_deliver(road, frame_state, phases, model, draw, request);
        EXPECT_TRUE(outputs.has_value()) << (outputs ? "" : outputs.error().text);
        if (!outputs || !outputs->preview || outputs->preview->size() < 4) {
            return {};
        }
        const auto& rgba = *outputs->preview;
        return {rgba[2], rgba[1], rgba[0], rgba[3]};
    }

    bool holds_still(const std::string& path) {
        const auto& stills = renderer.pictures->phase().stores.stills;
        const auto found = stills.find(path);
        return found != stills.end() && found->second != nullptr;
    }
};

TEST(ProgramSteps, ALumaWipesOwnPictureDecidesWhereTheNextSceneComesInFirst) {
    std::vector<Pixel> midway;
    for (const uint8_t shade : {uint8_t{3}, uint8_t{2}}) {  // a white picture, then a dark blue one
        Rig pictures;  // its collection, with pictures for the red and the blue scene
        pictures.renderer.reset();
        PhasesRig rig;
        const std::string wipe = (pictures.dir / "wipe.gif").string();
        ASSERT_TRUE(render::testing::write_gif(
            wipe, 2, 2, {{0, 0, 2, 2, std::vector<GifPixelType>(4, shade), 10}}));
        transition_kinds::LumaWipe luma;
        luma.pattern = wipe_patterns::Image{wipe};
        pictures.state.transition = transition_of(luma, 1000);
        const std::string red_file = (pictures.dir / "red.gif").string();
        const std::string blue_file = (pictures.dir / "blue.gif").string();
        // The pictures and the wipe's own are read before the switch.
        int64_t now = start_ms;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (
            !(rig.holds_still(wipe) && rig.holds_still(red_file) && rig.holds_still(blue_file)) &&
            std::chrono::steady_clock::now() < deadline) {
            rig.tick(pictures.state, pictures.red_scene, ++now);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(rig.holds_still(wipe));
        EXPECT_EQ(rig.tick(pictures.state, pictures.red_scene, ++now), red);
        pictures.put_on_air(pictures.blue_scene);
        rig.tick(pictures.state, pictures.blue_scene, ++now);  // the wipe starts
        midway.push_back(rig.tick(pictures.state, pictures.blue_scene, now + 500));
        EXPECT_TRUE(midway.back() == red || midway.back() == blue)
            << int(midway.back()[0]) << "," << int(midway.back()[2]);
        EXPECT_EQ(rig.tick(pictures.state, pictures.blue_scene, now + 1000), blue);
    }
    EXPECT_NE(midway[0], midway[1]) << "the same wipe whatever its picture";
}

TEST(ProgramSteps, AFreezeFramesHeldPictureGoesWithItsFilterAfterTheFrame) {
    Rig pictures;  // its collection, with a picture file for the red scene
    pictures.renderer.reset();
    PhasesRig rig;
    ModelState& state = pictures.state;
    const Uuid freeze = add_filter_of(state, pictures.red_picture, "tandra.filter.freeze");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!rig.phases.layer_filter_caches().freeze.contains(freeze) &&
           std::chrono::steady_clock::now() < deadline) {
        rig.tick(state, pictures.red_scene);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(rig.phases.layer_filter_caches().freeze.contains(freeze));
    edit_source(state, pictures.red_picture, [](Source& s) { s.filters.clear(); });
    rig.tick(state, pictures.red_scene);
    EXPECT_FALSE(rig.phases.layer_filter_caches().freeze.contains(freeze));
}

TEST(ProgramSteps, EveryLiveSourceInUseHasItsLiveRecordAndOneThatLeavesTheScenesLosesIt) {
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto made = render::make_renderer(quiet);
    ASSERT_TRUE(made.has_value()) << made.error().text;
    render::GpuRenderer& renderer = *made;
    clock::ProgramPhases phases(renderer,
                                {render::lay_out_with_pictures, render::filter_pass_at, {}});
    render::FrameRoad road(renderer.device, *renderer.health, renderer.pipelines, renderer.number);
    render::FramePassState frame_state;

    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid unused = add_source(state, "Unused camera", "tandra.camera");
    const Uuid colour = add_source(state, "Colour", "tandra.color");
    const Uuid layer = add_layer(state, scene, item_contents::Source{camera});
    add_layer(state, scene, item_contents::Source{colour});
    const auto tick = [&](const ModelState& model) {
        render::FrameOutputRequest request;
        const render::CanvasDraw draw{main_canvas_id(model), scene, 64, 36, true};
        auto outputs = render::render_and_deliver(road, frame_state, phases, model, draw, request);
        EXPECT_TRUE(outputs.has_value()) << (outputs ? "" : outputs.error().text);
        // The live records after the frame, each with whether it holds a picture.
        std::map<Uuid, bool> records;
        for (const auto& [id, record] : renderer.pictures->phase().stores.live) {
            records.emplace(id, record.picture.has_value());
        }
        return records;
    };

    const std::map<Uuid, bool> shown = tick(state);
    EXPECT_TRUE(shown.contains(camera));
    EXPECT_FALSE(shown.contains(unused)) << "no scene uses it";
    EXPECT_FALSE(shown.contains(colour)) << "not a live kind";
    EXPECT_FALSE(shown.at(camera)) << "nothing delivered yet";

    edit_scene(state, scene, [&](Scene& s) {
        std::erase_if(s.layouts.begin()->second.items,
                      [&](const Item& item) { return item.id == layer; });
    });
    EXPECT_FALSE(tick(state).contains(camera));
}

}  // namespace
}  // namespace tandra
