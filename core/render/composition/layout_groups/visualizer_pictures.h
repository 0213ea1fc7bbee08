#pragma once
// The pictures of audio visualizer layers: each drawn by one full-screen pass of the visualizer
// pipeline from the parameter block of the source's settings and its latest analysed frame, at
// the visualizer's natural size on each canvas. A picture is drawn again only when its block's
// fingerprint or its size changes; pictures no visualizer asks for any more go in the same tick.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "base/uuid.h"
#include "gpu/device.h"
#include "model/state/model_state.h"
#include "render/generated/fills/fills.h"
#include "render/generated/visualizer/visualizer_params.h"
#include "render/generated/visualizer/visualizer_registry.h"
#include "render/passes/filter_chain/generated_pictures.h"

namespace tandra::render {

// The gradient the visualizer shader takes from a fill: its kind, its angle and its colour at
// i / 63 for each of the 64 table entries.
visualizer::VisualizerGradient visualizer_gradient(const Fill& fill);

struct VisualizerPicture {
    uint64_t fingerprint = 0;
    GeneratedTexture texture;
};

struct VisualizerPictures {
    // By source and natural size.
    std::map<std::pair<Uuid, std::array<uint32_t, 2>>, VisualizerPicture> pictures;
    uint64_t drawn = 0;
    // The last pass that could not be drawn; its layer is left out until a pass succeeds.
    std::optional<std::string> failure;
};

// The visualizer's natural size in pixels on a canvas of `reference_height`.
std::array<uint32_t, 2> visualizer_pixels(const Source& source, double reference_height);

// The picture's group (premultiplied, against "tex") for the source at the size; none while it
// has none.
WGPUBindGroup visualizer_picture(const VisualizerPictures& pictures, const Uuid& source,
                                 std::array<uint32_t, 2> size);

struct VisualizerDrawKit {
    gpu::Device& device;
    GeneratedKit kit;
    WGPURenderPipeline pipeline = nullptr;
    uint32_t largest_side = 4096;
};

// Every visualizer source of the snapshot gets its picture for each canvas, from the registry's
// latest frame (none yet: an empty picture, the waveform's flat line). The ones in `on_program`
// are marked drawn in the registry, so its worker keeps analysing them.
void update_visualizer_pictures(const VisualizerDrawKit& kit, VisualizerPictures& pictures,
                                const ModelState& snapshot, const std::set<Uuid>& on_program,
                                visualizer::VisualizerRegistry& registry);

}  // namespace tandra::render
