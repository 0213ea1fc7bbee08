#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/composition/quads/draw_layer_quads.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

double to_linear(double s) {
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}
int to_srgb_byte(double linear) {
    const double s =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

PlacedLayer layer_at(double x0, double y0, double x1, double y1) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{x0, y0}, LayoutPoint{x1, y0}, LayoutPoint{x1, y1},
                     LayoutPoint{x0, y1}};
    return layer;
}

struct QuadScene : RoadFixture {
    CoverRecords covers;
    GpuPicture target = flat(8, 4, {0, 0, 0, 0});

    gpu::Owned<WGPUBindGroup> group_of(const GpuPicture& picture) {
        return std::move(*create_texture_group(road.device, road.pipelines.tex.get(),
                                               picture->view.get(), road.pipelines.linear.get()));
    }

    RenderResult<gpu::Picture> draw(const LaidOutScene& scene,
                                    const std::vector<LayerDrawEntry>& entries,
                                    const std::vector<EntryPicture>& pictures, bool clear) {
        auto commands = encoder();
        const std::unordered_map<uint64_t, WGPUBindGroup> none;
        QuadRun run{scene, entries, pictures, {}, none, clear};
        TRY(draw_layer_quads(road, covers, commands.get(), {target->view.get(), 8, 4}, run));
        const gpu::Procs& procs = road.device.procs();
        gpu::Owned buffer(procs.CommandEncoderFinish(commands.get(), nullptr),
                          procs.CommandBufferRelease);
        const WGPUCommandBuffer batch[] = {buffer.get()};
        if (auto submitted = road.device.submit(batch); !submitted) {
            return render_failure(RenderError::Kind::Device, submitted.error().message);
        }
        auto back = gpu::read_texture(road.device, target->texture.get());
        if (!back) {
            return render_failure(RenderError::Kind::Readback, back.error().message);
        }
        return std::move(*back);
    }
};

TEST(DrawLayerQuads, LayersAreBlendedPremultipliedInDrawOrder) {
    QuadScene f;
    GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
    GpuPicture green = f.flat(2, 2, {0, 255, 0, 255});
    auto red_group = f.group_of(red);
    auto green_group = f.group_of(green);
    LaidOutScene scene;
    scene.width = 8;
    scene.height = 4;  // aspect 2
    scene.layers = {layer_at(0, 0, 2, 1), layer_at(1, 0, 2, 1), layer_at(0, 0.5, 1, 1)};
    scene.layers[1].tint = {1, 1, 1, 0.5f};   // half-opaque green over the right half
    scene.layers[2].tint = {1, 1, 1, 0.25f};  // quarter green over the bottom left
    const std::vector<LayerDrawEntry> entries = {{0, 0, {}}, {1, 0, {}}, {2, 0, {}}};
    const std::vector<EntryPicture> pictures = {
        {red_group.get(), 2}, {green_group.get(), 2}, {green_group.get(), 2}};
    auto picture = f.draw(scene, entries, pictures, true);
    ASSERT_TRUE(picture) << picture.error().text;

    struct Probe {
        uint32_t x, y;
        double green;  // its share over red
    };
    for (const Probe& p :
         {Probe{1, 0, 0.0}, Probe{6, 1, 0.5}, Probe{6, 3, 0.5}, Probe{1, 3, 0.25}}) {
        const uint8_t* px = picture->pixel(p.x, p.y);
        EXPECT_NEAR(px[0], to_srgb_byte(1 - p.green), 2) << p.x << "," << p.y;
        EXPECT_NEAR(px[1], to_srgb_byte(p.green), 2) << p.x << "," << p.y;
        EXPECT_EQ(px[2], 0);
        EXPECT_EQ(px[3], 255);
    }
    EXPECT_NEAR(to_linear(188 / 255.0), 0.5, 0.01);
}

// Pictures drawn texel for texel (read texel by texel, and unblended when opaque) give exactly
// the pixels the filtered, blended program gives: whole, mirrored, a part of the picture, over
// an opaque background and translucent.
TEST(DrawLayerQuads, PicturesDrawnTexelForTexelGiveTheFilteredPixels) {
    QuadScene f;
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            const auto a = static_cast<uint8_t>(80 + 20 * x + 10 * y);
            pixels.insert(pixels.end(), {static_cast<uint8_t>(a * x / 8),
                                         static_cast<uint8_t>(a * y / 4),
                                         static_cast<uint8_t>(a * ((x ^ y) & 3) / 4), a});
        }
    }
    GpuPicture picture = f.picture(8, 4, pixels);
    GpuPicture under = f.flat(8, 4, {30, 160, 220, 255});
    auto group = f.group_of(picture);
    auto under_group = f.group_of(under);
    struct Case {
        PlacedLayer layer;
        uint32_t alpha_mode;
        const char* what;
    };
    std::vector<Case> cases;
    cases.push_back({layer_at(0, 0, 2, 1), 1, "whole"});
    cases.push_back({layer_at(0, 0, 2, 1), 2, "whole, opaque"});
    cases.push_back({layer_at(0, 0, 2, 1), 1, "mirrored"});
    cases.back().layer.crop = {1, 0, 0, 1};
    cases.push_back({layer_at(0.5, 0.25, 1.5, 0.75), 1, "a part, translucent"});
    cases.back().layer.crop = {0.25f, 0.25f, 0.75f, 0.75f};
    cases.back().layer.tint = {0.8f, 1, 0.6f, 0.5f};
    cases.push_back({layer_at(0.5, 0.25, 1.5, 0.75), 2, "a part, opaque, shaded"});
    cases.back().layer.crop = {0.5f, 0, 1, 0.5f};
    cases.back().layer.shade = {1.2f, 1.2f, 0.7f, 0.7f};
    for (const Case& c : cases) {
        LaidOutScene scene;
        scene.width = 8;
        scene.height = 4;
        scene.layers = {layer_at(0, 0, 2, 1), c.layer};
        const std::vector<LayerDrawEntry> entries = {{0, 0, {}}, {1, 0, {}}};
        const std::vector<EntryPicture> filtered = {{under_group.get(), 2},
                                                    {group.get(), c.alpha_mode}};
        const std::vector<EntryPicture> exact = {{under_group.get(), 2, {8, 4}},
                                                 {group.get(), c.alpha_mode, {8, 4}}};
        auto want = f.draw(scene, entries, filtered, true);
        ASSERT_TRUE(want) << want.error().text;
        auto got = f.draw(scene, entries, exact, true);
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_EQ(got->bytes, want->bytes) << c.what;
    }
}

TEST(DrawLayerQuads, AnEmptyRunStillClearsTheTargetAndALostDeviceDrawsNothing) {
    QuadScene f;
    f.target = f.flat(8, 4, {9, 9, 9, 255});
    LaidOutScene scene;
    auto kept = f.draw(scene, {}, {}, false);
    ASSERT_TRUE(kept) << kept.error().text;
    EXPECT_EQ(kept->pixel(3, 3)[0], 9);
    auto cleared = f.draw(scene, {}, {}, true);
    ASSERT_TRUE(cleared) << cleared.error().text;
    EXPECT_EQ(cleared->pixel(3, 3)[3], 0);

    f.health.note_device_lost({gpu::LossReason::Unknown, "gone"});
    scene.layers = {layer_at(0, 0, 1, 1)};
    GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
    auto group = f.group_of(red);
    auto commands = f.encoder();
    const std::unordered_map<uint64_t, WGPUBindGroup> none;
    const std::vector<LayerDrawEntry> entries = {{0, 0, {}}};
    const std::vector<EntryPicture> pictures = {{group.get(), 2}};
    auto drawn = draw_layer_quads(f.road, f.covers, commands.get(), {f.target->view.get(), 8, 4},
                                  {scene, entries, pictures, {}, none, true});
    ASSERT_FALSE(drawn);
    EXPECT_EQ(drawn.error(), (RenderError{RenderError::Kind::DeviceLost,
                                          "the graphics driver lost the device (gone)"}));
}

TEST(DrawLayerQuads, ALayerNamingAMaskBeyondTheListIsLeftOut) {
    QuadScene f;
    GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
    GpuPicture green = f.flat(2, 2, {0, 255, 0, 255});
    auto red_group = f.group_of(red);
    auto green_group = f.group_of(green);
    LaidOutScene scene;
    scene.width = 8;
    scene.height = 4;
    scene.layers = {layer_at(0, 0, 2, 1), layer_at(0, 0, 2, 1), layer_at(1, 0, 2, 1)};
    // The middle layer names mask 3 of a run that has none; the one after it is still drawn.
    const std::vector<LayerDrawEntry> entries = {{0, 0, {}}, {1, 0, 3}, {2, 0, {}}};
    const std::vector<EntryPicture> pictures = {
        {red_group.get(), 2}, {green_group.get(), 2}, {green_group.get(), 2}};
    auto picture = f.draw(scene, entries, pictures, true);
    ASSERT_TRUE(picture) << picture.error().text;
    const uint8_t* left = picture->pixel(1, 1);
    EXPECT_EQ((std::array<int, 4>{left[0], left[1], left[2], left[3]}),
              (std::array<int, 4>{255, 0, 0, 255}));
    const uint8_t* right = picture->pixel(6, 1);
    EXPECT_EQ((std::array<int, 4>{right[0], right[1], right[2], right[3]}),
              (std::array<int, 4>{0, 255, 0, 255}));
}

TEST(DrawLayerQuads, ACoveredLiveSourceIsStampedCoveredAndTheOneOnTopDrawn) {
    QuadScene f;
    GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
    auto group = f.group_of(red);
    LaidOutScene scene;
    scene.width = 8;
    scene.height = 4;
    scene.layers = {layer_at(0.5, 0.25, 1, 0.75), layer_at(0, 0, 2, 1)};
    const Uuid below{{1}}, above{{2}};
    scene.layers[0].live_source = below;
    scene.layers[1].live_source = above;
    auto drawn =
        f.draw(scene, {{0, 0, {}}, {1, 0, {}}}, {{group.get(), 2}, {group.get(), 2}}, true);
    ASSERT_TRUE(drawn) << drawn.error().text;
    EXPECT_TRUE(f.covers.at(below).covered_at);
    EXPECT_FALSE(f.covers.at(below).drawn_at);
    EXPECT_TRUE(f.covers.at(above).drawn_at);
}

}  // namespace
}  // namespace tandra::render
