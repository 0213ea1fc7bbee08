#pragma once
// Drawing a small picture and reading it back: the check that the library, our declarations of
// it and the adapter work together, run before a renderer is trusted and by the tests.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/transfer.h"

namespace tandra::gpu {

// Fills a width x height texture of `format` by running `fragment_wgsl`'s entry point fs_main
// over it (a vertex stage that covers the target is supplied), and reads the texture back.
// fs_main takes `@builtin(position) p: vec4f` and returns `@location(0) vec4f`.
struct RenderOptions {
    uint32_t format = WGPUTextureFormat_RGBA8Unorm;
    WGPUColor clear{0, 0, 0, 0};  // the target's colour before drawing
    std::optional<WGPUBlendState> blend;  // none: the shader's colour replaces the target's
};
Result<Picture> render_picture(Device& device, std::string_view label,
                               std::string_view fragment_wgsl, uint32_t width, uint32_t height,
                               const RenderOptions& options = {});

// Compiles a shader, draws a 4x4 picture whose pixels encode their own position and checks
// every pixel read back: "the graphics card failed its self-test (...)" when one is wrong.
Result<void> self_test(Device& device);

}  // namespace tandra::gpu
