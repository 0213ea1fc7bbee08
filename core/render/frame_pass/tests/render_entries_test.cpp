#include <gtest/gtest.h>

#include <vector>

#include "model/state/model_queries.h"
#include "render/frame_pass/render_entries.h"
#include "render/frames/frame_tickets.h"
#include "render/frames/tests/frame_testing.h"
#include "render/shaders/bindings.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

struct OneLayer : FramePhases {
    WGPUBindGroup picture = nullptr;
    std::optional<CanvasLayout> lay_out_canvas(const ModelState&, const Uuid&, const Uuid&,
                                               int64_t) override {
        CanvasLayout layout;
        PlacedLayer layer;
        layer.corners = {LayoutPoint{0, 0}, LayoutPoint{16.0 / 9, 0}, LayoutPoint{16.0 / 9, 1},
                         LayoutPoint{0, 1}};
        layout.scene.layers = {layer};
        layout.entries = {{0, 0, {}}};
        layout.pictures = {{picture, 2}};
        return layout;
    }
};

struct EntryFixture : RoadFixture {
    GpuPicture colour = flat(2, 2, {10, 200, 30, 255});
    gpu::Owned<WGPUBindGroup> group = std::move(*create_texture_group(
        road.device, road.pipelines.tex.get(), colour->view.get(), road.pipelines.linear.get()));
    OneLayer phases;
    FramePassState state;
    ModelState snapshot = new_collection(64, 36, 30, "Scene");
    Uuid canvas = main_canvas(snapshot)->id;
    Uuid scene = snapshot.scenes.begin()->first;

    EntryFixture() { phases.picture = group.get(); }
};

TEST(RenderEntries, TheTestFrameGivesItsPreviewAndNothingElse) {
    EntryFixture f;
    FrameOutputRequest preview;
    preview.has_target_size = true;
    preview.target_width = 64;
    preview.target_height = 36;
    auto outputs = render_test_frame(f.road, f.state, f.phases, f.snapshot, f.scene, 64, 36, preview);
    ASSERT_TRUE(outputs) << outputs.error().text;
    ASSERT_TRUE(outputs->preview);
    EXPECT_EQ(outputs->preview->size(), 64u * 36 * 4);
    EXPECT_NEAR((*outputs->preview)[1], 200, 1);
    EXPECT_FALSE(outputs->rgba || outputs->nv12 || outputs->yuyv);
    EXPECT_EQ(f.state.tick_count, 1u);
}

TEST(RenderEntries, TheClocksFramesAreDeliveredAtOnceOrCollectedByTicket) {
    EntryFixture f;
    FrameOutputRequest both;
    both.nv12 = true;
    both.rgba = true;
    const CanvasDraw draw{f.canvas, f.scene, 64, 36, true};
    auto outputs = render_and_deliver(f.road, f.state, f.phases, f.snapshot, draw, both);
    ASSERT_TRUE(outputs) << outputs.error().text;
    EXPECT_TRUE(outputs->nv12 && outputs->rgba);
    EXPECT_FALSE(outputs->preview || outputs->yuyv);

    auto ticket = render_and_queue_readback(f.road, f.state, f.phases, f.snapshot, draw, both);
    ASSERT_TRUE(ticket) << ticket.error().text;
    auto later = wait_frame_ticket(f.road, *ticket);
    ASSERT_TRUE(later) << later.error().text;
    EXPECT_EQ(later->rgba, outputs->rgba);
    EXPECT_EQ(f.state.tick_count, 2u);
}

}  // namespace
}  // namespace tandra::render
