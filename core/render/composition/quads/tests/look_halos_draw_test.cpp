// Halos drawn by the quad program on the card: soft or hard copies of a look's shape, moved by
// their offsets, under the layer and under the halos before them, faded with the layer.

#include <gtest/gtest.h>

#include <vector>

#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/composition/quads/draw_layer_quads.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

constexpr uint32_t target_width = 64;
constexpr uint32_t target_height = 32;

// A blue picture covering pixels 16 to 48 across and 8 to 24 down of a 64 x 32 target, its quad
// grown by 8 pixels each way for a square look that draws nothing of its own.
PlacedLayer looked_layer(std::vector<LookHalo> halos, float opacity = 1) {
    PlacedLayer layer;
    const double u = 1.0 / target_height;  // layout units per pixel
    layer.corners = {LayoutPoint{8 * u, 0}, LayoutPoint{56 * u, 0}, LayoutPoint{56 * u, 32 * u},
                     LayoutPoint{8 * u, 32 * u}};
    layer.crop = {-0.25f, -0.5f, 1.25f, 1.5f};
    layer.tint = {1, 1, 1, opacity};
    layer.local = {std::array<float, 2>{-8, -8}, {40, -8}, {40, 24}, {-8, 24}};
    Look look;
    look.size = {32, 16};
    for (size_t i = 0; i < halos.size(); ++i)
        look.halos[i] = halos[i];
    look.nhalos = static_cast<uint32_t>(halos.size());
    layer.look = look;
    return layer;
}

LookHalo halo(float dx, float softness, std::array<float, 4> color, float opacity = 1) {
    return LookHalo{{dx, 0}, softness, opacity, color};
}

struct HaloScene : testing::RoadFixture {
    CoverRecords covers;
    GpuPicture target = flat(target_width, target_height, {0, 0, 0, 0});

    RenderResult<gpu::Picture> draw(const PlacedLayer& layer) {
        GpuPicture blue = flat(2, 2, {0, 0, 255, 255});
        auto group = std::move(*create_texture_group(
            road.device, road.pipelines.tex.get(), blue->view.get(), road.pipelines.linear.get()));
        LaidOutScene scene;
        scene.width = target_width;
        scene.height = target_height;
        scene.layers = {layer};
        const std::vector<LayerDrawEntry> entries = {{0, 0, {}}};
        const std::vector<EntryPicture> pictures = {{group.get(), 2}};
        const std::unordered_map<uint64_t, WGPUBindGroup> none;
        auto commands = encoder();
        TRY(draw_layer_quads(road, covers, commands.get(),
                             {target->view.get(), target_width, target_height},
                             {scene, entries, pictures, {}, none, true}));
        const gpu::Procs& procs = road.device.procs();
        gpu::Owned buffer(procs.CommandEncoderFinish(commands.get(), nullptr),
                          procs.CommandBufferRelease);
        const WGPUCommandBuffer batch[] = {buffer.get()};
        if (auto submitted = road.device.submit(batch); !submitted)
            return render_failure(RenderError::Kind::Device, submitted.error().message);
        auto back = gpu::read_texture(road.device, target->texture.get());
        if (!back)
            return render_failure(RenderError::Kind::Readback, back.error().message);
        return std::move(*back);
    }
};

struct Probe {
    uint32_t x, y;
    std::array<int, 4> rgba;  // sRGB bytes, premultiplied
};

TEST(LookHalosDrawn, HalosLieUnderTheLayerAndUnderTheHalosBeforeThem) {
    constexpr std::array<float, 4> red{1, 0, 0, 1};
    constexpr std::array<float, 4> green{0, 1, 0, 1};
    struct Case {
        const char* name;
        PlacedLayer layer;
        std::vector<Probe> probes;
    } const cases[] = {
        {"no halos: nothing outside the picture",
         looked_layer({}),
         {{32, 16, {0, 0, 255, 255}}, {51, 16, {0, 0, 0, 0}}, {12, 16, {0, 0, 0, 0}}}},
        {"a hard shadow 6 pixels to the right",
         looked_layer({halo(6, 0, red)}),
         {{32, 16, {0, 0, 255, 255}},
          {51, 16, {255, 0, 0, 255}},
          {12, 16, {0, 0, 0, 0}},
          {51, 5, {0, 0, 0, 0}}}},
        {"the first halo over the second",
         looked_layer({halo(6, 0, red), halo(8, 0, green)}),
         {{50, 16, {255, 0, 0, 255}}, {54, 16, {0, 255, 0, 255}}, {32, 16, {0, 0, 255, 255}}}},
        {"a half-opaque layer casts a half-opaque halo",
         looked_layer({halo(6, 0, red)}, 0.5f),
         {{51, 16, {188, 0, 0, 128}}, {12, 16, {0, 0, 0, 0}}}},
        {"a half-opaque halo", looked_layer({halo(6, 0, red, 0.5f)}), {{51, 16, {188, 0, 0, 128}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HaloScene f;
        auto picture = f.draw(c.layer);
        ASSERT_TRUE(picture) << picture.error().text;
        for (const Probe& p : c.probes) {
            const uint8_t* px = picture->pixel(p.x, p.y);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(px[k], p.rgba[k], 3) << p.x << "," << p.y << " channel " << k;
        }
    }
}

TEST(LookHalosDrawn, ASoftHaloFadesOutOverItsSoftness) {
    HaloScene f;
    auto picture = f.draw(looked_layer({halo(0, 4, {1, 0, 0, 1})}));
    ASSERT_TRUE(picture) << picture.error().text;
    // Alpha along the row through the middle, from the picture's right edge outwards.
    std::vector<int> alphas;
    for (uint32_t x = 48; x <= 51; ++x)
        alphas.push_back(picture->pixel(x, 16)[3]);
    EXPECT_GT(alphas[0], 100);
    EXPECT_LT(alphas[0], 220);
    for (size_t i = 1; i < alphas.size(); ++i)
        EXPECT_LT(alphas[i], alphas[i - 1]) << i;
    EXPECT_EQ(picture->pixel(52, 16)[3], 0);  // 4 pixels out: faded
    EXPECT_EQ(picture->pixel(11, 16)[3], 0);  // and on the left
}

}  // namespace
}  // namespace tandra::render
