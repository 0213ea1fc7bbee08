#pragma once
// The vertices, looks and batches of a run of layers, built on the processor: six vertices per
// quad, and one batch for every stretch of quads that share picture, pipeline and clip mask.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "gpu/binding_abi.h"
#include "render/card/shaders/layer_quad_program.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/composition/quads/layer_coverage.h"

namespace tandra::render {

struct EntryPicture {
    WGPUBindGroup group = nullptr;
    uint32_t alpha_mode = alpha_nothing;
};

struct QuadBatch {
    std::optional<uint64_t> clip_mask;
    WGPUBindGroup picture = nullptr;
    uint8_t pipeline = 0;
    uint32_t first = 0;
    uint32_t end = 0;  // exclusive
    // No quad of the batch has a blur or a look: it is drawn with the plain program.
    bool plain = true;

    friend bool operator==(const QuadBatch&, const QuadBatch&) = default;
};

struct QuadList {
    std::vector<QuadVertex> vertices;
    std::vector<Look> looks;
    std::vector<QuadBatch> batches;
};

// A live source's layer was hidden (covered) or drawn this run.
using CoverStamp = std::function<void(const Uuid& source, bool covered)>;

// `pictures` and `hidden` go with `entries`; a layer in `overrides` is drawn from that picture
// (premultiplied, over the whole target) before its own quad unless only its border is drawn. A
// layer the scene draws only into clip masks is left out.
QuadList build_quads(const LaidOutScene& scene, std::span<const LayerDrawEntry> entries,
                     std::span<const EntryPicture> pictures, const std::vector<bool>& hidden,
                     const std::unordered_map<uint64_t, WGPUBindGroup>& overrides,
                     const CoverStamp& stamp);

// Consecutive vertex ranges that each fit one buffer of at most `max_buffer_bytes`, cut at whole
// quads; none when not even one quad fits.
struct VertexRange {
    uint32_t first = 0;
    uint32_t count = 0;

    friend bool operator==(const VertexRange&, const VertexRange&) = default;
};
std::optional<std::vector<VertexRange>> split_vertex_ranges(size_t vertices,
                                                            uint64_t max_buffer_bytes);

}  // namespace tandra::render
