#pragma once
// The vertices, looks and batches of a run of layers, built on the processor: six vertices per
// quad, and one batch for every stretch of quads that share picture, pipeline and clip mask.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "gpu/binding_abi.h"
#include "render/card/shaders/layer_quad_program.h"
#include "render/card/textures/gpu_picture.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/composition/quads/layer_coverage.h"

namespace tandra::render {

struct EntryPicture {
    WGPUBindGroup group = nullptr;
    uint32_t alpha_mode = alpha_nothing;
    // The picture's texture size in texels; zeros when not known (never drawn texel for texel).
    std::array<uint32_t, 2> texels{};
};

// The size of a picture's texture in texels; zeros without one.
inline std::array<uint32_t, 2> texels_of(const GpuPicture& picture) {
    return picture ? std::array<uint32_t, 2>{picture->spec.width, picture->spec.height}
                   : std::array<uint32_t, 2>{};
}

struct QuadBatch {
    std::optional<uint64_t> clip_mask;
    WGPUBindGroup picture = nullptr;
    uint8_t pipeline = 0;
    uint32_t first = 0;
    uint32_t end = 0;  // exclusive
    // No quad of the batch has a blur or a look: it is drawn with the plain program.
    bool plain = true;
    // Every quad of the batch (plain, unclipped) is drawn texel for texel: the exact program.
    bool exact = false;
    // Every quad of the batch (plain, unclipped, normal blend) paints all it covers opaque:
    // drawn without blending, which gives the same pixels.
    bool unblended = false;

    friend bool operator==(const QuadBatch&, const QuadBatch&) = default;
};

struct QuadList {
    std::vector<QuadVertex> vertices;
    std::vector<Look> looks;
    std::vector<QuadBatch> batches;
};

// A live source's layer was hidden (covered) or drawn this run.
using CoverStamp = std::function<void(const Uuid& source, bool covered)>;

// The target's size in pixels, when known: then an unclipped plain quad over whole pixels at its
// picture's own size (`texels`) is marked exact, and one of an opaque picture at full opacity in
// the normal mode unblended.
struct QuadTargetSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Whether the quad with these corners (layout units of a canvas of `aspect`) and corner
// texture coordinates covers whole pixels of the target, each pixel centre on a texel centre of
// a picture of `texels`, one texel a pixel (mirrored or not).
bool drawn_texel_for_texel(const std::array<LayoutPoint, 4>& corners, const CornerUvs& uvs,
                           double aspect, const QuadTargetSize& target,
                           std::array<uint32_t, 2> texels);

// `pictures` and `hidden` go with `entries`; a layer in `overrides` is drawn from that picture
// (premultiplied, over the whole target) before its own quad unless only its border is drawn. A
// layer the scene draws only into clip masks is left out.
QuadList build_quads(const LaidOutScene& scene, std::span<const LayerDrawEntry> entries,
                     std::span<const EntryPicture> pictures, const std::vector<bool>& hidden,
                     const std::unordered_map<uint64_t, WGPUBindGroup>& overrides,
                     const CoverStamp& stamp, const QuadTargetSize& target = {});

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
