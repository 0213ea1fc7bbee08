#include <gtest/gtest.h>

#include <vector>

#include "model/state/model_queries.h"
#include "render/card/shaders/bindings.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/frame/frames/frame_tickets.h"
#include "render/frame/frames/tests/frame_testing.h"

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
    auto outputs =
        render_test_frame(f.road, f.state, f.phases, f.snapshot, f.scene, 64, 36, preview);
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

// The clock's draw of the main canvas is the main program render: its ticks keep the canvas
// format and the program's shown times; a draw naming the canvas keeps neither.
TEST(RenderEntries, TheClocksDrawOfTheMainCanvasIsTheMainProgramRender) {
    struct Shows : OneLayer {
        std::vector<Uuid> visible_sources(const ModelState&, const Uuid&, const Uuid&,
                                          int64_t) override {
            return {Uuid{{5}}};
        }
    };
    for (bool main_program : {false, true}) {
        EntryFixture f;
        Shows phases;
        phases.picture = f.group.get();
        Source shown;
        shown.id = Uuid{{5}};
        shown.name = *parse_name("Shown");
        shown.type_id = "tandra.image";
        f.snapshot.sources.insert_or_assign(shown.id, std::make_shared<const Source>(shown));
        CanvasDraw draw{f.canvas, f.scene, 64, 36, true};
        draw.main_program = main_program;
        FrameOutputRequest preview;
        preview.has_target_size = true;
        preview.target_width = 64;
        preview.target_height = 36;
        auto outputs = render_and_deliver(f.road, f.state, phases, f.snapshot, draw, preview);
        ASSERT_TRUE(outputs) << outputs.error().text;
        EXPECT_EQ(f.state.program_canvas_format.has_value(), main_program);
        EXPECT_EQ(f.state.timing.shown.shown_on_program_at.contains(shown.id), main_program);
        EXPECT_TRUE(f.state.timing.shown.shown_at.contains(shown.id));
    }
}

TEST(RenderEntries, AnEncodersNv12FrameIsAMainProgramTickReadBackAsPlanes) {
    EntryFixture f;
    f.state.wall_ms = [] { return int64_t{42'000}; };
    auto frame = render_canvas_nv12(f.road, f.state, f.phases, f.snapshot, f.scene, 5, 3);
    ASSERT_TRUE(frame) << frame.error().text;
    EXPECT_EQ(f.state.tick_count, 1u);
    EXPECT_EQ(f.state.frame_time_ms, 42'000);
    EXPECT_TRUE(f.state.program_canvas_format);  // no canvas named: the main program render
    // 5 x 3 luma bytes, then 3 x 2 chroma pairs; the green layer in BT.709 limited range.
    ASSERT_EQ(frame->bytes.size(), 15u + 2 * 3 * 2);
    const double y = 0.2126 * 10 / 255 + 0.7152 * 200 / 255 + 0.0722 * 30 / 255;
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_NEAR(frame->bytes[i], 16 + 219 * y, 2) << i;
    }
    EXPECT_EQ(frame->result.width, 5u);

    f.health.note_device_lost({gpu::LossReason::Unknown, "reset"});
    auto lost = render_canvas_nv12(f.road, f.state, f.phases, f.snapshot, f.scene, 5, 3);
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.error().kind, RenderError::Kind::DeviceLost);
}

}  // namespace
}  // namespace tandra::render
