#pragma once
// What the shader tests share: pictures made in code and uploaded, targets read back, the fixed
// layouts and sampler, and the CPU side of the colour formulas the programs use.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/shaders/bindings.h"

namespace tandra::render::testing {

using Rgba = std::array<double, 4>;

inline double srgb_decode(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double srgb_encode(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(std::max(c, 0.0), 1.0 / 2.4) - 0.055;
}
inline double unit(uint8_t byte) { return byte / 255.0; }
inline int to_byte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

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
    picture.texture = TRY(gpu::create_texture(
        device, "test picture", width, height, format,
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
