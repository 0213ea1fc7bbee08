#pragma once
// Background removal's person matte on the renderer's device: on the frames its turn says, the
// layer's picture is copied at the size the network may see, the network chosen by the filter's
// quality and the picture's orientation runs over it, and its mask becomes the state's matte;
// on the other frames the state's last matte serves again.

#include <functional>

#include "render/layer_filters/apply_layer_filters.h"
#include "segment/segment_network_cache.h"

namespace tandra::render {

using PersonMatteBuilder = decltype(LayerFilterBuilders::person_matte);

// Empty when `models` has no model file for any choice: the filter then stays without a
// network and hides the picture, saying so. Otherwise a builder that keeps its own network
// cache (one network per choice, built on first use) and records into the encoder it is given;
// it gives nothing, and the filter hides the picture, while the chosen network cannot be made.
// `renderer` must outlive the builder.
PersonMatteBuilder person_matte_builder(
    PassRenderer& renderer,
    segmentation::SegmentModelSource models = segmentation::builtin_segment_model);

}  // namespace tandra::render
