// Visualizer pictures on llvmpipe: drawn once per source and canvas size, drawn again only when
// the parameter block (settings or analysed frame) or the size changes, dropped with their
// source; only the program's visualizers are marked drawn.

#include <gtest/gtest.h>

#include <set>

#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/visualizer_pictures.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

TEST(VisualizerPictures, AreRedrawnOnlyWhenTheirBlockOrSizeChanges) {
    testing::RoadFixture f;
    const VisualizerDrawKit kit{f.road.device,
                                {f.road.pipelines.filter_params.get(), f.road.pipelines.tex.get(),
                                 f.road.pipelines.linear.get()},
                                f.road.pipelines.visualizer.get(),
                                4096};
    // Time stands still for the registry: a mark stays recent however long the drawing takes.
    visualizer::VisualizerRegistry registry{[] { return std::chrono::steady_clock::time_point{}; }};
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid id = add_source(state, "Bars", "tandra.visualizer");
    const Uuid watched = add_source(state, "Watched", "tandra.visualizer");
    VisualizerPictures pictures;

    update_visualizer_pictures(kit, pictures, state, {watched}, registry);
    EXPECT_EQ(pictures.drawn, 2u);
    EXPECT_FALSE(pictures.failure) << *pictures.failure;
    // Without a size of its own a visualizer is 800 x 225 pixels.
    EXPECT_EQ(visualizer_pixels(**state.sources.find(id), 90), (std::array<uint32_t, 2>{800, 225}));
    const WGPUBindGroup first = visualizer_picture(pictures, id, {800, 225});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(visualizer_picture(pictures, id, {80, 45}), nullptr);
    EXPECT_TRUE(registry.drawn_recently(watched));
    EXPECT_FALSE(registry.drawn_recently(id));

    // Nothing changed: nothing drawn.
    update_visualizer_pictures(kit, pictures, state, {watched}, registry);
    EXPECT_EQ(pictures.drawn, 2u);
    EXPECT_EQ(visualizer_picture(pictures, id, {800, 225}), first);

    // A new frame of the same levels changes nothing; other levels draw that visualizer again.
    visualizer::VisualizerFrame silent;
    silent.bars_left.assign(36, 0.0f);
    registry.put_frame(id, silent);
    update_visualizer_pictures(kit, pictures, state, {watched}, registry);
    EXPECT_EQ(pictures.drawn, 2u);
    visualizer::VisualizerFrame loud = silent;
    loud.bars_left[3] = 0.5f;
    registry.put_frame(id, loud);
    update_visualizer_pictures(kit, pictures, state, {watched}, registry);
    EXPECT_EQ(pictures.drawn, 3u);
    EXPECT_NE(visualizer_picture(pictures, id, {800, 225}), first);

    // A new size replaces the picture; a removed source loses its own.
    set_source_property(state, id, "size", Value(std::pair<double, double>{1.0, 0.5}));
    update_visualizer_pictures(kit, pictures, state, {watched}, registry);
    EXPECT_EQ(pictures.drawn, 4u);
    EXPECT_NE(visualizer_picture(pictures, id, {90, 45}), nullptr);
    EXPECT_EQ(visualizer_picture(pictures, id, {800, 225}), nullptr);
    state.sources = std::move(state.sources).erase(watched);
    update_visualizer_pictures(kit, pictures, state, {}, registry);
    EXPECT_EQ(pictures.pictures.size(), 1u);
    EXPECT_TRUE(f.road.device.take_uncaptured_errors().empty());
}

TEST(VisualizerPictures, TheGradientTableIsTheFillSampledAtSixtyFourSteps) {
    Fill fill;
    fill.kind = FillKind::radial;
    fill.angle = 30;
    fill.colours = {0xff0000ffu, 0xffff0000u};  // red to blue, red in the lowest byte
    const visualizer::VisualizerGradient gradient = visualizer_gradient(fill);
    EXPECT_EQ(gradient.kind, FillKind::radial);
    EXPECT_FLOAT_EQ(gradient.angle_degrees, 30);
    EXPECT_EQ(gradient.colours[0], 0xff0000ffu);
    EXPECT_EQ(gradient.colours[63], 0xffff0000u);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(gradient.colours[i], fill_color_at(fill, float(i) / 63.0f)) << i;
}

}  // namespace
}  // namespace tandra::render
