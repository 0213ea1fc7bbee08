#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/state/model_queries.h"
#include "render/card/shaders/bindings.h"
#include "render/frame/frame_pass/frame_pass.h"
#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

const Uuid item_x{{0, 1}}, item_y{{0, 2}}, item_z{{0, 3}}, item_w{{0, 4}};
const Uuid canvas_2{{0, 0, 2}}, canvas_3{{0, 0, 3}};
const Uuid red_scene{{0, 0, 0, 7}};

int to_srgb_byte(double linear) {
    const double s =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

struct FailingLight : SceneServices {
    RenderResult<std::optional<GpuPicture>> draw_lit_scene(WGPUCommandEncoder, const SceneGroup&,
                                                           size_t, PixelSize, double,
                                                           DrawContext&) override {
        return render_failure(RenderError::Kind::Device, "the light failed");
    }
};

// Lays the canvas out as one flat layer of the drawn scene's colour, with item X's span over it;
// keeps the layer state the layout was handed.
struct StatePhases : FramePhases {
    std::vector<std::vector<LayerStateKey>> handed;
    std::unordered_map<Uuid, WGPUBindGroup, UuidHash> colours;
    bool lit = false;
    FailingLight failing;

    SceneGroups flat_scene(const Uuid& scene) const {
        SceneGroups groups;
        PlacedLayer layer;
        layer.corners = {LayoutPoint{0, 0}, LayoutPoint{2, 0}, LayoutPoint{2, 1},
                         LayoutPoint{0, 1}};
        groups.top.scene = scene;
        groups.top.layout.layers = {layer};
        groups.top.pictures = {{colours.at(scene), 2}};
        groups.top.item_spans.push_back({item_x, 0, 1, {scene, 0}, ""});
        if (lit) {
            groups.top.filters = {{"tandra.filter.ambient", true}};
        }
        return groups;
    }

    std::optional<CanvasLayout> lay_out_canvas_with_state(const ModelState&, const Uuid&,
                                                          const Uuid&, int64_t,
                                                          const CanvasLayerState& state) override {
        std::vector<LayerStateKey> keys;
        for (const auto& entry : state) {
            keys.push_back(entry.first);
        }
        std::sort(keys.begin(), keys.end(), [](const auto& l, const auto& r) {
            return std::tie(l.canvas, l.item) < std::tie(r.canvas, r.item);
        });
        handed.push_back(keys);
        CanvasLayout layout;
        for (const auto& [scene, group] : colours) {
            layout.scenes[scene] = flat_scene(scene);
        }
        return layout;
    }
    SceneServices* scene_services() override { return lit ? &failing : nullptr; }

    std::vector<const GpuTexture*> sampled_with;  // the frame's own picture, or none
    void sample_ambient_scenes_drawn(const ModelState&, const DrawContext&,
                                     const GpuPicture* frame, const Uuid&,
                                     WGPUCommandEncoder) override {
        sampled_with.push_back(frame ? frame->get() : nullptr);
    }
};

struct StateFixture : RoadFixture {
    ModelState snapshot = new_collection(16, 8, 30, "Scene");
    Uuid canvas = main_canvas(snapshot)->id;
    Uuid scene = snapshot.scenes.begin()->first;
    FramePassState state;
    StatePhases phases;
    std::vector<GpuPicture> pictures;
    std::vector<gpu::Owned<WGPUBindGroup>> groups;

    StateFixture() {
        state.wall_ms = [] { return int64_t{1'000'000}; };
        auto red = *snapshot.scenes.begin()->second;
        red.id = red_scene;
        snapshot.scenes.insert_or_assign(red_scene, std::make_shared<const decltype(red)>(red));
        colour(scene, {0, 0, 255, 255});
        colour(red_scene, {255, 0, 0, 255});
    }

    void colour(const Uuid& id, std::array<uint8_t, 4> rgba) {
        pictures.push_back(flat(2, 2, rgba));
        groups.push_back(std::move(*create_texture_group(road.device, road.pipelines.tex.get(),
                                                         pictures.back()->view.get(),
                                                         road.pipelines.linear.get())));
        phases.colours[id] = groups.back().get();
    }

    RenderResult<RenderedFrame> run(bool tick, std::vector<Uuid> on_air = {},
                                    std::optional<Uuid> named_canvas = std::nullopt) {
        FrameRequest request;
        request.tick = tick;
        request.on_air = std::move(on_air);
        request.canvas = named_canvas;
        request.scene = scene;
        request.width = 16;
        request.height = 8;
        return render_with_frame_time(road, state, phases, snapshot, request);
    }

    std::array<uint8_t, 4> middle(RenderedFrame frame) {
        FrameOutputRequest request;
        request.rgba = true;
        auto outputs = deliver_frame_and_wait(road, std::move(frame.encoder), frame.picture,
                                              frame.result, 16, 8, request, FrameClock::now());
        EXPECT_TRUE(outputs) << outputs.error().text;
        const uint8_t* px = &(*outputs->rgba)[(4 * 16 + 8) * 4];
        return {px[0], px[1], px[2], px[3]};
    }
};

std::vector<LayerStateKey> sorted_keys(const CanvasLayerState& state) {
    std::vector<LayerStateKey> keys;
    for (const auto& entry : state) {
        keys.push_back(entry.first);
    }
    std::sort(keys.begin(), keys.end(), [](const auto& l, const auto& r) {
        return std::tie(l.canvas, l.item) < std::tie(r.canvas, r.item);
    });
    return keys;
}

TEST(FrameLayerState, ProgramRendersPruneItAndOnAirAndOffAirRendersLeaveItAlone) {
    enum Render { MainTick, ReRender, NamedCanvas, OnAir, OffAir };
    struct Case {
        const char* what;
        Render render;
        bool handed_main;                         // the layout got the drawn canvas's records
        std::vector<std::pair<Uuid, Uuid>> kept;  // (canvas, item); canvas nil: the main one
    };
    const Uuid main{};
    const Case cases[] = {
        {"main tick", MainTick, true, {{main, item_x}, {canvas_3, item_w}}},
        {"re-render", ReRender, true, {{main, item_x}, {canvas_2, item_z}, {canvas_3, item_w}}},
        {"named canvas",
         NamedCanvas,
         true,
         {{main, item_x}, {canvas_2, item_z}, {canvas_3, item_w}}},
        // On air only items with records show their pictures; none is made.
        {"on air", OnAir, true, {{main, item_y}, {canvas_2, item_z}, {canvas_3, item_w}}},
        {"off air", OffAir, false, {{main, item_y}, {canvas_2, item_z}, {canvas_3, item_w}}},
    };
    for (const Case& c : cases) {
        StateFixture f;
        f.state.second_output = std::make_pair(canvas_3, f.scene);
        f.state.layer_state[{f.canvas, item_y}];
        f.state.layer_state[{canvas_2, item_z}];
        f.state.layer_state[{canvas_3, item_w}];
        const Uuid other{{0, 0, 0, 9}};
        auto frame = c.render == MainTick      ? f.run(true)
                     : c.render == ReRender    ? f.run(false)
                     : c.render == NamedCanvas ? f.run(true, {}, f.canvas)
                     : c.render == OnAir       ? f.run(true, {f.scene})
                                               : f.run(true, {other});
        ASSERT_TRUE(frame) << c.what << ": " << frame.error().text;
        std::vector<LayerStateKey> kept;
        for (const auto& [canvas, item] : c.kept) {
            kept.push_back({canvas.is_nil() ? f.canvas : canvas, item});
        }
        std::sort(kept.begin(), kept.end(), [](const auto& l, const auto& r) {
            return std::tie(l.canvas, l.item) < std::tie(r.canvas, r.item);
        });
        EXPECT_EQ(sorted_keys(f.state.layer_state), kept) << c.what;
        ASSERT_EQ(f.phases.handed.size(), 1u) << c.what;
        const std::vector<LayerStateKey> main_records{{f.canvas, item_y}};
        EXPECT_EQ(f.phases.handed[0], c.handed_main ? main_records : std::vector<LayerStateKey>{})
            << c.what;
    }
}

TEST(FrameLayerState,
     AfterTheCachesWereLetGoTheRecordsOfTheLastFrameGoAndTheRestLoseTheirPictures) {
    StateFixture f;
    f.state.layer_state[{canvas_2, item_z}].layers = {ItemLayerPicture{"z", nullptr, nullptr}};
    ASSERT_TRUE(f.run(false, {f.scene}));  // no release: nothing changes
    EXPECT_TRUE(f.state.layer_state.at({canvas_2, item_z}).layers[0]);

    ASSERT_TRUE(f.run(true, {}, f.canvas));  // makes item X's record
    EXPECT_EQ(sorted_keys(f.state.layer_state),
              (std::vector<LayerStateKey>{{canvas_2, item_z}, {f.canvas, item_x}}));
    f.road.gate.cache_releases += 1;       // the read-back of that frame let the caches go
    ASSERT_TRUE(f.run(false, {f.scene}));  // an on-air draw makes no records of its own
    EXPECT_EQ(sorted_keys(f.state.layer_state), (std::vector<LayerStateKey>{{canvas_2, item_z}}));
    EXPECT_FALSE(f.state.layer_state.at({canvas_2, item_z}).layers[0]);
}

TEST(FrameLayerState, AFailedDrawReturnsItsErrorAndLeavesTheStateAsItWas) {
    StateFixture f;
    f.phases.lit = true;
    f.state.layer_state[{f.canvas, item_y}];
    auto frame = f.run(true);
    ASSERT_FALSE(frame);
    EXPECT_EQ(frame.error(), (RenderError{RenderError::Kind::Device, "the light failed"}));
    EXPECT_EQ(sorted_keys(f.state.layer_state), (std::vector<LayerStateKey>{{f.canvas, item_y}}));
    EXPECT_TRUE(f.state.phase_times.contains("layout"));
    EXPECT_FALSE(f.state.phase_times.contains("draw"));
}

TEST(FrameLayerState, AProgramRenderDrawsThroughTheCanvasTransitionAndOnAirIgnoresIt) {
    StateFixture f;
    RunningTransition fade;
    fade.kind.name = "fade";
    fade.from = red_scene;
    fade.to = f.scene;
    fade.length_ms = 400;
    fade.start_ms = 999'800;  // half-way at the fixture's wall clock
    f.state.transitions[f.canvas] = fade;
    struct Case {
        const char* what;
        std::vector<Uuid> on_air;
        double r, b;
    };
    const Case cases[] = {
        {"program: half-way fade", {}, 0.5, 0.5},
        {"on air: the scene itself", {f.scene}, 0, 1},
    };
    ASSERT_NE(f.snapshot.scenes.find(red_scene), nullptr);
    for (const Case& c : cases) {
        auto frame = f.run(true, c.on_air);
        ASSERT_TRUE(frame) << c.what << ": " << frame.error().text;
        const std::array<uint8_t, 4> px = f.middle(std::move(*frame));
        EXPECT_NEAR(px[0], to_srgb_byte(c.r), 2) << c.what;
        EXPECT_EQ(px[1], 0) << c.what;
        EXPECT_NEAR(px[2], to_srgb_byte(c.b), 2) << c.what;
    }

    // A re-render at another instant still shows the transition where the last tick left it.
    FrameRequest request;
    request.scene = f.scene;
    request.width = 16;
    request.height = 8;
    request.frame_time_ms = 999'900;
    auto again = render_with_frame_time(f.road, f.state, f.phases, f.snapshot, request);
    ASSERT_TRUE(again) << again.error().text;
    const std::array<uint8_t, 4> px = f.middle(std::move(*again));
    EXPECT_NEAR(px[0], to_srgb_byte(0.5), 2);
    EXPECT_NEAR(px[2], to_srgb_byte(0.5), 2);
}

TEST(FrameLayerState, AmbientSamplingReusesTheFrameOnlyWhenTheSceneWasDrawnDirectly) {
    StateFixture f;
    auto direct = f.run(true);
    ASSERT_TRUE(direct) << direct.error().text;
    RunningTransition cut;
    cut.kind.name = "cut";
    cut.from = red_scene;
    cut.to = f.scene;
    f.state.transitions[f.canvas] = cut;
    auto through = f.run(true);
    ASSERT_TRUE(through) << through.error().text;
    ASSERT_TRUE(f.run(false));  // a re-render samples nothing
    EXPECT_EQ(f.phases.sampled_with,
              (std::vector<const GpuTexture*>{direct->picture.get(), nullptr}));
}

// Each scene of the collection drawn adds its time under its name; a scene the layout made up
// (not in the collection) adds none.
TEST(FrameLayerState, DrawnScenesOfTheCollectionAddTheirTimesByName) {
    StateFixture f;
    const Uuid made_up{{0, 0, 0, 0, 1}};
    f.colour(made_up, {0, 255, 0, 255});
    ASSERT_TRUE(f.run(true));
    ASSERT_TRUE(f.run(false));
    EXPECT_EQ(f.state.scene_draw_times.size(), 1u);
    EXPECT_TRUE(f.state.scene_draw_times.contains("draw: Scene"));
    const Uuid scene = f.scene;
    f.scene = made_up;
    ASSERT_TRUE(f.run(false));
    EXPECT_EQ(f.state.scene_draw_times.size(), 1u);
    f.scene = scene;
}

}  // namespace
}  // namespace tandra::render
