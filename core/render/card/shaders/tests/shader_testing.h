#pragma once
// What the shader tests share: pictures made in code and uploaded, targets read back, the fixed
// layouts and sampler, and the CPU side of the colour formulas the programs use.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"

namespace tandra::render::testing {

using Rgba = std::array<double, 4>;

inline double srgb_decode(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double srgb_encode(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(std::max(c, 0.0), 1.0 / 2.4) - 0.055;
}
inline double unit(uint8_t byte) {
    return byte / 255.0;
}
inline int to_byte(double v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// A texture of the given format with its view, usable for sampling.
struct TestPicture {
    gpu::Owned<WGPUTexture> texture;
    gpu::Owned<WGPUTextureView> view;
};

// Uploads width x height pixels of `format` (4 bytes a pixel) given by `pixel(x, y)`.
inline Result<TestPicture> upload_picture(
    gpu::Device& device, uint32_t width, uint32_t height,
    const std::function<std::array<uint8_t, 4>(uint32_t, uint32_t)>& pixel,
    uint32_t format = WGPUTextureFormat_RGBA8UnormSrgb) {
    std::vector<uint8_t> bytes;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            auto p = pixel(x, y);
            bytes.insert(bytes.end(), p.begin(), p.end());
        }
    }
    TestPicture picture;
    picture.texture =
        TRY(gpu::create_texture(device, "test picture", width, height, format,
                                WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst));
    TRY(gpu::write_texture(device, picture.texture.get(), bytes, width * 4));
    picture.view = gpu::Owned(device.procs().TextureCreateView(picture.texture.get(), nullptr),
                              device.procs().TextureViewRelease);
    return picture;
}

inline Result<gpu::Owned<WGPUTexture>> render_target(gpu::Device& device, uint32_t width,
                                                     uint32_t height, uint32_t format) {
    return gpu::create_texture(device, "test target", width, height, format,
                               WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
}

// The group layouts and the sampler, made once for the shared device.
struct Fixed {
    gpu::Owned<WGPUSampler> sampler;
    gpu::Owned<WGPUBindGroupLayout> texture_layout;
    gpu::Owned<WGPUBindGroupLayout> uniform_layout;
    gpu::Owned<WGPUBindGroupLayout> storage_layout;
};

inline Fixed& fixed() {
    static Fixed made = [] {
        gpu::Device& device = gpu::testing::shared_device();
        auto sampler = create_linear_sampler(device);
        auto texture_layout = create_texture_group_layout(device);
        auto uniform_layout = create_uniform_group_layout(device);
        auto storage_layout = create_storage_group_layout(device);
        for (const std::string& error :
             {sampler ? std::string() : sampler.error().message,
              texture_layout ? std::string() : texture_layout.error().message,
              uniform_layout ? std::string() : uniform_layout.error().message,
              storage_layout ? std::string() : storage_layout.error().message}) {
            if (!error.empty()) {
                std::fprintf(stderr, "no fixed layouts for the shader tests: %s\n", error.c_str());
                std::abort();
            }
        }
        return Fixed{std::move(*sampler), std::move(*texture_layout), std::move(*uniform_layout),
                     std::move(*storage_layout)};
    }();
    return made;
}

// A uniform buffer holding `record`'s bytes.
template <typename Record>
Result<gpu::Owned<WGPUBuffer>> uniform_buffer(gpu::Device& device, const Record& record) {
    auto buffer = TRY(gpu::create_buffer(device, "test uniforms", sizeof(Record),
                                         WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
    TRY(gpu::write_buffer(device, buffer.get(), 0,
                          {reinterpret_cast<const uint8_t*>(&record), sizeof(Record)}));
    return buffer;
}

}  // namespace tandra::render::testing

namespace tandra::render::testing {

// The sampler's view of a picture stored as sRGB bytes: decoded, then filtered bilinearly with
// the edges clamped (alpha is not decoded).
inline Rgba sample_bilinear(const std::function<std::array<uint8_t, 4>(uint32_t, uint32_t)>& at,
                            uint32_t width, uint32_t height, double u, double v) {
    auto texel = [&](int x, int y) {
        auto p = at(static_cast<uint32_t>(std::clamp(x, 0, int(width) - 1)),
                    static_cast<uint32_t>(std::clamp(y, 0, int(height) - 1)));
        return Rgba{srgb_decode(p[0] / 255.0), srgb_decode(p[1] / 255.0), srgb_decode(p[2] / 255.0),
                    p[3] / 255.0};
    };
    double x = u * width - 0.5;
    double y = v * height - 0.5;
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    double fx = x - x0;
    double fy = y - y0;
    Rgba out{};
    for (int k = 0; k < 4; ++k) {
        double top = texel(x0, y0)[k] * (1 - fx) + texel(x0 + 1, y0)[k] * fx;
        double bottom = texel(x0, y0 + 1)[k] * (1 - fx) + texel(x0 + 1, y0 + 1)[k] * fx;
        out[k] = top * (1 - fy) + bottom * fy;
    }
    return out;
}

inline double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Compares a pixel of an sRGB target with a linear, premultiplied expectation.
inline void expect_srgb_pixel(const gpu::Picture& picture, uint32_t x, uint32_t y, const Rgba& want,
                              int tolerance) {
    const uint8_t* got = picture.pixel(x, y);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[k], to_byte(srgb_encode(want[k])), tolerance) << "channel " << k;
    }
    EXPECT_NEAR(got[3], to_byte(want[3]), tolerance) << "alpha";
}

}  // namespace tandra::render::testing
