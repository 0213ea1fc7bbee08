#pragma once
// A scene of two layers for the GPU renderer, made in code: red over the whole canvas, blue over
// its right half. Drawn by the tests that follow a program frame out through the clock.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ffi/clock/gpu/gpu_program_renderer.h"
#include "gpu/transfer.h"
#include "render/shaders/bindings.h"
#include "render/textures/texture_maker.h"

namespace tandra::frame_testing {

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

}  // namespace tandra::frame_testing
