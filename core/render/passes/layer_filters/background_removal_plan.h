#pragma once
// What the background-removal filter decides before any network runs: its settings, the size
// the network sees, the per-filter-and-layer state kept between frames and whether the network
// runs this frame, and the block of the composite pass. Pure.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "base/uuid.h"
#include "model/records/values/property_bag.h"
#include "render/card/shaders/filter_program.h"
#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render {

struct BackgroundRemovalSettings {
    std::array<float, 4> colour{0, 0.69f, 0.25f, 1};  // "color": behind the person
    float threshold = 0.5f;                           // 0 to 0.95
    float softness = 0.1f;                            // 0.001 to 1
    uint32_t interval = 1;                            // frames, 1 to 30
    uint8_t background = 0;                           // 0 transparent, 1 blurred picture, 2 colour
    float blur_radius = 24;                           // 0 to 400
    bool detailed_edges = true;                       // unless "edges" is "fast"
    bool high_quality = false;                        // "quality" is "high"
    friend bool operator==(const BackgroundRemovalSettings&,
                           const BackgroundRemovalSettings&) = default;
};
BackgroundRemovalSettings read_background_removal_settings(const PropertyBag& props);

// Compared in 32-bit floats: width >= 1.3 x height.
bool segmentation_landscape(uint32_t width, uint32_t height);

struct SegmentationSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const SegmentationSize&, const SegmentationSize&) = default;
};
// Halved (rounding up) while either side is past 1280: the network never sees more.
SegmentationSize segmentation_size(uint32_t width, uint32_t height);
// The mattes' work grid: that size (a side of 0 counted as 1) scaled by
// min(longest / longer side, 1), each side rounded half away from zero and at least 1.
SegmentationSize matte_size(SegmentationSize processing, uint32_t longest = 512);

// The person matte's own objects on the card, made by the matte's builder on the state's first
// network frame and kept with the state, so they go when it goes.
struct PersonMatteState;

// One per filter and layer, with the latest person matte (empty until the network first ran).
struct SegmentationState {
    bool high_quality = false;
    bool landscape = false;
    SegmentationSize processing;
    uint64_t counter = 0;
    uint64_t last_used = 0;
    PassOutput matte;
    std::shared_ptr<PersonMatteState> passes;
};
using SegmentationKey = std::pair<Uuid, uint64_t>;  // filter id, layer key
using SegmentationStates = std::map<SegmentationKey, SegmentationState>;

struct SegmentationTurn {
    SegmentationState* state = nullptr;
    bool fresh = false;  // made (or remade) this frame: its mattes are empty
    bool network_runs = false;
};
// The state for this filter and layer, remade when the quality, the orientation or the
// processing size changed; marked used in `frame`; the network runs when its counter is a
// multiple of the interval, and the counter goes up either way.
SegmentationTurn take_segmentation_turn(SegmentationStates& states, const SegmentationKey& key,
                                        const BackgroundRemovalSettings& settings, uint32_t width,
                                        uint32_t height, uint64_t frame);

// Mode 10 at the base size; `matte` the matte's size, `background_only` the pass that draws
// what lies behind the person (to be blurred).
FilterParams background_removal_params(const BackgroundRemovalSettings& settings, float alpha,
                                       uint32_t width, uint32_t height, SegmentationSize matte,
                                       bool background_only);

}  // namespace tandra::render
