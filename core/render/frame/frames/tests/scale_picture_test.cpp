#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/transition_mix_program.h"
#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/scale_picture.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

TEST(ScalePicture, LargeReductionsHalveUntilUnderFourTimesTheTarget) {
    struct Case {
        uint32_t from_w, from_h, to_w, to_h;
        std::vector<ScaleStep> steps;
    };
    const Case cases[] = {
        {1920, 1080, 640, 360, {{640, 360}}},            // 3x: one step
        {1920, 1080, 480, 270, {{960, 540}, {480, 270}}},  // 4x: a halving first
        {1920, 1080, 160, 90, {{960, 540}, {480, 270}, {160, 90}}},
        {1920, 1080, 480, 1080, {{480, 1080}}},  // only one side small enough: no halving
        {640, 360, 1280, 720, {{1280, 720}}},    // enlarging
        {7, 5, 0, 0, {{3, 2}, {1, 1}}},          // a side of 0 counts as 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scale_steps(c.from_w, c.from_h, c.to_w, c.to_h), c.steps)
            << c.from_w << "x" << c.from_h << " -> " << c.to_w << "x" << c.to_h;
    }
}

double to_linear(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int to_srgb_byte(double l) {
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(c * 255));
}

// Quadrants of flat colours on a picture of side `side`, read back as a preview of 2 x 2.
TEST(ScalePicture, APreviewAtAnotherSizeIsTheFrameResampled) {
    RoadFixture f;
    const std::array<std::array<uint8_t, 4>, 4> quadrant{
        {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {200, 100, 50, 255}}};
    for (const uint32_t side : {4u, 16u}) {  // one step; halvings then a step
        std::vector<uint8_t> pixels;
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                const auto& c = quadrant[(y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1)];
                pixels.insert(pixels.end(), c.begin(), c.end());
            }
        }
        GpuPicture picture = f.picture(side, side, pixels);
        FrameOutputRequest request;
        request.has_target_size = true;
        request.target_width = 2;
        request.target_height = 2;
        auto outputs = deliver_frame_and_wait(f.road, f.encoder(), picture, FrameResult{}, side,
                                              side, request, FrameClock::now());
        ASSERT_TRUE(outputs) << outputs.error().text;
        ASSERT_TRUE(outputs->preview);
        ASSERT_EQ(outputs->preview->size(), 2u * 2 * 4);
        for (size_t i = 0; i < 4; ++i) {
            for (size_t ch = 0; ch < 4; ++ch) {
                EXPECT_NEAR((*outputs->preview)[i * 4 + ch], quadrant[i][ch], 1)
                    << side << " pixel " << i << " channel " << ch;
            }
        }
    }
    EXPECT_TRUE(f.said.empty());
}

TEST(ScalePicture, NeighboursMixInLinearLightAndTheInputStaysAsItIs) {
    RoadFixture f;
    const std::vector<uint8_t> pixels{255, 0, 0, 255, 0, 0, 255, 255};  // red, blue
    GpuPicture picture = f.picture(2, 1, pixels);
    auto encoder = f.encoder();
    const uint64_t groups = f.road.bind_group_count;
    auto scaled = scale_picture(f.road, encoder.get(), picture, 2, 1, 1, 1);
    ASSERT_TRUE(scaled) << scaled.error().text;
    EXPECT_EQ(f.road.bind_group_count, groups + 1);
    EXPECT_EQ((*scaled)->spec.label, "scaled");
    EXPECT_NE(scaled->get(), picture.get());
    const gpu::Procs& procs = f.road.device.procs();
    gpu::Owned<WGPUCommandBuffer> commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                                           procs.CommandBufferRelease);
    WGPUCommandBuffer list[] = {commands.get()};
    procs.QueueSubmit(f.road.device.queue(), 1, list);

    auto mixed = gpu::read_texture(f.road.device, (*scaled)->texture.get());
    ASSERT_TRUE(mixed) << mixed.error().message;
    const int half = to_srgb_byte((to_linear(255) + to_linear(0)) / 2);
    const std::array<int, 4> expected{half, 0, half, 255};
    for (size_t ch = 0; ch < 4; ++ch) {
        EXPECT_NEAR(mixed->bytes[ch], expected[ch], 1) << "channel " << ch;
    }
    auto input = gpu::read_texture(f.road.device, picture->texture.get());
    ASSERT_TRUE(input) << input.error().message;
    EXPECT_EQ(input->bytes, pixels);
}

// The scale program samples as the transition program's cut does (the pass it replaces): the same
// pixels, to the byte, down and up.
TEST(ScalePicture, ThePixelsAreTheTransitionCutsOwn) {
    RoadFixture f;
    std::vector<uint8_t> pixels;
    for (uint32_t i = 0; i < 24 * 12; ++i) {
        const auto a = static_cast<uint8_t>(60 + (i * 37) % 196);
        pixels.insert(pixels.end(), {static_cast<uint8_t>((i * 11) % (a + 1)),
                                     static_cast<uint8_t>((i * 5) % (a + 1)),
                                     static_cast<uint8_t>((i * 3) % (a + 1)), a});
    }
    GpuPicture picture = f.picture(24, 12, pixels);
    const BuiltinPipelines& pipelines = f.road.pipelines;
    auto params = gpu::create_buffer(f.road.device, "cut", sizeof(TransitionMix),
                                     WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
    ASSERT_TRUE(params) << params.error().message;
    TransitionMix cut;
    cut.a = {static_cast<float>(MixKind::Cut), 0, 0, 0};
    ASSERT_TRUE(gpu::write_buffer(f.road.device, params->get(), 0,
                                  {reinterpret_cast<const uint8_t*>(&cut), sizeof(cut)}));
    auto block = create_buffer_group(f.road.device, pipelines.filter_params.get(), params->get());
    ASSERT_TRUE(block) << block.error().message;
    auto input = create_texture_group(f.road.device, pipelines.tex.get(), picture->view.get(),
                                      pipelines.linear.get());
    ASSERT_TRUE(input) << input.error().message;
    for (auto [w, h] : {std::pair{10u, 5u}, {7u, 9u}, {40u, 30u}}) {
        auto encoder = f.encoder();
        auto scaled = scale_picture(f.road, encoder.get(), picture, 24, 12, w, h);
        ASSERT_TRUE(scaled) << scaled.error().text;
        GpuPicture by_cut = f.flat(w, h, {0, 0, 0, 0});
        const std::array<WGPUBindGroup, 4> groups{input->get(), pipelines.placeholder_group.get(),
                                                  pipelines.placeholder_group.get(), block->get()};
        ASSERT_TRUE(encode_full_screen_pass(f.road.device, encoder.get(), pipelines.fs_mix.get(),
                                            groups, by_cut->view.get()));
        const gpu::Procs& procs = f.road.device.procs();
        gpu::Owned<WGPUCommandBuffer> commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                                               procs.CommandBufferRelease);
        WGPUCommandBuffer list[] = {commands.get()};
        procs.QueueSubmit(f.road.device.queue(), 1, list);
        auto got = gpu::read_texture(f.road.device, (*scaled)->texture.get());
        ASSERT_TRUE(got) << got.error().message;
        auto want = gpu::read_texture(f.road.device, by_cut->texture.get());
        ASSERT_TRUE(want) << want.error().message;
        EXPECT_EQ(got->bytes, want->bytes) << w << " x " << h;
    }
}

}  // namespace
}  // namespace tandra::render
