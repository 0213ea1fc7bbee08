#pragma once
// A source's filters, run by the layer filter chain, as the general filter chain the filtered
// pictures of the scene drawing call: the picture it is handed gets a bind group, the chain's
// picture goes back with its size, and frames frozen on the way go into the freeze cache and
// back as state items.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/passes/filter_chain/linked_filter_chain.h"
#include "render/passes/layer_filters/apply_layer_filters.h"
#include "render/passes/shader_effects/shader_effect_pass.h"

namespace tandra::render {

// The plain filters' block, told the source's automatic key verdict.
using KeyedPlainParams = std::function<std::optional<FilterParams>(
    const Filter&, uint32_t width, uint32_t height, float alpha, const std::optional<AutoKey>&)>;

struct LayerChainContext {
    PassRenderer& renderer;
    LayerFilterCaches& caches;
    LayerFilterBuilders builders;  // its `plain` is replaced by `plain_params` when that is set
    KeyedPlainParams plain_params;
    // Filled after each run: why hiding filters drew their pictures transparent.
    std::vector<FilterStatus> statuses;
    // Shader filters' effects, recorded into the encoder each run is handed; none: shader
    // filters are skipped. Its `builders.shader_effect` is then replaced.
    ShaderEffectRunner* shader_effects = nullptr;
};

// Room around the picture for filters that draw beyond it (glows, shadows, outlines, neon): the
// chain pads the picture by the reach's whole pixels first, and its picture is that much larger
// on every side. No room for the kinds that show another source's picture at its own size.
struct LayerChainMargin {
    std::string source_type;
    float reach = 0;  // pixels, from `filter_reach`
};

// `filters`: the source's filters in order. The seed the filtered pictures pass tells layers
// apart and is the chain's layer key. `context` must outlive the returned chain.
GeneralFilterChain layer_filter_chain(LayerChainContext& context, std::vector<Filter> filters,
                                      LayerChainMargin margin = {});

}  // namespace tandra::render
