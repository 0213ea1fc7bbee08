#include <gtest/gtest.h>

#include <vector>

#include <fmt/format.h>

#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/frame/frames/tests/frame_testing.h"
#include "render/passes/filter_chain/overlay_pictures.h"

namespace tandra::render {
namespace {

// A 4 x 4 overlay with one quad over its left half cut from the red half of a 2 x 1 atlas (red,
// green); a quad without width is left out. The right half stays transparent.
TEST(OverlayPictures, QuadsCutFromTheAtlasAndKeptWhileTheyStay) {
    testing::RoadFixture f;
    const std::vector<uint8_t> atlas_pixels{255, 0, 0, 255, 0, 255, 0, 255};
    GpuPicture atlas_picture = f.picture(2, 1, atlas_pixels);
    auto atlas_group =
        create_texture_group(f.road.device, f.road.pipelines.tex.get(), atlas_picture->view.get(),
                             f.road.pipelines.linear.get());
    ASSERT_TRUE(atlas_group) << atlas_group.error().message;
    const OverlayKit kit{f.road.pipelines.input_overlay.get(), f.road.pipelines.tex.get(),
                         f.road.pipelines.linear.get()};
    const OverlayAtlas atlas{"keys.png", {2, 1}, atlas_group->get()};
    // The cut is the red texel's centre alone, so linear sampling never reaches the green one.
    const std::vector<OverlayQuad> quads{{0, 0, 2, 4, 0.5f, 0.5f, 0, 0, 0},
                                         {3, 0, 0, 4, 1, 0, 1, 1, 0}};
    GeneratedTextures textures;
    UuidSet used;
    const Uuid id{{6}};
    auto encoder = f.encoder();
    auto input = make_input_overlay_input(f.road.device, encoder.get(), textures, used, id, kit,
                                          atlas, {4, 4}, 16384, quads);
    ASSERT_TRUE(input) << input.error().message;
    EXPECT_EQ(input->key,
              fmt::format("input:{:x}", overlay_quad_hash({4, 4}, "keys.png", {2, 1}, quads)));
    EXPECT_EQ(input->alpha_mode, 1u);
    EXPECT_TRUE(used.contains(id));
    const GpuPicture drawn = textures.at(id).target;
    EXPECT_EQ(drawn->spec.label, "input overlay");

    const gpu::Procs& procs = f.road.device.procs();
    WGPUCommandBuffer commands = procs.CommandEncoderFinish(encoder.get(), nullptr);
    ASSERT_TRUE(f.road.device.submit({&commands, 1}));
    procs.CommandBufferRelease(commands);
    auto read = gpu::read_texture(f.road.device, drawn->texture.get());
    ASSERT_TRUE(read) << read.error().message;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const uint8_t* p = read->pixel(x, y);
            const std::array<int, 4> expected =
                x < 2 ? std::array<int, 4>{255, 0, 0, 255} : std::array<int, 4>{0, 0, 0, 0};
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(p[k], expected[k], 1) << x << "," << y;
        }
    }

    auto next = f.encoder();
    ASSERT_TRUE(make_input_overlay_input(f.road.device, next.get(), textures, used, id, kit, atlas,
                                         {4, 4}, 16384, quads));
    EXPECT_EQ(textures.at(id).target, drawn);  // nothing changed: nothing drawn
    const OverlayAtlas renamed{"keys2.png", {2, 1}, atlas_group->get()};
    ASSERT_TRUE(make_input_overlay_input(f.road.device, next.get(), textures, used, id, kit,
                                         renamed, {4, 4}, 16384, quads));
    EXPECT_NE(textures.at(id).target, drawn);
    EXPECT_TRUE(f.road.device.take_uncaptured_errors().empty());
}

}  // namespace
}  // namespace tandra::render
