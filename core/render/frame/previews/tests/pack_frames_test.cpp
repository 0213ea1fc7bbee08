#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "gpu/shader.h"
#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/full_screen_vertex_wgsl.h"
#include "render/frame/previews/pack_frames.h"
#include "render/frame/previews/preview_frames.h"

namespace tandra::render::previews {
namespace {

// A pack of one pass: the "from" picture mixed into the "to" picture by the progress, in linear
// light, premultiplied.
constexpr std::string_view mix_pack_wgsl_head = R"(
struct Params { progress: f32, mode: f32, pad0: f32, pad1: f32 }
@group(0) @binding(0) var from_tex: texture_2d<f32>;
@group(0) @binding(1) var from_samp: sampler;
@group(1) @binding(0) var to_tex: texture_2d<f32>;
@group(1) @binding(1) var to_samp: sampler;
@group(2) @binding(0) var<uniform> params: Params;

)";
constexpr std::string_view mix_pack_wgsl_tail = R"(
@fragment fn fs(in: VsOut) -> @location(0) vec4f {
    let a = textureSample(from_tex, from_samp, in.uv);
    let b = textureSample(to_tex, to_samp, in.uv);
    let c = mix(a, b, params.progress);
    return vec4f(c.rgb * c.a, c.a);
}
)";
constexpr std::string_view mix_pack_wgsl =
    joined_text<mix_pack_wgsl_head, full_screen_vertex_wgsl, mix_pack_wgsl_tail>;

class MixPack final : public PackEffect {
  public:
    MixPack(gpu::Device& device, WGPUBindGroupLayout tex, WGPUBindGroupLayout uniforms)
        : device_(device), uniforms_(uniforms) {
        auto module = gpu::compile_wgsl(device, "mix pack", mix_pack_wgsl);
        EXPECT_TRUE(module.has_value()) << module.error().message;
        module_ = std::move(module->module);
        const std::array<WGPUBindGroupLayout, 3> groups{tex, tex, uniforms};
        auto layout = create_pipeline_layout(device, "mix pack", groups);
        EXPECT_TRUE(layout.has_value()) << layout.error().message;
        layout_ = std::move(*layout);
        auto pipeline = create_full_screen_pipeline(
            device, {"mix pack", module_.get(), "fs", layout_.get(),
                     WGPUTextureFormat_RGBA8UnormSrgb, std::nullopt});
        EXPECT_TRUE(pipeline.has_value()) << pipeline.error().message;
        pipeline_ = std::move(*pipeline);
    }

    Result<void> encode(WGPUCommandEncoder encoder, WGPUTextureView target, WGPUBindGroup from,
                        WGPUBindGroup to, const PackFrameParams& params) override {
        seen.push_back(params);
        // One buffer a frame: every frame is recorded before any runs.
        const std::array<float, 4> values{params.progress, static_cast<float>(params.mode), 0, 0};
        auto buffer = TRY(gpu::create_buffer(device_, "mix pack params", sizeof(values),
                                             WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
        TRY(gpu::write_buffer(device_, buffer.get(), 0,
                              {reinterpret_cast<const uint8_t*>(values.data()), sizeof(values)}));
        auto group = TRY(create_buffer_group(device_, uniforms_, buffer.get()));
        const std::array<WGPUBindGroup, 3> groups{from, to, group.get()};
        TRY(encode_full_screen_pass(device_, encoder, pipeline_.get(), groups, target));
        buffers_.push_back(std::move(buffer));
        groups_.push_back(std::move(group));
        return {};
    }

    std::vector<PackFrameParams> seen;

  private:
    gpu::Device& device_;
    WGPUBindGroupLayout uniforms_;
    gpu::Owned<WGPUShaderModule> module_;
    gpu::Owned<WGPUPipelineLayout> layout_;
    gpu::Owned<WGPURenderPipeline> pipeline_;
    std::vector<gpu::Owned<WGPUBuffer>> buffers_;
    std::vector<gpu::Owned<WGPUBindGroup>> groups_;
};

struct Fixed {
    gpu::Owned<WGPUBindGroupLayout> tex;
    gpu::Owned<WGPUBindGroupLayout> uniforms;
    gpu::Owned<WGPUSampler> linear;
};

Fixed fixed(gpu::Device& device) {
    auto tex = create_texture_group_layout(device);
    auto uniforms = create_uniform_group_layout(device);
    auto linear = create_linear_sampler(device);
    EXPECT_TRUE(tex && uniforms && linear);
    return {std::move(*tex), std::move(*uniforms), std::move(*linear)};
}

std::vector<uint8_t> solid(uint32_t width, uint32_t height, std::array<uint8_t, 4> rgba) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < width * height; ++i) {
        bytes.insert(bytes.end(), rgba.begin(), rgba.end());
    }
    return bytes;
}

double decode(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
int encode(double c) {
    const double e = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(e * 255));
}

TEST(PackFrames, EveryProgressValueIsOneFrameReadBackFromOneEncoder) {
    gpu::Device& device = gpu::testing::shared_device();
    Fixed f = fixed(device);
    MixPack pack(device, f.tex.get(), f.uniforms.get());
    const auto red = solid(6, 4, {200, 0, 0, 255});
    const auto blue = solid(6, 4, {0, 0, 200, 255});
    const std::vector<double> progress{0, 1, 0.5};
    auto frames = pack_frames(device, pack, f.tex.get(), f.linear.get(), 6, 4,
                              {std::span<const uint8_t>(red), std::span<const uint8_t>(blue)},
                              progress);
    ASSERT_TRUE(frames.has_value()) << frames.error().message;
    ASSERT_EQ(frames->size(), 3u);
    const int half = encode(decode(200 / 255.0) / 2);
    const std::array<std::array<int, 4>, 3> expected{
        {{200, 0, 0, 255}, {0, 0, 200, 255}, {half, 0, half, 255}}};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ((*frames)[i].size(), 6u * 4 * 4);
        const uint8_t* probe = &(*frames)[i][(2 * 6 + 3) * 4];  // (3, 2)
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(probe[c], expected[i][c], 1) << "frame " << i << " channel " << c;
        }
    }
    ASSERT_EQ(pack.seen.size(), 3u);
    EXPECT_EQ(pack.seen[2].progress, 0.5f);
    EXPECT_EQ(pack.seen[0].width, 6u);
    EXPECT_FLOAT_EQ(pack.seen[0].inverse_height, 0.25f);
    EXPECT_EQ(pack.seen[0].mode, PackMode::both);
    EXPECT_TRUE(device.take_uncaptured_errors().empty());
}

TEST(PackFrames, OnlyAToPictureRendersWithModeOneAndNoPictureFails) {
    gpu::Device& device = gpu::testing::shared_device();
    Fixed f = fixed(device);
    MixPack pack(device, f.tex.get(), f.uniforms.get());
    const auto blue = solid(2, 2, {0, 0, 200, 255});
    const std::vector<double> progress{0};
    auto frames = pack_frames(device, pack, f.tex.get(), f.linear.get(), 2, 2,
                              {std::nullopt, std::span<const uint8_t>(blue)}, progress);
    ASSERT_TRUE(frames.has_value()) << frames.error().message;
    ASSERT_EQ(pack.seen.size(), 1u);
    EXPECT_EQ(pack.seen[0].mode, PackMode::only_to);
    // The missing "from" side shows the "to" picture.
    EXPECT_NEAR((*frames)[0][2], 200, 1);

    auto none = pack_frames(device, pack, f.tex.get(), f.linear.get(), 2, 2, {}, progress);
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().message, "pack_frames needs a picture of the size given");
}

// Frames a pass leaves translucent come back with straight alpha.
TEST(PreviewFrames, TranslucentPixelsComeBackWithStraightAlpha) {
    gpu::Device& device = gpu::testing::shared_device();
    constexpr std::string_view wgsl = R"(
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
    let uv = vec2f(f32((i * 2u) & 2u), f32(i & 2u));
    return vec4f(2.0 * uv.x - 1.0, 1.0 - 2.0 * uv.y, 0.0, 1.0);
}
@fragment fn fs() -> @location(0) vec4f {
    // Stored sRGB-encoded as (100, 0, 0, 128).
    return vec4f(0.127438, 0.0, 0.0, 128.0 / 255.0);
}
)";
    auto module = gpu::compile_wgsl(device, "translucent", wgsl);
    ASSERT_TRUE(module.has_value()) << module.error().message;
    auto layout = create_pipeline_layout(device, "translucent", {});
    ASSERT_TRUE(layout.has_value()) << layout.error().message;
    auto pipeline = create_full_screen_pipeline(
        device, {"translucent", module->module.get(), "fs", layout->get(),
                 WGPUTextureFormat_RGBA8UnormSrgb, std::nullopt});
    ASSERT_TRUE(pipeline.has_value()) << pipeline.error().message;
    auto frames = render_preview_frames(
        device, "thumbnails", 3, 3, 2,
        [&](WGPUCommandEncoder encoder, WGPUTextureView target, size_t) {
            return encode_full_screen_pass(device, encoder, pipeline->get(), {}, target);
        });
    ASSERT_TRUE(frames.has_value()) << frames.error().message;
    ASSERT_EQ(frames->size(), 2u);
    EXPECT_EQ((*frames)[1][3], 128);
    EXPECT_NEAR((*frames)[1][0], 199, 2);  // 100 x 255 / 128
    EXPECT_EQ((*frames)[1][1], 0);
}

}  // namespace
}  // namespace tandra::render::previews
