#pragma once
// Rebuilding a Move frame's nesting: the flat list of placed layers, each with the clip regions
// it must stay inside (one per nesting level), turned back into nested synthetic group scenes
// with white clip-mask layers for the regions' shapes. Ids of groups, group layers and masks
// follow from the region ids, the shape index and a per-frame counter alone, so the same frame
// input gives the same ids.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/filter.h"
#include "model/records/scenes/frame_size.h"
#include "model/records/layers/item.h"
#include "model/state/model_state.h"
#include "render/common/pass_values/pass_values.h"  // derive_id
#include "render/passes/move_transition/layer_matching.h"

namespace tandra::render {

// The id the Move frame's clip-mask layers show: a white colour source.
inline constexpr Uuid move_clip_source_id{
    {0x6d, 0x6f, 0x76, 0x65, 0x63, 0x6c, 0x69, 0x70, 0, 0, 0, 0, 0, 0, 0, 1}};

// The opacity a frame gives a layer instead of its own; -1 marks a layer drawn only as a clip
// mask for the layers clipped to it.
using MoveOpacityOverrides = std::map<Uuid, float>;
inline constexpr float clip_mask_only = -1;

// A placed layer of a Move frame with its clip regions, outermost level first.
struct MoveOutputLayer {
    Item layer;
    std::vector<ClipRegion> regions;
};

// What building groups works in: the frame's model copy (it receives the group scenes), the
// canvas and layout frame of the synthetic scenes, the counter that keeps one frame's group ids
// apart, and the frame's opacity overrides.
struct MoveGroupNesting {
    ModelState& model;
    Uuid canvas;
    FrameSize frame;
    unsigned __int128 counter = 0;
    MoveOpacityOverrides& opacity;
};

// A 128-bit tag: low word, high word.
struct GroupTag {
    uint64_t low = 0;
    uint64_t high = 0;
};

inline constexpr uint64_t move_fx_tag = 0x6d6f76652d667800;
inline constexpr uint64_t alone_tag = 0x616c6f6e65000000;
inline constexpr uint64_t mask_tag = 0x6d61736b00000000;
inline constexpr uint64_t cut_tag = 0x6375740000000000;
inline constexpr uint64_t group_layer_tag = 0x6c61796572000000;

// Appends `layers` nested from level `depth` (0 at the top): runs of layers sharing their region
// at that level become groups, inside clip masks of the region's shapes (the first shape
// outermost), with the region scene's filters when it asks. An isolated region's group is one
// layer that clips as its first member did, its members' clip relations kept inside it.
void nest_clip_regions(std::vector<Item>& out, MoveGroupNesting& nesting,
                       std::span<const MoveOutputLayer> layers, size_t depth);

// A synthetic scene "Move transition (group)" of the layers and filters, put into the model
// copy, and the layer that shows it (a copy of the template placed over the whole frame).
Item make_group_scene(MoveGroupNesting& nesting, const Uuid& region, const Item& template_layer,
                      GroupTag tag, std::vector<Item> layers, std::vector<Filter> filters);

// A layer that shows the clip source stretched over the shape, with its rounding.
Item make_clip_layer(const LayerShape& shape, const Uuid& clip_id, const Item& template_layer);

}  // namespace tandra::render
