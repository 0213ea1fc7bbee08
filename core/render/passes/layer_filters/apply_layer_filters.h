#pragma once
// A layer's filters run in their list order on its picture, each reading what the one before
// drew, recorded into the frame's encoder: freeze frames, masks, blurs, outlines, shadows,
// glows, neon tubes, ambient match and the plain one-pass filters. It never fails: a filter
// that cannot run is skipped, except that a filter meant to hide part of the picture (a mask,
// background removal) and unable to tell what to hide draws the picture transparent and says
// why, rather than putting what it should hide on air.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/filter.h"
#include "render/passes/filter_passes/filter_pass.h"
#include "render/passes/layer_filters/ambient_params.h"
#include "render/passes/layer_filters/filter_handling.h"
#include "render/passes/layer_filters/layer_filter_caches.h"

namespace tandra::render {

struct LayerFilterInput {
    WGPUBindGroup picture = nullptr;  // the source's picture in the picture layout
    uint32_t width = 0;               // the layer's base size
    uint32_t height = 0;
    float alpha = 0;  // how the picture holds alpha: 0 straight, 1 premultiplied, 2 opaque
    float inset = 0;  // pixels of empty border around the content
    uint64_t layer_key = 0;
};

// What the chain asks of the filter kinds built elsewhere; each may be empty.
struct LayerFilterBuilders {
    // The block of a one-pass filter at the base size; none: no pass for that type (skipped).
    // The caller's closure holds the source's automatic key verdict.
    std::function<std::optional<FilterParams>(const Filter&, uint32_t width, uint32_t height,
                                              float alpha)>
        plain;
    // The mask block at the current size for a mask picture of the given size; empty:
    // `image_mask_params`.
    std::function<FilterParams(const Filter&, uint32_t width, uint32_t height, uint32_t mask_width,
                               uint32_t mask_height, float alpha)>
        mask;
    // A shader effect at the base size, told where the content lies; empty, or none: skipped
    // this frame.
    std::function<std::optional<PassOutput>(const Filter&, WGPUBindGroup picture, uint32_t width,
                                            uint32_t height, float alpha, const InnerRect&)>
        shader_effect;
    // The person matte of a background removal (the segmentation networks and matte passes,
    // run or not as the turn says, recorded into the chain's encoder) with its size; empty (no
    // network installed) or none (no matte yet): the picture is hidden.
    std::function<std::optional<PassOutput>(const Filter&, const SegmentationTurn&,
                                            WGPUCommandEncoder, WGPUBindGroup picture,
                                            uint32_t width, uint32_t height, float alpha)>
        person_matte;
    // The pictures around the layer for an ambient match that tints by position; empty, or none
    // (nothing around it): the whole picture takes the filter's measured tint.
    std::function<std::optional<AmbientNeighbours>(const Filter&)> ambient_neighbours;
    // The neon tube's light level this frame (1 when empty) and a shadow's lift (0 when empty).
    std::function<float(const Filter&)> neon_flicker;
    std::function<float(const Filter&)> shadow_lift;
};

struct FrozenFrame {
    Uuid filter;
    PassOutput picture;
};

// Why a filter drew its picture transparent this frame.
struct FilterStatus {
    Uuid filter;
    std::string text;
};

struct FilterChainResult {
    std::optional<PassOutput> current;  // none: no filter drew; the caller places the input
    std::vector<FrozenFrame> frozen;    // to go into the freeze cache (keep_frozen_frames)
    std::vector<FilterStatus> statuses;
};

// Disabled filters are passed over. Reads (and marks used) the caches' freeze frames, mask
// pictures and ambient tints; writes nothing into them.
FilterChainResult apply_layer_filters(PassRenderer& renderer, WGPUCommandEncoder encoder,
                                      LayerFilterCaches& caches, std::span<const Filter> filters,
                                      const LayerFilterInput& input,
                                      const LayerFilterBuilders& builders = {});

// Each frozen frame into the freeze cache under its filter id, replacing what was there.
void keep_frozen_frames(LayerFilterCaches& caches, std::vector<FrozenFrame> frozen);

// The status texts of the hiding filters that could not tell what to hide.
std::string mask_missing_status(std::string_view path);
inline constexpr std::string_view no_segmentation_model_status =
    "background removal: no person-segmentation model is installed; the picture is hidden";
inline constexpr std::string_view no_matte_yet_status =
    "background removal: no person matte yet; the picture is hidden until there is one";

}  // namespace tandra::render
