#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/images/picture_store/animation_frames.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

const std::vector<uint8_t> first{10, 20, 30, 255, 40, 50, 60, 255};
const std::vector<uint8_t> second{200, 0, 0, 255, 0, 200, 100, 255};

PictureAnimation two_frames(uint32_t width, uint32_t height) {
    PictureAnimation animation;
    animation.frames = {first, second};
    animation.durations = {100, 100};
    animation.width = width;
    animation.height = height;
    return animation;
}

// A still can only be sampled: drawn through the B, G, R, X pass at its own size and read back,
// its opaque pixels come back with red and blue swapped.
std::vector<uint8_t> shown_pixels(gpu::Device& device, const PictureTexture& still) {
    static const BuiltinPipelines pipelines = std::move(*make_builtin_pipelines(device));
    auto group = create_texture_group(device, pipelines.tex.get(), still.texture->view.get(),
                                      pipelines.linear.get());
    EXPECT_TRUE(group) << group.error().message;
    auto target = gpu::create_texture(device, "probe", still.width, still.height,
                                      WGPUTextureFormat_RGBA8Unorm,
                                      WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
    EXPECT_TRUE(target) << target.error().message;
    const WGPUBindGroup groups[] = {group->get()};
    auto drawn = draw_full_screen(device, pipelines.fs_bgrx.get(), groups, target->get());
    EXPECT_TRUE(drawn) << drawn.error().message;
    auto read = gpu::read_texture(device, target->get());
    EXPECT_TRUE(read) << read.error().message;
    std::vector<uint8_t> rgba = read ? read->bytes : std::vector<uint8_t>{};
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::swap(rgba[i], rgba[i + 2]);
    }
    return rgba;
}

TEST(AnimationFrames, TheFrameDueIsWrittenOverTheStillWhileItIsOnAir) {
    gpu::Device& device = shared_device();
    GpuHealth health{[](std::string_view) {}};
    auto layout = std::move(*create_texture_group_layout(device));
    auto sampler = std::move(*create_linear_sampler(device));
    PictureStores stores;
    for (const char* path : {"/p/spin.gif", "/p/small.gif"}) {
        upload_still_picture(device, health, {}, {layout.get(), sampler.get()}, stores, path,
                             first, 2, 1);
    }
    PictureAnimations animations;
    animations.emplace("/p/spin.gif", two_frames(2, 1));
    animations.emplace("/p/small.gif", two_frames(4, 2));  // its still was made smaller
    animations.emplace("/p/unloaded.gif", two_frames(2, 1));
    const PicturePaths on_air{"/p/spin.gif", "/p/small.gif", "/p/unloaded.gif"};
    auto pixels = [&] { return shown_pixels(device, *stores.stills.at("/p/spin.gif")); };
    struct Case {
        int64_t frame_time_ms;
        bool on_air;
        size_t written;
        std::vector<uint8_t> shown;
    };
    const Case cases[] = {
        {1000, true, 1, first},    // starts playing: its frame is written though the same
        {1050, true, 0, first},
        {1150, true, 1, second},
        {1400, false, 0, second},  // off air: it stands still
        {61'000, false, 0, second},
        {61'050, true, 1, second},  // back on air: written again, where it stopped
        {61'150, true, 1, first},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(step_animations(device, stores, animations, c.on_air ? on_air : PicturePaths{},
                                  c.frame_time_ms),
                  c.written)
            << c.frame_time_ms;
        EXPECT_EQ(pixels(), c.shown) << c.frame_time_ms;
    }
    EXPECT_EQ(shown_pixels(device, *stores.stills.at("/p/small.gif")), first);
}

}  // namespace
}  // namespace tandra::render
