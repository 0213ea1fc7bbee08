#include "output/projectors/projector_registry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "output/projectors/pixel_bytes.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

TEST(PixelBytes, ProductsThatWrapOrPassTheCapAreNoLength) {
    EXPECT_EQ(pixel_bytes(1920, 1080, 16), uint64_t{1920} * 1080 * 16 * 4);
    EXPECT_EQ(pixel_bytes(0, 1080), 0u);
    // 2^32 x 2^30 x 4 wraps a 64-bit product to 0.
    EXPECT_EQ(pixel_bytes(uint64_t{1} << 32, uint64_t{1} << 30), std::nullopt);
    EXPECT_EQ(
        pixel_bytes(std::numeric_limits<uint32_t>::max(), std::numeric_limits<uint32_t>::max()),
        std::nullopt);
    EXPECT_EQ(pixel_bytes(16384, 16384), largest_pixel_buffer);
    EXPECT_EQ(pixel_bytes(16384, 16385), std::nullopt);
}

TEST(SourceKindIsLive, LiveTypesAndWellFormedPluginTypes) {
    for (std::string_view type :
         {"tandra.camera", "tandra.browser", "plugin.v/n", "plugin.v/n/m"}) {
        EXPECT_TRUE(source_kind_is_live(type)) << type;
    }
    for (std::string_view type : {"tandra.image", "plugin./n", "plugin.v/", "plugin.v", ""}) {
        EXPECT_FALSE(source_kind_is_live(type)) << type;
    }
}

TEST(ProjectorTarget, KindAndTargetMustFitTheModel) {
    ModelState state;
    Source image;
    image.id = new_id();
    image.type_id = "tandra.image";
    state.sources = std::move(state.sources).set(image.id, share(image));
    Source camera = image;
    camera.id = new_id();
    camera.type_id = "tandra.camera";
    state.sources = std::move(state.sources).set(camera.id, share(camera));
    EXPECT_EQ(projector_target(state, 0, nullptr), std::make_optional(std::optional<Uuid>{}));
    EXPECT_EQ(projector_target(state, 4, nullptr), std::nullopt);
    EXPECT_EQ(projector_target(state, 2, "not a uuid"), std::nullopt);
    EXPECT_EQ(projector_target(state, 2, uuid_text(camera.id).c_str()), std::nullopt);
    EXPECT_EQ(projector_target(state, 3, uuid_text(image.id).c_str()), std::nullopt);
    EXPECT_EQ(projector_target(state, 3, uuid_text(camera.id).c_str()),
              std::optional<std::optional<Uuid>>{camera.id});
}

TEST(ProjectorRegistry, IdsRiseAcrossRegistriesAndCloseForgets) {
    ProjectorRegistry a;
    ProjectorRegistry b;
    const uint32_t first = a.open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    const uint32_t second = b.open(ProjectorKind::preview, std::nullopt, nullptr, nullptr);
    EXPECT_GE(first, 1u);
    EXPECT_EQ(second, first + 1);
    a.close(first);
    a.close(first);
    a.close(9999);
    EXPECT_EQ(a.stats(first), "null");
}

TEST(ProjectorRegistry, FramesAreCopiedOnlyIntoABufferLargeEnough) {
    ProjectorRegistry registry;
    const uint32_t id = registry.open(ProjectorKind::source, new_id(), nullptr, nullptr);
    uint32_t width = 7, height = 7;
    uint64_t frames = 7;
    EXPECT_EQ(registry.frame(id + 1000, nullptr, 0, &width, &height, &frames), -1);
    EXPECT_EQ(registry.frame(id, nullptr, 0, &width, &height, &frames), 1);
    EXPECT_EQ(width, 7u);
    EXPECT_FALSE(registry.store_picture(id, 2, 2, std::vector<uint8_t>(15), 0));
    ASSERT_TRUE(registry.store_picture(id, 2, 2, std::vector<uint8_t>(16, 9), 5));
    std::vector<uint8_t> buffer(16);
    EXPECT_EQ(registry.frame(id, buffer.data(), 15, &width, &height, &frames), 1);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(frames, 1u);
    EXPECT_EQ(registry.frame(id, buffer.data(), 16, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(buffer[15], 9);
    registry.mark_gone(id);
    EXPECT_EQ(registry.frame(id, buffer.data(), 16, nullptr, nullptr, nullptr), 2);
}

TEST(ProjectorRegistry, StatsWithoutSamplesHaveNoMean) {
    ProjectorRegistry registry;
    const uint32_t id = registry.open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    EXPECT_EQ(registry.stats(id),
              R"({"frames":0,"gone":false,"latency":{"frames":0,"max_ms":0.0,"mean_ms":null},)"
              R"("main_preview":{"frames":0,"max_ms":0.0,"mean_ms":null}})");
}

TEST(ProjectorRegistry, ResizeCentresThePictureAndStartsThePumpForShownSources) {
    ProjectorRegistry registry;
    const uint32_t source = registry.open(ProjectorKind::source, new_id(), nullptr, nullptr);
    const uint32_t program = registry.open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    ASSERT_TRUE(registry.store_picture(source, 1440, 1080,
                                       std::vector<uint8_t>(size_t{1440} * 1080 * 4), 1));
    std::optional<ResizeOutcome> shown = registry.resize(source, 1920, 1080);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->layout, (SurfaceLayout{1920, 1080, 1440, 1080, 240, 0}));
    EXPECT_TRUE(shown->start_pump);
    EXPECT_EQ(registry.entry(source)->state, 2);
    // The same size again keeps the state the renderer set.
    ASSERT_TRUE(
        registry.store_picture(source, 1001, 500, std::vector<uint8_t>(size_t{1001} * 500 * 4), 2));
    std::optional<ResizeOutcome> again = registry.resize(source, 1920, 1080);
    EXPECT_EQ(registry.entry(source)->state, 1);
    EXPECT_EQ(again->layout.offset_x, 459);
    EXPECT_EQ(registry.resize(source, 1000, 500)->layout.offset_x, 0);  // -1 / 2 truncates to 0
    EXPECT_FALSE(registry.resize(source, 0, 0)->start_pump);
    EXPECT_FALSE(registry.resize(program, 800, 600)->start_pump);
    EXPECT_FALSE(registry.resize(9999, 800, 600).has_value());
}

// A window with a surface of its own shows the last picture where the last resize put it, until a
// picture for the new size is shown on it; those pictures count as frames but leave nothing to
// pull and call nobody back.
TEST(ProjectorRegistry, TheSurfaceKeepsTheResizeLayoutUntilAPictureIsShownOnIt) {
    ProjectorRegistry registry;
    int calls = 0;
    auto count = [](void* context, uint32_t) { ++*static_cast<int*>(context); };
    const uint32_t id = registry.open(ProjectorKind::scene, new_id(), count, &calls);
    auto layout = [&] { return registry.work().front().layout; };

    registry.resize(id, 64, 64);
    EXPECT_EQ(layout(), (SurfaceLayout{64, 64, 0, 0, 32, 32})) << "nothing drawn yet";
    ASSERT_TRUE(registry.note_presented(id, 64, 36, {64, 64}));
    EXPECT_EQ(layout(), (SurfaceLayout{64, 64, 64, 36, 0, 14}));
    registry.deliver();
    EXPECT_EQ(calls, 0);
    uint64_t frames = 0;
    EXPECT_EQ(registry.frame(id, nullptr, 0, nullptr, nullptr, &frames), 1);
    EXPECT_EQ(registry.entry(id)->frames, 1u);

    registry.resize(id, 96, 54);
    EXPECT_EQ(layout(), (SurfaceLayout{96, 54, 64, 36, 16, 9})) << "the last picture, centred";
    EXPECT_EQ(registry.entry(id)->state, 2);
    EXPECT_FALSE(registry.note_presented(id, 64, 36, {64, 64})) << "drawn for the old size";
    EXPECT_EQ(layout(), (SurfaceLayout{96, 54, 64, 36, 16, 9}));
    ASSERT_TRUE(registry.note_presented(id, 96, 54, {96, 54}));
    EXPECT_EQ(layout(), (SurfaceLayout{96, 54, 96, 54, 0, 0}));
    EXPECT_EQ(registry.entry(id)->state, 1);

    // Read back again (the surface went), the picture is pulled and its window called.
    ASSERT_TRUE(registry.store_picture(id, 2, 1, std::vector<uint8_t>(8), 3, std::pair{96u, 54u}));
    registry.deliver();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(registry.frame(id, nullptr, 0, nullptr, nullptr, &frames), 1);
    EXPECT_EQ(frames, 3u);
}

// Each window is called back once for every picture it was not told of, and never once closed.
TEST(ProjectorRegistry, DeliveryCallsEachWindowOncePerNewPicture) {
    ProjectorRegistry registry;
    std::vector<uint32_t> calls;
    auto record = [](void* context, uint32_t id) {
        static_cast<std::vector<uint32_t>*>(context)->push_back(id);
    };
    const uint32_t a = registry.open(ProjectorKind::program, std::nullopt, record, &calls);
    const uint32_t b = registry.open(ProjectorKind::program, std::nullopt, record, &calls);
    registry.resize(a, 2, 1);
    registry.resize(b, 2, 1);
    registry.deliver();
    EXPECT_TRUE(calls.empty());  // no pictures yet

    ASSERT_TRUE(registry.store_picture(a, 2, 1, std::vector<uint8_t>(8), 1, std::pair{2u, 1u}));
    registry.deliver();
    registry.deliver();  // nothing new: no second call
    EXPECT_EQ(calls, std::vector<uint32_t>{a});

    // A picture drawn for a size the window has left is not stored.
    registry.resize(b, 4, 2);
    EXPECT_FALSE(registry.store_picture(b, 2, 1, std::vector<uint8_t>(8), 2, std::pair{2u, 1u}));
    EXPECT_EQ(registry.entry(b)->frames, 0u);

    ASSERT_TRUE(registry.store_picture(a, 2, 1, std::vector<uint8_t>(8), 3, std::pair{2u, 1u}));
    ASSERT_TRUE(registry.store_picture(b, 4, 2, std::vector<uint8_t>(32), 3, std::pair{4u, 2u}));
    // The program's pictures are no source pictures: its statistics count none of them.
    const std::string a_stats = registry.stats(a);
    EXPECT_NE(a_stats.find(R"("frames":2,"gone":false,"latency":{"frames":0,"max_ms":0.0,)"
                           R"("mean_ms":null},"main_preview":{"frames":0,)"),
              std::string::npos)
        << a_stats;
    registry.close(a);
    registry.deliver();
    EXPECT_EQ(calls, (std::vector<uint32_t>{a, b}));
    const std::optional<ProjectorEntry> shown = registry.entry(b);
    EXPECT_EQ(shown->main_preview.samples, 0u);
    EXPECT_EQ(shown->latency.samples, 0u);
}

// A collection on a 1920 x 1080 main canvas with its scene on air and one more scene.
struct PlanRig {
    ModelState state = new_collection(1920, 1080, 60, "Start");
    Uuid on_air = *state.program.find(testing::main_canvas_id(state));
    Uuid spare = testing::add_scene(state, "Spare");
    ProjectorRegistry registry;

    // Whether the plan draws `id` as a scene of its own, and at what size.
    std::optional<FittedSize> scene_render(uint32_t id, bool force = false) {
        for (const PlannedProjector& planned : registry.plan(state, force).scene_renders) {
            if (planned.work.id == id) {
                return planned.fitted;
            }
        }
        return std::nullopt;
    }
    // The picture of `scene` drawn for `id` at the state's revision, read back.
    void drawn(uint32_t id, FittedSize size, const Uuid& scene, uint8_t as = 1) {
        const ProjectorEntry entry = *registry.entry(id);
        ASSERT_TRUE(registry.store_picture(
            id, size.width, size.height, std::vector<uint8_t>(size_t{size.width} * size.height * 4),
            1, std::pair{entry.wanted_width, entry.wanted_height},
            {as, state.rev, scene, std::nullopt, std::nullopt}));
    }
};

// A scene projector is drawn again only when its size, the collection's revision or its scene
// changed, its surface came or went, or the picture moves by itself.
TEST(ProjectorPlan, AScenesProjectorIsDrawnAgainOnlyWhenWhatItShowsChanged) {
    PlanRig rig;
    const uint32_t id = rig.registry.open(ProjectorKind::scene, rig.spare, nullptr, nullptr);
    EXPECT_EQ(rig.scene_render(id), std::nullopt) << "hidden until its window has a size";
    rig.registry.resize(id, 1000, 1000);
    ASSERT_EQ(rig.scene_render(id), (FittedSize{1000, 563}));
    rig.drawn(id, {1000, 563}, rig.spare);
    EXPECT_EQ(rig.scene_render(id), std::nullopt) << "nothing changed";
    EXPECT_EQ(rig.scene_render(id, true), (FittedSize{1000, 563})) << "forced";
    rig.registry.resize(id, 1000, 1000);
    EXPECT_EQ(rig.scene_render(id), std::nullopt) << "resized to the same size";

    struct Change {
        const char* name;
        std::function<void(PlanRig&)> make;
        FittedSize fitted;
    };
    const Change changes[] = {
        {"a new revision", [](PlanRig& r) { ++r.state.rev; }, {1000, 563}},
        {"another window size", [id](PlanRig& r) { r.registry.resize(id, 1, 1000); }, {1, 1}},
        {"its surface came or went", [id](PlanRig& r) { r.registry.forget_surface(id); }, {1, 1}},
        {"last drawn from another scene",
         [id](PlanRig& r) {
             const ProjectorEntry entry = *r.registry.entry(id);
             r.drawn(id, {entry.rendered_width, entry.rendered_height}, r.on_air);
         },
         {1, 1}},
        {"last shown from the program's picture",
         [id](PlanRig& r) {
             const ProjectorEntry entry = *r.registry.entry(id);
             r.drawn(id, {entry.rendered_width, entry.rendered_height}, r.spare, 0);
         },
         {1, 1}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make(rig);
        ASSERT_EQ(rig.scene_render(id), change.fitted);
        rig.drawn(id, change.fitted, rig.spare);
        EXPECT_EQ(rig.scene_render(id), std::nullopt) << "drawn, it waits for the next change";
    }
}

// Every kind but a source's fits the main canvas's shape, 1920 x 1080 without a usable one.
TEST(ProjectorPlan, PicturesFitTheMainCanvasIntoTheWindow) {
    struct Case {
        const char* name;
        uint32_t canvas_width, canvas_height;  // 0 x 0: no main canvas at all
        uint32_t window_width, window_height;
        FittedSize fitted;
    };
    const Case cases[] = {
        {"a square window", 1920, 1080, 1000, 1000, {1000, 563}},
        {"a window one pixel wide", 1920, 1080, 1, 1000, {1, 1}},
        {"a window wider than the canvas", 1920, 1080, 1000, 100, {178, 100}},
        {"a portrait canvas", 1080, 1920, 1000, 1000, {563, 1000}},
        {"no main canvas", 0, 0, 1000, 1000, {1000, 563}},
        {"a canvas with a zero side", 640, 0, 1000, 1000, {1000, 563}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(std::max(c.canvas_width, 1u),
                                          std::max(c.canvas_height, 1u), 60, "Start");
        if (c.canvas_width == 0) {
            state.canvases = {};
        } else {
            Canvas canvas = *main_canvas(state);
            canvas.resolution.width = c.canvas_width;
            canvas.resolution.height = c.canvas_height;
            state.canvases = std::move(state.canvases).set(canvas.id, share(canvas));
        }
        ProjectorRegistry registry;
        const uint32_t id = registry.open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
        registry.resize(id, c.window_width, c.window_height);
        const ProjectorTickPlan plan = registry.plan(state, false);
        ASSERT_EQ(plan.canvas_presents.size(), 1u);
        EXPECT_EQ(plan.canvas_presents.front().fitted, c.fitted);
        EXPECT_TRUE(plan.canvas_presents_changed);
    }
}

// The program's projectors are shown from its picture while any of them needs a new one; the
// studio-mode preview's joins them while the preview names no scene.
TEST(ProjectorPlan, CanvasPresentsCountAsChangedUntilEachShowsTheProgramAtItsSize) {
    PlanRig rig;
    const uint32_t program =
        rig.registry.open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    const uint32_t preview =
        rig.registry.open(ProjectorKind::preview, std::nullopt, nullptr, nullptr);
    rig.registry.resize(program, 64, 36);
    rig.registry.resize(preview, 64, 36);
    EXPECT_TRUE(rig.registry.plan(rig.state, false).canvas_presents_changed);
    rig.drawn(program, {64, 36}, rig.on_air, 0);
    rig.drawn(preview, {64, 36}, rig.on_air, 0);
    ProjectorTickPlan plan = rig.registry.plan(rig.state, false);
    EXPECT_EQ(plan.canvas_presents.size(), 2u);
    EXPECT_FALSE(plan.canvas_presents_changed);
    EXPECT_TRUE(rig.registry.plan(rig.state, true).canvas_presents_changed);

    // With a scene in the preview, its projector draws that scene.
    rig.state.preview = rig.spare;
    plan = rig.registry.plan(rig.state, false);
    ASSERT_EQ(plan.scene_renders.size(), 1u);
    EXPECT_EQ(plan.scene_renders.front().work.id, preview);
    rig.drawn(preview, {64, 36}, rig.spare);
    EXPECT_TRUE(rig.registry.plan(rig.state, false).scene_renders.empty());
    // Back out of studio mode, its last picture was the preview's scene: it shows the program.
    rig.state.preview.reset();
    EXPECT_TRUE(rig.registry.plan(rig.state, false).canvas_presents_changed);
}

// A projector whose scene or source left the collection is gone for good, even once it is back.
TEST(ProjectorPlan, AGoneProjectorIsNeverDrawnAgain) {
    PlanRig rig;
    const Uuid camera = testing::add_source(rig.state, "Camera", "tandra.camera");
    const uint32_t scene = rig.registry.open(ProjectorKind::scene, rig.spare, nullptr, nullptr);
    const uint32_t source = rig.registry.open(ProjectorKind::source, camera, nullptr, nullptr);
    rig.registry.resize(scene, 64, 36);
    rig.registry.resize(source, 64, 36);
    ProjectorTickPlan plan = rig.registry.plan(rig.state, false);
    EXPECT_EQ(plan.scene_renders.size(), 1u);
    ASSERT_EQ(plan.sources.size(), 1u);
    EXPECT_EQ(plan.sources.front().work.target, camera);

    const ModelState whole = rig.state;
    rig.state.scenes = std::move(rig.state.scenes).erase(rig.spare);
    rig.state.sources = std::move(rig.state.sources).erase(camera);
    plan = rig.registry.plan(rig.state, true);
    EXPECT_TRUE(plan.scene_renders.empty());
    EXPECT_TRUE(plan.sources.empty());
    EXPECT_TRUE(rig.registry.entry(scene)->gone);
    EXPECT_TRUE(rig.registry.entry(source)->gone);
    EXPECT_EQ(rig.registry.frame(scene, nullptr, 0, nullptr, nullptr, nullptr), 2);

    // Undone: the scene and the source are back, the projectors stay gone.
    plan = rig.registry.plan(whole, true);
    EXPECT_TRUE(plan.scene_renders.empty());
    EXPECT_TRUE(plan.sources.empty());
    for (const ProjectorWork& work : rig.registry.work()) {
        EXPECT_TRUE(work.gone);
    }
}

// A surface that came or went leaves no stale picture to pull.
TEST(ProjectorRegistry, ForgettingTheSurfaceDropsThePictureAndAsksForANewOne) {
    ProjectorRegistry registry;
    const uint32_t id = registry.open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    registry.resize(id, 2, 1);
    ASSERT_TRUE(registry.store_picture(id, 2, 1, std::vector<uint8_t>(8), 1, std::pair{2u, 1u}));
    EXPECT_EQ(registry.frame(id, nullptr, 0, nullptr, nullptr, nullptr), 1);
    registry.forget_surface(id);
    EXPECT_EQ(registry.entry(id)->state, 2);
    EXPECT_FALSE(registry.entry(id)->pixels.has_value());
    uint32_t width = 9;
    EXPECT_EQ(registry.frame(id, nullptr, 0, &width, nullptr, nullptr), 1);
    EXPECT_EQ(width, 9u) << "no picture left to describe";
    registry.forget_surface(9999);  // unknown: ignored
}

}  // namespace
}  // namespace tandra
