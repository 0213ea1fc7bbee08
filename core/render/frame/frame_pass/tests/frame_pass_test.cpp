#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/state/model_queries.h"
#include "render/card/shaders/bindings.h"
#include "render/frame/frame_pass/frame_pass.h"
#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/tests/frame_testing.h"
#include "render/passes/filter_params/filter_tables.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

struct Advance {
    Uuid canvas;
    Uuid scene;
    int64_t time_ms;
    friend bool operator==(const Advance&, const Advance&) = default;
};

// Records what the pass asked of the phases; lays the canvas out as `layout` says.
struct RecordingPhases : FramePhases {
    std::vector<Advance> advances;
    std::vector<std::string> calls;
    std::optional<CanvasLayout> layout = CanvasLayout{};
    std::vector<int64_t> layout_times;
    std::vector<uint64_t> layout_revisions;    // of the snapshot each layout read
    std::optional<Uuid> pick;                  // what the dynamic source 1 is picked to show
    std::vector<Uuid> visible;                 // the sources every scene shows
    bool decoded = true;                       // whether image sources' pictures are there
    const FrameTiming* timing_seen = nullptr;  // what the images phase was shown of the timing

    void advance_canvas_program(const ModelState&, ProgramChanges&, CanvasTransitions&,
                                const Uuid& canvas, const Uuid& scene, int64_t time_ms) override {
        advances.push_back({canvas, scene, time_ms});
    }
    void run_stinger_players(const ModelState&, CanvasTransitions&, int64_t) override {
        calls.push_back("stingers");
    }
    void prepare_pictures(const ModelState&, const PicturesFrame&) override {
        calls.push_back("images");
        timing_seen = timing();
    }
    bool picture_decoded(const ModelState&, const Source&) override { return decoded; }
    std::vector<uint32_t> text_heights;  // the reference heights texts were asked at
    std::string text_box_text(const ModelState& snapshot, const Source& source,
                              uint32_t height) override {
        text_heights.push_back(height);
        return FramePhases::text_box_text(snapshot, source, height);
    }
    std::vector<Uuid> visible_sources(const ModelState&, const Uuid&, const Uuid&,
                                      int64_t) override {
        return visible;
    }
    void filters(const ModelState&) override { calls.push_back("filters"); }
    void recompute_dynamic_picks(const ModelState&, DynamicPicks& picks) override {
        picks.picks[Uuid{{1}}] = pick;
    }
    // A picked snapshot is told apart by its revision: 1000 plus the pick's first byte.
    std::optional<ModelState> apply_dynamic_picks(const ModelState& snapshot,
                                                  const DynamicPicks& picks) override {
        const auto found = picks.picks.find(Uuid{{1}});
        if (found == picks.picks.end() || !found->second) {
            return std::nullopt;
        }
        ModelState picked = snapshot;
        picked.rev = 1000 + found->second->bytes[0];
        return picked;
    }
    std::optional<CanvasLayout> lay_out_canvas(const ModelState& snapshot, const Uuid&, const Uuid&,
                                               int64_t time_ms) override {
        layout_times.push_back(time_ms);
        layout_revisions.push_back(snapshot.rev);
        return layout;
    }
};

struct PassFixture : RoadFixture {
    ModelState snapshot = new_collection(16, 8, 30, "Scene");
    Uuid canvas = main_canvas(snapshot)->id;
    Uuid scene = snapshot.scenes.begin()->first;
    FramePassState state;
    RecordingPhases phases;

    PassFixture() {
        state.wall_ms = [] { return int64_t{1'000'000}; };
    }

    RenderResult<RenderedFrame> run(FrameRequest request) {
        if (request.width == 0) {
            request.width = 16;
            request.height = 8;
        }
        if (request.scene.is_nil()) {
            request.scene = scene;
        }
        return render_with_frame_time(road, state, phases, snapshot, request);
    }
};

FrameRequest ask(bool tick, std::vector<Uuid> on_air = {},
                 std::optional<int64_t> frame_time_ms = std::nullopt) {
    FrameRequest request;
    request.tick = tick;
    request.on_air = std::move(on_air);
    request.frame_time_ms = frame_time_ms;
    return request;
}

TEST(FramePass, TheRenderKindComesFromTheOnAirListAndTheScreenshot) {
    const Uuid a{{1}}, b{{2}};
    struct Case {
        std::vector<Uuid> on_air;
        bool screenshot;
        RenderKind kind;
    };
    const Case cases[] = {
        {{}, false, RenderKind::Program}, {{}, true, RenderKind::Program},
        {{a}, false, RenderKind::OnAir},  {{b}, false, RenderKind::OffAir},
        {{b}, true, RenderKind::OnAir},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render_kind(c.on_air, a, c.screenshot), c.kind);
    }
}

TEST(FramePass, ATickTimesEveryPhaseAndAReRenderOnlyLayoutAndDraw) {
    PassFixture f;
    ASSERT_TRUE(f.run(ask(true, {f.scene})));
    for (std::string_view label : {"images", "text and color effects input", "live sources",
                                   "ambient", "filters", "layout", "draw"}) {
        EXPECT_TRUE(f.state.phase_times.contains(label)) << label;
    }
    EXPECT_EQ(f.state.phase_times.size(), 7u);
    EXPECT_EQ(f.phases.calls, (std::vector<std::string>{"images", "filters"}));  // no stingers

    PassFixture again;
    ASSERT_TRUE(again.run(ask(false)));
    EXPECT_EQ(again.state.phase_times.size(), 2u);
    EXPECT_TRUE(again.state.phase_times.contains("layout"));
    EXPECT_TRUE(again.state.phase_times.contains("draw"));
    auto report = again.state.phase_times.take_report();
    EXPECT_EQ(report.size(), 2u);
    EXPECT_EQ(again.state.phase_times.size(), 0u);
}

TEST(FramePass, OnlyProgramRendersAdvanceTheCanvasProgramState) {
    PassFixture f;
    const Uuid other_canvas{{9}}, other_scene{{8}};
    f.state.second_output = std::make_pair(other_canvas, other_scene);
    ASSERT_TRUE(f.run(ask(true, {}, 5000)));
    EXPECT_EQ(f.phases.advances,
              (std::vector<Advance>{{f.canvas, f.scene, 5000}, {other_canvas, other_scene, 5000}}));
    EXPECT_EQ(f.phases.calls.front(), "stingers");
    EXPECT_EQ(f.state.frame_time_ms, 5000);
    EXPECT_EQ(f.state.tick_count, 1u);
    EXPECT_EQ(f.state.program_canvas_format, (CanvasFormat{30, 16, 8}));

    // A re-render: once, for the drawn canvas, at the last tick's time; its own time is only
    // the draw's.
    f.phases.advances.clear();
    ASSERT_TRUE(f.run(ask(false, {}, 7000)));
    ASSERT_TRUE(f.run(ask(false)));
    EXPECT_EQ(f.phases.advances,
              (std::vector<Advance>{{f.canvas, f.scene, 7000}, {f.canvas, f.scene, 5000}}));
    EXPECT_EQ(f.phases.layout_times, (std::vector<int64_t>{5000, 7000, 5000}));
    EXPECT_EQ(f.state.frame_time_ms, 5000);
    EXPECT_EQ(f.state.tick_count, 1u);

    // On air: nothing advances, on a tick or not.
    f.phases.advances.clear();
    ASSERT_TRUE(f.run(ask(true, {f.scene})));
    ASSERT_TRUE(f.run(ask(false, {f.scene})));
    EXPECT_TRUE(f.phases.advances.empty());

    // The second output naming the drawn canvas is not advanced twice.
    f.state.second_output = std::make_pair(f.canvas, other_scene);
    ASSERT_TRUE(f.run(ask(true)));
    EXPECT_EQ(f.phases.advances.size(), 1u);
}

TEST(FramePass, TicksRepickDynamicSourcesAndEveryFrameDrawsThePickedSnapshot) {
    PassFixture f;
    f.snapshot.rev = 5;
    ASSERT_TRUE(f.run(ask(true)));  // nothing picked: the snapshot as given
    f.phases.pick = Uuid{{7}};
    ASSERT_TRUE(f.run(ask(false)));  // a re-render keeps the last tick's picks
    ASSERT_TRUE(f.run(ask(true)));
    f.phases.pick = Uuid{{8}};
    ASSERT_TRUE(f.run(ask(false)));
    EXPECT_EQ(f.phases.layout_revisions, (std::vector<uint64_t>{5, 5, 1007, 1007}));
    EXPECT_EQ(f.state.dynamic_picks.picks.at(Uuid{{1}}), Uuid{{7}});
}

TEST(FramePass, ALostDeviceOrAMissingCanvasEndsTheFrameBeforeTheDraw) {
    PassFixture f;
    f.snapshot.canvases = {};
    auto missing = f.run(ask(true));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              (RenderError{RenderError::Kind::NoMainCanvas, "the collection has no Main canvas"}));
    EXPECT_EQ(f.state.frames, 1u);  // counted before the canvas was looked for
    EXPECT_FALSE(f.state.phase_times.contains("layout"));

    PassFixture g;
    g.phases.layout.reset();
    auto unlaid = g.run(ask(false));
    ASSERT_FALSE(unlaid);
    EXPECT_EQ(unlaid.error().kind, RenderError::Kind::NoMainCanvas);
    EXPECT_FALSE(g.state.phase_times.contains("layout"));

    PassFixture h;
    h.health.note_device_lost({gpu::LossReason::Unknown, "reset"});
    auto lost = h.run(ask(true));
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.error().kind, RenderError::Kind::DeviceLost);
    EXPECT_EQ(h.state.tick_count, 0u);
    EXPECT_EQ(h.state.frames, 0u);
    EXPECT_TRUE(h.state.snapshot_time_ms);  // the tick still took its instant
}

TEST(FramePass, TicksTrackShownSourcesAndStartTheirRevealsAndEffects) {
    PassFixture f;
    const Uuid text{{1}}, picture{{2}}, develop{{3}};
    Source title;
    title.id = text;
    title.name = *parse_name("Title");
    title.type_id = "tandra.text";
    title.props.values.insert_or_assign("text", Value(PropertyText{"Hello"}));
    title.props.values.insert_or_assign("reveal", Value(PropertyEnum{"typewriter"}));
    title.props.values.insert_or_assign("reveal_on", Value(PropertyEnum{"show"}));
    f.snapshot.sources.insert_or_assign(text, std::make_shared<const Source>(title));
    Source image;
    image.id = picture;
    image.name = *parse_name("Picture");
    image.type_id = "tandra.image";
    Filter developing;
    developing.id = develop;
    developing.type_id = "tandra.filter.develop";
    image.filters = {developing};
    f.snapshot.sources.insert_or_assign(picture, std::make_shared<const Source>(image));
    std::vector<std::string> hooks;
    f.state.random_pick = {[&](const Uuid&, int64_t at) { hooks.push_back(std::to_string(at)); },
                           [&](const Uuid&) { hooks.push_back("hidden"); }};

    // An on-air render sees the sources come into view, but not on the program.
    f.phases.visible = {picture};
    ASSERT_TRUE(f.run(ask(true, {f.scene}, 4000)));
    EXPECT_EQ(f.state.timing.shown.shown_at.at(picture), 4000);
    EXPECT_FALSE(f.state.timing.shown.shown_on_program_at.contains(picture));
    EXPECT_TRUE(hooks.empty());
    EXPECT_FALSE(f.state.timing.tables.develop.contains(develop));  // waits for the program

    Canvas main = *main_canvas(f.snapshot);
    main.reference_height_px = 720;
    f.snapshot.canvases.insert_or_assign(main.id, std::make_shared<const Canvas>(main));
    // The main program tick: both come on air; the text's reveal starts, the develop runs from
    // then for its default 3 s; the phases read the same timing.
    f.phases.visible = {picture, text};
    ASSERT_TRUE(f.run(ask(true, {}, 5000)));
    EXPECT_EQ(f.state.timing.shown.shown_on_program_at.at(text), 5000);
    // The main program is a render of its own: its first tick shows everything anew.
    EXPECT_EQ(f.state.timing.shown.shown_at.at(picture), 5000);
    EXPECT_EQ(hooks, (std::vector<std::string>{"5000", "5000"}));
    EXPECT_TRUE(f.state.timing.text_reveals.at(text).animating);
    EXPECT_EQ(f.state.timing.text_reveals.at(text).start_ms, 5000);
    EXPECT_EQ(f.state.timing.tables.develop.at(develop), (DevelopTiming{5000, 3000}));
    EXPECT_EQ(f.phases.timing_seen, &f.state.timing);
    EXPECT_EQ(f.phases.text_heights, std::vector<uint32_t>{720});  // the main canvas's
    EXPECT_EQ(develop_run_of(develop), (DevelopRun{5000, 3000}));  // installed for the filters

    // While its picture is not decoded, the develop's start follows the frame time.
    f.phases.decoded = false;
    ASSERT_TRUE(f.run(ask(true, {}, 5100)));
    EXPECT_EQ(develop_run_of(develop), (DevelopRun{5100, 3000}));
    f.phases.decoded = true;

    // Five characters at 24 a second take 209 ms: done on the next tick after that; a
    // re-render moves nothing.
    ASSERT_TRUE(f.run(ask(false, {}, 9000)));
    EXPECT_TRUE(f.state.timing.text_reveals.at(text).animating);
    EXPECT_EQ(render_clock(), 5100);  // the last tick's time, for animated settings
    ASSERT_TRUE(f.run(ask(true, {}, 5209)));
    EXPECT_FALSE(f.state.timing.text_reveals.at(text).animating);
    EXPECT_EQ(develop_run_of(develop), (DevelopRun{5100, 3000}));  // decoded: it stays

    // A tube border that strikes when lit keeps the instant it lit on the main program.
    Scene with_tube = *f.snapshot.scenes.find(f.scene)->get();
    Item layer;
    layer.id = Uuid{{40}};
    layer.content = item_contents::Source{picture};
    layer.look = tandra::Look{};
    layer.look->border = Border{};
    layer.look->border->style = BorderStyle::tube;
    layer.look->border->flicker_on = true;
    with_tube.layouts[f.canvas].items.push_back(layer);
    f.snapshot.scenes.insert_or_assign(f.scene, std::make_shared<const Scene>(with_tube));
    ASSERT_TRUE(f.run(ask(true, {}, 5500)));
    ASSERT_TRUE(f.run(ask(true, {f.scene}, 5600)));  // not the main program: left alone
    ASSERT_TRUE(f.run(ask(true, {}, 5700)));
    EXPECT_EQ(f.state.timing.layer_flash_starts.at(layer.id), 5500);

    // Leaving the program tells the random pick once.
    f.phases.visible = {};
    ASSERT_TRUE(f.run(ask(true, {}, 6000)));
    EXPECT_EQ(hooks.back(), "hidden");
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "hidden"), 2);
}

int to_srgb_byte(double linear) {
    const double s =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

TEST(FramePass, AThreeLayerFrameIsDrawnAndReadBackAsTheBlendSays) {
    PassFixture f;
    GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
    GpuPicture blue = f.flat(2, 2, {0, 0, 255, 255});
    auto red_group = *create_texture_group(f.road.device, f.road.pipelines.tex.get(),
                                           red->view.get(), f.road.pipelines.linear.get());
    auto blue_group = *create_texture_group(f.road.device, f.road.pipelines.tex.get(),
                                            blue->view.get(), f.road.pipelines.linear.get());
    auto layer = [](double x0, double y0, double x1, double y1, float opacity) {
        PlacedLayer l;
        l.corners = {LayoutPoint{x0, y0}, LayoutPoint{x1, y0}, LayoutPoint{x1, y1},
                     LayoutPoint{x0, y1}};
        l.tint[3] = opacity;
        return l;
    };
    CanvasLayout layout;
    layout.scene.width = 16;
    layout.scene.height = 8;
    // Red everywhere, blue at half over the right half, blue at full over the top left quarter.
    layout.scene.layers = {layer(0, 0, 2, 1, 1), layer(1, 0, 2, 1, 0.5f), layer(0, 0, 0.5, 0.5, 1)};
    layout.entries = {{0, 0, {}}, {1, 0, {}}, {2, 0, {}}};
    layout.pictures = {{red_group.get(), 2}, {blue_group.get(), 2}, {blue_group.get(), 2}};
    f.phases.layout = layout;

    auto frame = f.run(ask(true));
    ASSERT_TRUE(frame) << frame.error().text;
    EXPECT_EQ(frame->result.layers, 3u);
    FrameOutputRequest request;
    request.rgba = true;
    auto outputs = deliver_frame_and_wait(f.road, std::move(frame->encoder), frame->picture,
                                          frame->result, 16, 8, request, FrameClock::now());
    ASSERT_TRUE(outputs) << outputs.error().text;
    const std::vector<uint8_t>& px = *outputs->rgba;
    auto at = [&](uint32_t x, uint32_t y) { return &px[(size_t{y} * 16 + x) * 4]; };
    struct Probe {
        uint32_t x, y;
        double blue;
    };
    for (const Probe& p :
         {Probe{1, 1, 1.0}, Probe{5, 6, 0.0}, Probe{12, 2, 0.5}, Probe{15, 7, 0.5}}) {
        EXPECT_NEAR(at(p.x, p.y)[0], to_srgb_byte(1 - p.blue), 2) << p.x << "," << p.y;
        EXPECT_EQ(at(p.x, p.y)[1], 0);
        EXPECT_NEAR(at(p.x, p.y)[2], to_srgb_byte(p.blue), 2) << p.x << "," << p.y;
        EXPECT_EQ(at(p.x, p.y)[3], 255);
    }
}

}  // namespace
}  // namespace tandra::render
