#pragma once
// A run of layers of a laid-out scene drawn into a target in one render pass labelled "scene".

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "base/uuid.h"
#include "gpu/binding_abi.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/composition/quads/layer_coverage.h"
#include "render/composition/quads/quad_batches.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

// When a live source's layer was last fully covered and last drawn (monotonic).
struct CoverRecord {
    std::optional<FrameClock::time_point> covered_at;
    std::optional<FrameClock::time_point> drawn_at;
};

struct SourceIdHash {
    size_t operator()(const Uuid& id) const;
};
using CoverRecords = std::unordered_map<Uuid, CoverRecord, SourceIdHash>;

struct QuadTarget {
    WGPUTextureView view = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct QuadRun {
    const LaidOutScene& scene;
    std::span<const LayerDrawEntry> entries;
    std::span<const EntryPicture> pictures;  // with the entries
    std::span<const WGPUBindGroup> clip_masks;
    const std::unordered_map<uint64_t, WGPUBindGroup>& overrides;
    bool clear = false;
};

// Records the pass into `encoder`; the caller submits it. Fails with the lost-device text before
// any buffer is made, or when the vertices don't fit the card's buffers.
RenderResult<void> draw_layer_quads(FrameRoad& road, CoverRecords& covers,
                                    WGPUCommandEncoder encoder, const QuadTarget& target,
                                    const QuadRun& run);

}  // namespace tandra::render
