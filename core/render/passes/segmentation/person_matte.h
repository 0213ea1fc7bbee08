#pragma once
// Background removal's person matte on the renderer's device: on the frames its turn says, the
// layer's picture is copied at the size the network may see, the networks of the filter's
// quality run over it (the one of the picture's orientation over the whole picture, the square
// or the wide one over the box around the person) and the matte passes fuse their masks into
// the state's matte, with the guided filter's coefficients when the filter wants detailed
// edges; on the other frames the state's last matte serves again.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "render/passes/layer_filters/apply_layer_filters.h"
#include "segment/segment_network_cache.h"

namespace tandra::render {

using PersonMatteBuilder = decltype(LayerFilterBuilders::person_matte);

// Empty when `models` has no model file for any choice: the filter then stays without a
// network and hides the picture, saying so. Otherwise a builder that keeps its own network
// cache (one network per choice, built on first use) and the matte passes' pipelines, and
// records into the encoder it is given; it gives nothing, and the filter hides the picture,
// while a network of the quality or the matte's objects cannot be made.
// `renderer` must outlive the builder.
PersonMatteBuilder person_matte_builder(
    PassRenderer& renderer,
    segmentation::SegmentModelSource models = segmentation::builtin_segment_model);

// The sizes of the textures a layer's matte state keeps beside its matte: the two mask planes
// and the guided filter's coefficients, those it has made.
std::vector<std::pair<uint32_t, uint32_t>> person_matte_textures(const PersonMatteState& state);

}  // namespace tandra::render
