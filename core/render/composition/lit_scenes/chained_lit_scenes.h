#pragma once
// The lighting step's pieces filtered by the renderer's layer filter chain, each piece under its
// own key so the chain's caches keep it from one frame to the next.

#include "render/composition/lit_scenes/lit_scene_services.h"
#include "render/passes/layer_chain_hook/layer_chain_hook.h"

namespace tandra::render {

// `chain` must outlive the hooks.
LitSceneHooks chained_lit_scene_hooks(LayerChainContext& chain);

}  // namespace tandra::render
