#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gpu/binding_procs.h"
#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/yuv/yuv_params.h"
#include "render/card/yuv/yuv_upload.h"

namespace tandra::render {
namespace {

using gpu::Owned;

YuvUpload& upload() {
    static std::optional<YuvUpload> made;
    if (!made) {
        auto u = make_yuv_upload(gpu::testing::shared_device());
        if (!u) {
            std::fprintf(stderr, "no YUV upload converter: %s\n", u.error().message.c_str());
            std::abort();
        }
        made.emplace(std::move(*u));
    }
    return *made;
}

struct Plane {
    uint32_t format = WGPUTextureFormat_R8Unorm;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;  // rows without padding
};

// Uploads the planes, draws the converter over a width x height RGBA8 target and reads it back.
Result<gpu::Picture> convert(const std::vector<Plane>& planes, const YuvParams& params) {
    gpu::Device& device = gpu::testing::shared_device();
    const gpu::BindingProcs& bindings = *TRY(gpu::binding_procs());
    const gpu::Procs& procs = device.procs();
    std::vector<Owned<WGPUTexture>> textures;
    std::vector<Owned<WGPUTextureView>> views;
    for (const Plane& plane : planes) {
        auto texture =
            TRY(gpu::create_texture(device, "yuv plane", plane.width, plane.height, plane.format,
                                    WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst));
        TRY(gpu::write_texture(device, texture.get(), plane.bytes,
                               plane.width * gpu::bytes_per_pixel(plane.format)));
        views.emplace_back(procs.TextureCreateView(texture.get(), nullptr),
                           procs.TextureViewRelease);
        textures.push_back(std::move(texture));
    }
    auto buffer = TRY(gpu::create_buffer(device, "yuv params", sizeof(YuvParams),
                                         WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
    TRY(gpu::write_buffer(device, buffer.get(), 0,
                          {reinterpret_cast<const uint8_t*>(&params), sizeof(params)}));
    size_t n = planes.size();
    WGPUBindGroupEntry entries[6]{};
    const size_t plane_of[6] = {0, std::min<size_t>(1, n - 1), std::min<size_t>(2, n - 1), 0,
                                0, std::min<size_t>(3, n - 1)};
    for (uint32_t binding = 0; binding < 6; ++binding) {
        entries[binding].binding = binding;
        entries[binding].textureView = views[plane_of[binding]].get();
    }
    entries[yuv_sampler_binding].textureView = nullptr;
    entries[yuv_sampler_binding].sampler = upload().chroma.get();
    entries[yuv_params_binding].textureView = nullptr;
    entries[yuv_params_binding].buffer = buffer.get();
    entries[yuv_params_binding].size = WGPU_WHOLE_SIZE;
    WGPUBindGroupDescriptor descriptor{};
    descriptor.layout = upload().layout.get();
    descriptor.entryCount = 6;
    descriptor.entries = entries;
    auto group = TRY(device.scoped("bind group yuv in", [&] {
        return Owned(bindings.DeviceCreateBindGroup(device.raw(), &descriptor),
                     bindings.BindGroupRelease);
    }));
    auto target = TRY(gpu::create_texture(
        device, "capture picture", params.width, params.height, WGPUTextureFormat_RGBA8Unorm,
        WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc));
    WGPUBindGroup bound[] = {group.get()};
    TRY(draw_full_screen(device, upload().pipeline.get(), bound, target.get(),
                         WGPUColor{0, 0, 0, 1}));
    return gpu::read_texture(device, target.get());
}

// The converter's formula on the CPU, for 8-bit samples.
std::array<int, 3> expected_rgb(const YuvParams& p, int y, int u, int v) {
    double yy = (y / 255.0 - p.range[0]) * p.range[1];
    double cu = (u / 255.0 - p.range[2]) * p.range[3];
    double cv = (v / 255.0 - p.range[2]) * p.range[3];
    const auto& m = p.matrix;
    double rgb[3] = {yy + m[0] * cv, yy + m[1] * cu + m[2] * cv, yy + m[3] * cu};
    std::array<int, 3> out{};
    for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<int>(std::lround(std::clamp(rgb[k], 0.0, 1.0) * 255));
    }
    return out;
}

YuvParams params_for(YuvLayout layout, uint32_t width, uint32_t height,
                     std::array<float, 4> range = yuv_limited_range) {
    YuvParams p;
    p.mode = static_cast<uint32_t>(layout);
    p.width = width;
    p.height = height;
    p.range = range;
    p.matrix = yuv_matrix(0.0722, 0.2126);
    return p;
}

// One pixel of the output: the luma and chroma samples it is made of (chroma averaged where the
// layout averages; the averages chosen whole) and its alpha.
struct Probe {
    uint32_t x;
    double y, u, v;
    int alpha;
};

struct Case {
    std::string name;
    YuvLayout layout;
    uint32_t width;
    std::vector<Plane> planes;  // height 2 throughout
    std::vector<Probe> probes;  // on both rows
    std::array<float, 4> range = yuv_limited_range;
};

Plane filled(uint32_t format, uint32_t width, uint32_t height, std::vector<uint8_t> texel) {
    Plane plane{format, width, height, {}};
    for (uint32_t i = 0; i < width * height; ++i) {
        plane.bytes.insert(plane.bytes.end(), texel.begin(), texel.end());
    }
    return plane;
}

// Luma values 16, 81, 150, 235 along a row of four pixels.
Plane luma_row(uint32_t width) {
    Plane plane{WGPUTextureFormat_R8Unorm, width, 2, {}};
    const uint8_t values[] = {16, 81, 150, 235};
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            plane.bytes.push_back(values[x % 4]);
        }
    }
    return plane;
}

TEST(YuvUpload, EachLayoutConvertsAsTheCpuFormulaSays) {
    // Two YUY2 texels per row: (Y0 100, U 60, Y1 120, V 200) and (Y0 140, U 180, Y1 160, V 40).
    // An odd pixel averages its chroma with the next pair's; the last one with itself.
    Plane yuy2{WGPUTextureFormat_RGBA8Unorm, 2, 2, {}};
    Plane uyvy{WGPUTextureFormat_RGBA8Unorm, 2, 2, {}};
    for (int row = 0; row < 2; ++row) {
        yuy2.bytes.insert(yuy2.bytes.end(), {100, 60, 120, 200, 140, 180, 160, 40});
        uyvy.bytes.insert(uyvy.bytes.end(), {60, 100, 200, 120, 180, 140, 40, 160});
    }
    const std::vector<Probe> pairs = {{0, 100, 60, 200, 255},
                                      {1, 120, 120, 120, 255},
                                      {2, 140, 180, 40, 255},
                                      {3, 160, 180, 40, 255}};
    const std::vector<Probe> luma_probes = {{0, 16, 90, 240, 255},
                                            {1, 81, 90, 240, 255},
                                            {2, 150, 90, 240, 255},
                                            {3, 235, 90, 240, 255}};
    std::vector<Probe> alpha_probes = luma_probes;
    for (Probe& probe : alpha_probes) {
        probe.alpha = 128;
    }
    const std::vector<Case> cases = {
        {"nv12",
         YuvLayout::nv12,
         4,
         {luma_row(4), filled(WGPUTextureFormat_RG8Unorm, 2, 1, {90, 240})},
         luma_probes},
        {"nv12 black and white",
         YuvLayout::nv12,
         4,
         {luma_row(4), filled(WGPUTextureFormat_RG8Unorm, 2, 1, {128, 128})},
         {{0, 16, 128, 128, 255}, {3, 235, 128, 128, 255}}},
        {"nv12 of odd width",
         YuvLayout::nv12,
         3,
         {luma_row(3), filled(WGPUTextureFormat_RG8Unorm, 1, 1, {90, 240})},
         {{0, 16, 90, 240, 255}, {2, 150, 90, 240, 255}}},
        {"yuy2", YuvLayout::yuy2, 4, {yuy2}, pairs},
        {"uyvy", YuvLayout::uyvy, 4, {uyvy}, pairs},
        {"planar 4:2:0",
         YuvLayout::planar,
         4,
         {luma_row(4), filled(WGPUTextureFormat_R8Unorm, 2, 1, {90}),
          filled(WGPUTextureFormat_R8Unorm, 2, 1, {240})},
         luma_probes},
        {"planar with alpha",
         YuvLayout::planar_alpha,
         4,
         {luma_row(4), filled(WGPUTextureFormat_R8Unorm, 2, 1, {90}),
          filled(WGPUTextureFormat_R8Unorm, 2, 1, {240}),
          filled(WGPUTextureFormat_R8Unorm, 4, 2, {128})},
         alpha_probes},
        {"full range nv12",
         YuvLayout::nv12,
         4,
         {luma_row(4), filled(WGPUTextureFormat_RG8Unorm, 2, 1, {90, 240})},
         luma_probes,
         yuv_full_range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YuvParams params = params_for(c.layout, c.width, 2, c.range);
        auto picture = convert(c.planes, params);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        for (uint32_t row = 0; row < 2; ++row) {
            for (const Probe& probe : c.probes) {
                SCOPED_TRACE("pixel " + std::to_string(probe.x) + "," + std::to_string(row));
                auto want = expected_rgb(params, static_cast<int>(probe.y),
                                         static_cast<int>(probe.u), static_cast<int>(probe.v));
                const uint8_t* got = picture->pixel(probe.x, row);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(got[k], want[k], 1) << "channel " << k;
                }
                EXPECT_NEAR(got[3], probe.alpha, 1) << "alpha";
            }
        }
    }
}

// Limited-range black and white come out exact: 16 is black, 235 white.
TEST(YuvUpload, LimitedRangeEndsAreBlackAndWhite) {
    YuvParams params = params_for(YuvLayout::nv12, 4, 2);
    auto picture =
        convert({luma_row(4), filled(WGPUTextureFormat_RG8Unorm, 2, 1, {128, 128})}, params);
    ASSERT_TRUE(picture.has_value()) << picture.error().message;
    const uint8_t* black = picture->pixel(0, 0);
    const uint8_t* white = picture->pixel(3, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(black[k], 0) << "channel " << k;
        EXPECT_EQ(white[k], 255) << "channel " << k;
    }
}

}  // namespace
}  // namespace tandra::render
