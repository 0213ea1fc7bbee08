#pragma once
// Layers being shown or hidden with a pack transition: each layer a run covers is drawn from a
// picture passed through the transition's shader at the run's progress, put in the group's
// override pictures just before the group's layers are drawn.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "render/composition/scenes/draw_context.h"
#include "render/composition/scenes/nested_sizes.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/composition/scenes/scene_services.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

// A pack transition's pipeline (the studio's shader layout: group 0 the first picture, 1 the
// parameter block, 2 the second picture) and its parameter values, 16 bytes each in the shader's
// order.
struct PackTransition {
    WGPURenderPipeline pipeline = nullptr;
    std::vector<std::array<float, 4>> params;
};

class PackTransitions {
  public:
    virtual ~PackTransitions() = default;
    // None when the transition can't be found or made.
    virtual std::optional<PackTransition> find(std::string_view id) = 0;
};

// The scene services of a draw that knows nothing but the layers' pack transitions.
class PackTransitionScenes final : public SceneServices {
  public:
    explicit PackTransitionScenes(PackTransitions* packs) : packs_(packs) {}
    PackTransitions* pack_transitions() override { return packs_; }

  private:
    PackTransitions* packs_;
};

// The layer's size on screen: its top and left edges times `height_px`, rounded, each side
// 1 to the smaller of `device_side` and 4096.
PixelSize layer_transition_size(const PlacedLayer& layer, uint32_t height_px, uint32_t device_side);

// What a transition shader's pass reads besides its settings: the picture's size, the time in
// seconds, the progress, the input's alpha mode (0 straight, 1 premultiplied, 2 opaque), the
// side mode (0 both pictures; 1 no outgoing one, 2 no incoming one, both then premultiplied) and
// the part of the pictures sampled.
struct ShaderPassValues {
    PixelSize size;
    float time_s = 0;
    double progress = 0;
    uint32_t input_alpha = 0;
    float side_mode = 0;
    std::array<float, 4> rect{0, 0, 1, 1};
};

// The block: a (size, texel size), b (time, progress, input alpha, side mode), c (the rectangle),
// then the parameters, 16 bytes each (one zero block when there are none).
std::vector<uint8_t> shader_pass_block(const ShaderPassValues& values,
                                       std::span<const std::array<float, 4>> params);

// The parameter block of one layer's pass: size, texel size, time 0, progress, the input's
// alpha mode, the second picture's (2 opaque or 1 premultiplied), the layer's source rectangle,
// then the parameters (one zero block when there are none).
std::vector<uint8_t> layer_transition_block(PixelSize size, double progress, uint32_t input_alpha,
                                            bool opaque_second, const std::array<float, 4>& rect,
                                            std::span<const std::array<float, 4>> params);

// For each run in order: its transition (or "fade" when it can't be had; neither: the run is
// left alone) over each covered layer's current picture (an override before it, premultiplied,
// else the layer's own), the result replacing the layer's override.
RenderResult<void> draw_layer_pack_transitions(FrameRoad& road, WGPUCommandEncoder encoder,
                                               const SceneGroup& group, const DrawContext& context,
                                               OverridePictures& overrides, uint32_t height_px,
                                               PackTransitions& packs);

}  // namespace tandra::render
