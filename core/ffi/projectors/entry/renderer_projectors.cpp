#include "ffi/projectors/entry/renderer_projectors.h"

#include "ffi/renderer_side_slots.h"

namespace tandra {
namespace {

RendererSideSlots<ProjectorRegistry>& projector_slots() {
    static RendererSideSlots<ProjectorRegistry> slots;
    return slots;
}

}  // namespace

void adopt_renderer_projectors(TandraRenderer& renderer,
                               std::shared_ptr<ProjectorRegistry> registry) {
    projector_slots().adopt(renderer, std::move(registry));
}

std::shared_ptr<ProjectorRegistry> renderer_projectors(TandraRenderer& renderer) {
    return projector_slots().of(renderer);
}

}  // namespace tandra
