#include "model/scans/main_program_scene.h"

#include "model/state/model_queries.h"

namespace tandra {

std::optional<Uuid> main_program_scene(const ModelState& state) {
    const Canvas* canvas = main_canvas(state);
    if (canvas == nullptr) {
        return std::nullopt;
    }
    const Uuid* scene = state.program.find(canvas->id);
    return scene != nullptr ? std::optional<Uuid>(*scene) : std::nullopt;
}

std::optional<Uuid> main_program_scene(const ModelHandle& model) {
    return main_program_scene(*model_snapshot(model));
}

}  // namespace tandra
