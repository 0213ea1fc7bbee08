// The textures made on the card: the presented-frame ring, YUV planes and the BGRX pass.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/shaders/tests/shader_testing.h"
#include "render/common/conversions/bgrx_pass.h"
#include "render/common/conversions/plane_textures.h"
#include "render/common/conversions/presented_frames.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

TEST(PresentedFrames, AZeroWidthMakesOnePixelWideTextures) {
    gpu::Device& device = shared_device();
    auto ring = presented_frame_textures(device, 0, 720, 3);
    ASSERT_TRUE(ring) << ring.error().message;
    ASSERT_EQ(ring->size(), 3u);
    const gpu::Procs& procs = device.procs();
    for (const PresentedFrame& frame : *ring) {
        EXPECT_EQ(procs.TextureGetWidth(frame.texture.get()), 1u);
        EXPECT_EQ(procs.TextureGetHeight(frame.texture.get()), 720u);
        EXPECT_EQ(procs.TextureGetFormat(frame.texture.get()), WGPUTextureFormat_RGBA8Unorm);
        EXPECT_EQ(frame.description,
                  (TextureDescription{"presented frame", 1, 720, WGPUTextureFormat_RGBA8Unorm,
                                      WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst}));
    }
}

TEST(PlaneTextures, EachPlaneKeepsItsSizeFormatAndTexelBytes) {
    gpu::Device& device = shared_device();
    std::vector<PlaneSpec> planes{{WGPUTextureFormat_R8Unorm, 8, 4},
                                  {WGPUTextureFormat_RG8Unorm, 4, 2},
                                  {WGPUTextureFormat_RGBA8Unorm, 2, 2}};
    auto made = plane_textures(device, planes);
    ASSERT_TRUE(made) << made.error().message;
    ASSERT_EQ(made->size(), 3u);
    const uint32_t texel_bytes[] = {1, 2, 4};
    for (size_t i = 0; i < planes.size(); ++i) {
        const PlaneTexture& plane = (*made)[i];
        EXPECT_EQ(plane.bytes_per_texel, texel_bytes[i]);
        EXPECT_EQ(plane.format, planes[i].format);
        EXPECT_EQ(device.procs().TextureGetWidth(plane.texture.get()), planes[i].width);
        EXPECT_EQ(device.procs().TextureGetHeight(plane.texture.get()), planes[i].height);
    }
    // The textures take copies: a plane can be written.
    std::vector<uint8_t> luma(8 * 4, 0x80);
    auto written = gpu::write_texture(device, (*made)[0].texture.get(), luma, 8);
    EXPECT_TRUE(written) << written.error().message;
}

// The renderer's own pipelines, made once on the test device.
const BuiltinPipelines& pipelines() {
    static BuiltinPipelines made = [] {
        auto pipelines = make_builtin_pipelines(shared_device());
        if (!pipelines) {
            std::fprintf(stderr, "no built-in pipelines: %s\n", pipelines.error().message.c_str());
            std::abort();
        }
        return std::move(*pipelines);
    }();
    return made;
}

// Runs the pass over `source` and reads the target back.
Result<gpu::Picture> run_bgrx(gpu::Device& device, WGPUTextureView source, uint32_t width,
                              uint32_t height, uint64_t& bind_groups) {
    const gpu::Procs& procs = device.procs();
    BgrxPass pass = bgrx_pass_of(pipelines(), &bind_groups);
    gpu::Owned encoder(procs.DeviceCreateCommandEncoder(device.raw(), nullptr),
                       procs.CommandEncoderRelease);
    auto target = TRY(to_bgrx(device, pass, encoder.get(), source, width, height));
    auto commands = TRY(device.scoped("bgrx commands", [&] {
        return gpu::Owned(procs.CommandEncoderFinish(encoder.get(), nullptr),
                          procs.CommandBufferRelease);
    }));
    WGPUCommandBuffer raw = commands.get();
    TRY(device.submit({&raw, 1}));
    return gpu::read_texture(device, target.texture.get());
}

TEST(BgrxPass, SwapsRedAndBlueOfTheEncodedBytesAndSetsAlpha) {
    gpu::Device& device = shared_device();
    // What the plain RGBA read-back gives as 10, 20, 30, 255 (and a translucent pixel beside it).
    auto source = testing::upload_picture(device, 2, 1, [](uint32_t x, uint32_t) {
        return x == 0 ? std::array<uint8_t, 4>{10, 20, 30, 255}
                      : std::array<uint8_t, 4>{200, 100, 0, 128};
    });
    ASSERT_TRUE(source) << source.error().message;
    uint64_t bind_groups = 5;
    auto picture = run_bgrx(device, source->view.get(), 2, 1, bind_groups);
    ASSERT_TRUE(picture) << picture.error().message;
    EXPECT_EQ(bind_groups, 6u);
    ASSERT_EQ(picture->width, 2u);
    const uint8_t* first = picture->pixel(0, 0);
    EXPECT_EQ((std::array<int, 4>{first[0], first[1], first[2], first[3]}),
              (std::array<int, 4>{30, 20, 10, 255}));
    const uint8_t* second = picture->pixel(1, 0);
    EXPECT_NEAR(second[0], 0, 1);
    EXPECT_NEAR(second[1], 100, 1);
    EXPECT_NEAR(second[2], 200, 1);
    EXPECT_EQ(second[3], 255);
}

TEST(BgrxPass, AZeroSizeMakesAOnePixelTarget) {
    gpu::Device& device = shared_device();
    auto source = testing::upload_picture(device, 1, 1, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{1, 2, 3, 255};
    });
    ASSERT_TRUE(source) << source.error().message;
    uint64_t bind_groups = 0;
    auto picture = run_bgrx(device, source->view.get(), 0, 0, bind_groups);
    ASSERT_TRUE(picture) << picture.error().message;
    EXPECT_EQ(picture->width, 1u);
    EXPECT_EQ(picture->height, 1u);
}

}  // namespace
}  // namespace tandra::render
