#include <gtest/gtest.h>

#include <vector>

#include "model/state/model_queries.h"
#include "render/card/shaders/bindings.h"
#include "render/frame/frame_pass/clock_steps.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

// One layer of a flat colour over the whole canvas.
struct FlatPhases : FramePhases {
    WGPUBindGroup picture = nullptr;
    int composed = 0;
    void compose_live_sources(const ModelState&, const Uuid&, int64_t, SourcePassOf) override {
        ++composed;
    }
    std::optional<CanvasLayout> lay_out_canvas(const ModelState&, const Uuid&, const Uuid&,
                                               int64_t) override {
        CanvasLayout layout;
        PlacedLayer layer;
        layer.corners = {LayoutPoint{0, 0}, LayoutPoint{2, 0}, LayoutPoint{2, 1}, LayoutPoint{0, 1}};
        layout.scene.layers = {layer};
        layout.entries = {{0, 0, {}}};
        layout.pictures = {{picture, 2}};
        return layout;
    }
};

TEST(ClockSteps, ThePreviewIsReadBackInItsOwnOrderOrAsBgrx) {
    RoadFixture f;
    GpuPicture colour = f.flat(2, 2, {200, 100, 50, 255});
    auto group = *create_texture_group(f.road.device, f.road.pipelines.tex.get(),
                                       colour->view.get(), f.road.pipelines.linear.get());
    FlatPhases phases;
    phases.picture = group.get();
    FramePassState state;
    const ModelState snapshot = new_collection(8, 4, 30, "Scene");
    const Uuid scene = snapshot.scenes.begin()->first;
    std::optional<SingleDrawMark> mark;

    auto rgba = render_preview_pixels(f.road, state, phases, mark, snapshot, scene, Uuid{{1}}, 8, 4,
                                      false);
    ASSERT_TRUE(rgba) << rgba.error().text;
    ASSERT_EQ(rgba->size(), 8u * 4 * 4);
    EXPECT_NEAR((*rgba)[0], 200, 1);
    EXPECT_NEAR((*rgba)[2], 50, 1);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->scene, scene);
    EXPECT_EQ(state.tick_count, 0u);  // a re-render: nothing moved on

    auto bgrx = render_preview_pixels(f.road, state, phases, mark, snapshot, scene, scene, 8, 4,
                                      true);
    ASSERT_TRUE(bgrx) << bgrx.error().text;
    EXPECT_NEAR((*bgrx)[0], 50, 1);
    EXPECT_NEAR((*bgrx)[2], 200, 1);
    for (size_t i = 3; i < bgrx->size(); i += 4) {
        EXPECT_EQ((*bgrx)[i], 255);
    }

    idle_tick(f.road, state, phases, snapshot, scene);
    EXPECT_EQ(phases.composed, 1);
}

}  // namespace
}  // namespace tandra::render
