#pragma once
// An input overlay source's input for its layers and filters. The plan reads the source's
// settings, finds its layout and its key atlas and builds the quads from the frame's input
// snapshot; it needs no card, so an unchanged overlay is found unchanged before any GPU work.
// The drawing then records the "input overlay" pass only when the kept picture was made for
// another hash or size.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "input/input_hub.h"
#include "input/overlay_layout.h"
#include "model/records/values/property_bag.h"
#include "render/generated/input_overlay/layout_cache.h"
#include "render/passes/filter_chain/overlay_pictures.h"
#include "render/passes/filter_inputs/generated_inputs.h"
#include "render/passes/filter_phase/filter_input.h"

namespace tandra::render {

struct OverlayInputPlan {
    PictureSize size;  // the layout's, cut to the card's largest side and 8192
    std::string atlas_path;
    PictureSize atlas;
    std::vector<OverlayQuad> quads;
    uint64_t hash = 0;
};

// What the plan looks up around it: the layout of a "config" path (the renderer's layout cache)
// and the size of a decoded still picture (none while it is not decoded).
struct OverlayLookups {
    std::function<OverlayLayoutResult<input::OverlayLayout>(const std::string& path)> layout;
    std::function<std::optional<PictureSize>(const std::string& path)> atlas;
};

// None without a "config", with a layout that failed to load (its message is the cache's to
// keep), without a "texture" or with an atlas not yet decoded.
std::optional<OverlayInputPlan> plan_input_overlay(const PropertyBag& props,
                                                   const OverlayLookups& lookups,
                                                   const input::InputSnapshot& snapshot,
                                                   uint32_t device_largest_side);

// The kept picture of `source` was drawn for this plan.
bool overlay_picture_current(const GeneratedTextures& textures, const Uuid& source,
                             const OverlayInputPlan& plan);

// The source's generated input (premultiplied, key "input:" and the hash in hexadecimal), kept
// in `textures` and marked in `used`. `encoder` is asked for only when the picture is drawn;
// `atlas_group` binds the atlas picture in the picture layout.
Result<ChainInput> draw_input_overlay(gpu::Device& device,
                                      const std::function<WGPUCommandEncoder()>& encoder,
                                      GeneratedTextures& textures, UuidSet& used,
                                      const Uuid& source, const OverlayKit& kit,
                                      const OverlayInputPlan& plan, WGPUBindGroup atlas_group);

}  // namespace tandra::render
