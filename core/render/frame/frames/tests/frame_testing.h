#pragma once
// A frame road on the tests' device, with the renderer's pipelines, and pictures made in code.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/textures/texture_maker.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render::testing {

inline const BuiltinPipelines& test_pipelines() {
    static BuiltinPipelines made = [] {
        auto pipelines = make_builtin_pipelines(gpu::testing::shared_device());
        if (!pipelines) {
            std::fprintf(stderr, "no built-in pipelines: %s\n", pipelines.error().message.c_str());
            std::abort();
        }
        return std::move(*pipelines);
    }();
    return made;
}

struct RoadFixture {
    GpuHealth health{[this](std::string_view line) { printed.emplace_back(line); }};
    std::vector<std::string> printed;
    std::vector<std::string> said;
    FrameRoad road{gpu::testing::shared_device(), health, test_pipelines(), 7};

    RoadFixture() {
        road.log = [this](std::string_view line) { said.emplace_back(line); };
    }

    // An sRGB RGBA picture of width x height holding `pixels` (4 bytes each, rows packed).
    GpuPicture picture(uint32_t width, uint32_t height, std::span<const uint8_t> pixels) {
        TextureSpec spec{"frame", width, height, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb,
                         WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst |
                             WGPUTextureUsage_CopySrc | WGPUTextureUsage_RenderAttachment};
        GpuPicture made = make_texture_with_limits(road.device, health, {}, spec);
        EXPECT_TRUE(made);
        auto written = gpu::write_texture(road.device, made->texture.get(), pixels, width * 4);
        EXPECT_TRUE(written) << written.error().message;
        return made;
    }

    GpuPicture flat(uint32_t width, uint32_t height, std::array<uint8_t, 4> rgba) {
        std::vector<uint8_t> pixels;
        for (uint32_t i = 0; i < width * height; ++i) {
            pixels.insert(pixels.end(), rgba.begin(), rgba.end());
        }
        return picture(width, height, pixels);
    }

    gpu::Owned<WGPUCommandEncoder> encoder() {
        const gpu::Procs& procs = road.device.procs();
        return gpu::Owned(procs.DeviceCreateCommandEncoder(road.device.raw(), nullptr),
                          procs.CommandEncoderRelease);
    }
};

}  // namespace tandra::render::testing
