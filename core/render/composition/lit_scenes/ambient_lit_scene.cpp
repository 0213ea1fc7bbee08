#include "render/composition/lit_scenes/ambient_lit_scene.h"

#include "render/passes/layer_crops/filter_layer_picture.h"

namespace tandra::render {

RenderResult<std::optional<PassOutput>> ambient_lit_scene(PassRenderer& renderer,
                                                          WGPUCommandEncoder encoder,
                                                          const LitSceneRequest& request,
                                                          const LitSceneSteps& steps) {
    std::optional<AmbientSplit> split = ambient_split(request.filters, steps.has_pass);
    if (!split) {
        return std::optional<PassOutput>{};
    }
    const std::vector<LitRun> runs = lit_scene_runs(request.light, request.tied);
    if (runs.empty()) {
        return std::optional<PassOutput>{};
    }
    std::vector<CropStep> crops;
    if (steps.crops) {
        crops = steps.crops(split->lit, request.width, request.height);
    }
    std::vector<PassOutput> pieces;
    for (uint64_t k = 0; k < runs.size(); ++k) {
        auto drawn = steps.draw_run(runs[k]);
        if (!drawn) {
            return std::unexpected(std::move(drawn.error()));
        }
        PassOutput piece = std::move(*drawn);
        if (runs[k].light) {
            // Light is only cut, never tinted by what reacts to it.
            if (auto cropped = crop_steps(renderer, encoder, crops, piece.bind_group(), piece.width,
                                          piece.height, 1)) {
                piece = std::move(*cropped);
            }
        } else if (steps.filter) {
            if (auto filtered = steps.filter(piece, split->lit, lit_run_key(request.scene, k))) {
                piece = std::move(*filtered);
            }
        }
        pieces.push_back(std::move(piece));
    }
    auto lit = steps.stack(pieces);
    if (!lit) {
        return std::unexpected(std::move(lit.error()));
    }
    if (!split->after.empty() && steps.filter) {
        if (auto after = steps.filter(*lit, split->after, after_the_light_key(request.scene))) {
            return std::optional<PassOutput>(std::move(*after));
        }
    }
    return std::optional<PassOutput>(std::move(*lit));
}

}  // namespace tandra::render
