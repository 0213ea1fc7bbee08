#pragma once
// A scene of two layers for the GPU renderer, made in code: red over the whole canvas, blue over
// its right half. Drawn by the tests that follow a program frame out through the clock; the
// clock's benchmark makes its layers with the same flat pictures.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::frame_testing {

// A 2 x 2 picture of one colour and the texture group that draws it.
struct FlatPicture {
    render::GpuPicture picture;
    gpu::Owned<WGPUBindGroup> group;
};

// None when the card refuses the texture, its pixels or its group.
inline std::optional<FlatPicture> flat_picture(render::GpuRenderer& r,
                                               const std::array<uint8_t, 4>& rgba) {
    render::TextureSpec spec{"layer", 2, 2, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb,
                             WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst};
    render::GpuPicture picture = render::make_texture_with_limits(r.device, *r.health, {}, spec);
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i) {
        pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    }
    if (!picture || !gpu::write_texture(r.device, picture->texture.get(), pixels, 8)) {
        return std::nullopt;
    }
    auto group = render::create_texture_group(r.device, r.pipelines.tex.get(),
                                              picture->view.get(), r.pipelines.linear.get());
    if (!group) {
        return std::nullopt;
    }
    return FlatPicture{std::move(picture), std::move(*group)};
}

// Red over the whole canvas, blue over its right half.
class TwoLayers final : public render::FramePhases {
  public:
    explicit TwoLayers(render::GpuRenderer& r) {
        for (const std::array<uint8_t, 4> rgba :
             {std::array<uint8_t, 4>{255, 0, 0, 255}, std::array<uint8_t, 4>{0, 0, 255, 255}}) {
            if (auto made = flat_picture(r, rgba)) {
                layers_.push_back(std::move(*made));
            }
        }
    }

    std::optional<render::CanvasLayout> lay_out_canvas(const ModelState&, const Uuid&,
                                                       const Uuid&, int64_t) override {
        render::CanvasLayout layout;
        if (layers_.size() != 2) {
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
        layout.pictures = {{layers_[0].group.get(), 2}, {layers_[1].group.get(), 2}};
        return layout;
    }

  private:
    std::vector<FlatPicture> layers_;
};

}  // namespace tandra::frame_testing
