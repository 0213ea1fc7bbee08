// The real program clock, on its own thread with the system clock, drawing a two-layer scene with
// the GPU renderer on this machine's adapter; the frame is copied out through the renderer handle.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ffi/clock/gpu/gpu_program_renderer.h"
#include "ffi/clock/gpu/model_feed.h"
#include "ffi/renderer/renderer_handle.h"
#include "gpu/transfer.h"
#include "render/shaders/bindings.h"
#include "render/textures/texture_maker.h"

namespace tandra {
namespace {

// Red over the whole canvas, blue over its right half.
class TwoLayers final : public render::FramePhases {
  public:
    explicit TwoLayers(render::GpuRenderer& r) {
        for (const std::array<uint8_t, 4> rgba :
             {std::array<uint8_t, 4>{255, 0, 0, 255}, std::array<uint8_t, 4>{0, 0, 255, 255}}) {
            render::TextureSpec spec{"layer", 2, 2, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb,
                                     WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst};
            render::GpuPicture picture =
                render::make_texture_with_limits(r.device, *r.health, {}, spec);
            std::vector<uint8_t> pixels;
            for (int i = 0; i < 4; ++i) {
                pixels.insert(pixels.end(), rgba.begin(), rgba.end());
            }
            if (!picture || !gpu::write_texture(r.device, picture->texture.get(), pixels, 8)) {
                continue;
            }
            auto group = render::create_texture_group(r.device, r.pipelines.tex.get(),
                                                      picture->view.get(),
                                                      r.pipelines.linear.get());
            if (group) {
                pictures_.push_back(picture);
                groups_.push_back(std::move(*group));
            }
        }
    }

    std::optional<render::CanvasLayout> lay_out_canvas(const ModelState&, const Uuid&,
                                                       const Uuid&, int64_t) override {
        render::CanvasLayout layout;
        if (groups_.size() != 2) {
            return std::nullopt;
        }
        const double wide = 16.0 / 9;  // the canvas's width in units of its height
        render::PlacedLayer full;
        full.corners = {render::LayoutPoint{0, 0}, render::LayoutPoint{wide, 0},
                        render::LayoutPoint{wide, 1}, render::LayoutPoint{0, 1}};
        render::PlacedLayer right = full;
        right.corners = {render::LayoutPoint{wide / 2, 0}, render::LayoutPoint{wide, 0},
                         render::LayoutPoint{wide, 1}, render::LayoutPoint{wide / 2, 1}};
        layout.scene.layers = {full, right};
        layout.entries = {{0, 0, {}}, {1, 0, {}}};
        layout.pictures = {{groups_[0].get(), 2}, {groups_[1].get(), 2}};
        return layout;
    }

  private:
    std::vector<render::GpuPicture> pictures_;
    std::vector<gpu::Owned<WGPUBindGroup>> groups_;
};

TEST(GpuProgramFrames, TheClockDrawsTheProgramAndTheMainCopyHoldsItPixelByPixel) {
    auto model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        return clock::make_gpu_program_renderer(
            quiet,
            [](render::GpuRenderer& r) { return std::make_unique<TwoLayers>(r); });
    });
    clock::set_cpu_frames(*handle->state, true);

    std::vector<uint8_t> buffer(64 * 36 * 4, 0);
    int32_t answer = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answer == 1 && std::chrono::steady_clock::now() < deadline) {
        answer = frame_copy(handle.get(), feed, CopyTarget::Main, 64, 36, buffer.data(),
                            buffer.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string failure = *handle->state->start_failure.strict();
    const std::string error = *handle->state->error_text.strict();
    free_renderer_handle(std::move(handle));
    ASSERT_EQ(answer, 0) << "start failure: " << failure << "; last drawing: " << error;
    // Blue, green, red, alpha: red on the left half, blue on the right.
    for (uint32_t y = 0; y < 36; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            const uint8_t* px = buffer.data() + (uint64_t{y} * 64 + x) * 4;
            const std::array<uint8_t, 4> want =
                x < 32 ? std::array<uint8_t, 4>{0, 0, 255, 255}
                       : std::array<uint8_t, 4>{255, 0, 0, 255};
            ASSERT_EQ((std::array<uint8_t, 4>{px[0], px[1], px[2], px[3]}), want)
                << "at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tandra
