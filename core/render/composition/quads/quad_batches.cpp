#include "render/composition/quads/quad_batches.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {
namespace {

constexpr int corner_order[6] = {0, 1, 2, 0, 2, 3};

// How far (in pixels or texels) a corner may be from whole numbers and still be taken as on
// them: a filtered sample that far from a texel centre rounds to the texel.
constexpr double grid_slack = 1.0 / 8192;

void add_batch(QuadList& list, WGPUBindGroup picture, uint8_t pipeline,
               std::optional<uint64_t> clip_mask, bool plain, bool exact = false,
               bool unblended = false) {
    const auto end = static_cast<uint32_t>(list.vertices.size());
    if (!list.batches.empty()) {
        QuadBatch& last = list.batches.back();
        if (last.picture == picture && last.pipeline == pipeline && last.clip_mask == clip_mask &&
            last.plain == plain && last.exact == exact && last.unblended == unblended) {
            last.end = end;
            return;
        }
    }
    list.batches.push_back({clip_mask, picture, pipeline, end - 6, end, plain, exact, unblended});
}

bool near(double a, double b) {
    return std::abs(a - b) <= grid_slack;
}

bool whole(double v) {
    return near(v, std::round(v));
}

bool all_ones(const std::array<float, 4>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return v == 1.0f; });
}

void add_full_target_quad(QuadList& list, WGPUBindGroup picture, std::optional<uint64_t> mask) {
    const std::array<std::array<float, 2>, 4> pos{{{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}};
    const std::array<std::array<float, 2>, 4> uv{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (int c : corner_order) {
        QuadVertex v;
        v.pos = pos[c];
        v.uv = uv[c];
        v.color = {1, 1, 1, 1};
        v.premul = 1;
        v.fx = {0, 0, 1, 1};
        list.vertices.push_back(v);
    }
    add_batch(list, picture, 0, mask, true);
}

}  // namespace

bool drawn_texel_for_texel(const std::array<LayoutPoint, 4>& corners, const CornerUvs& uvs,
                           double aspect, const QuadTargetSize& target,
                           std::array<uint32_t, 2> texels) {
    if (target.width == 0 || target.height == 0 || texels[0] == 0 || texels[1] == 0 ||
        !(aspect > 0)) {
        return false;
    }
    std::array<std::array<double, 2>, 4> px;  // the corners in target pixels
    std::array<std::array<double, 2>, 4> tx;  // their texture coordinates in texels
    for (size_t c = 0; c < 4; ++c) {
        px[c] = {corners[c][0] / aspect * target.width, corners[c][1] * target.height};
        tx[c] = {double(uvs[c][0]) * texels[0], double(uvs[c][1]) * texels[1]};
    }
    // Corner 0 to 1 runs along x and the picture's u, corner 0 to 3 along y and v.
    const bool upright = near(px[0][1], px[1][1]) && near(px[3][1], px[2][1]) &&
                         near(px[0][0], px[3][0]) && near(px[1][0], px[2][0]);
    const bool picture_upright = near(tx[0][1], tx[1][1]) && near(tx[3][1], tx[2][1]) &&
                                 near(tx[0][0], tx[3][0]) && near(tx[1][0], tx[2][0]);
    if (!upright || !picture_upright) {
        return false;
    }
    const double across = std::abs(px[1][0] - px[0][0]);
    const double down = std::abs(px[3][1] - px[0][1]);
    return across > 0.5 && down > 0.5 && near(across, std::abs(tx[1][0] - tx[0][0])) &&
           near(down, std::abs(tx[3][1] - tx[0][1])) && whole(px[0][0]) && whole(px[1][0]) &&
           whole(px[0][1]) && whole(px[3][1]) && whole(tx[0][0]) && whole(tx[0][1]);
}

QuadList build_quads(const LaidOutScene& scene, std::span<const LayerDrawEntry> entries,
                     std::span<const EntryPicture> pictures, const std::vector<bool>& hidden,
                     const std::unordered_map<uint64_t, WGPUBindGroup>& overrides,
                     const CoverStamp& stamp, const QuadTargetSize& target) {
    QuadList list;
    const double aspect = scene.aspect();
    for (size_t i = 0; i < entries.size(); ++i) {
        const LayerDrawEntry& entry = entries[i];
        const EntryPicture& picture = pictures[i];
        // A mask-only layer is drawn when its clip mask is made, from a list of the base layers
        // alone that does not mark it.
        if (picture.alpha_mode == alpha_nothing || scene.mask_only.contains(entry.layer)) {
            continue;
        }
        const PlacedLayer& layer = scene.layers.at(entry.layer);
        if (layer.live_source && stamp) {
            stamp(*layer.live_source, hidden[i]);
        }
        if (hidden[i]) {
            continue;
        }
        const auto overridden = overrides.find(entry.layer);
        if (overridden != overrides.end() && entry.part != 2) {
            add_full_target_quad(list, overridden->second, entry.clip_mask);
        }
        CornerUvs uvs{{{layer.crop[0], layer.crop[1]},
                       {layer.crop[2], layer.crop[1]},
                       {layer.crop[2], layer.crop[3]},
                       {layer.crop[0], layer.crop[3]}}};
        if (auto crop = scene.crop_overrides.find(entry.layer);
            crop != scene.crop_overrides.end()) {
            uvs = crop->second;
        }
        uint32_t look_index = 0;
        if (layer.look) {
            Look look = *layer.look;
            look.part = entry.part;
            list.looks.push_back(look);
            look_index = static_cast<uint32_t>(list.looks.size());
        }
        for (int c : corner_order) {
            QuadVertex v;
            v.pos = {static_cast<float>(2.0 * layer.corners[c][0] / aspect - 1.0),
                     static_cast<float>(1.0 - 2.0 * layer.corners[c][1])};
            v.uv = uvs[c];
            v.color = layer.tint;
            v.premul = static_cast<float>(picture.alpha_mode);
            v.local = layer.look ? layer.local[c] : std::array<float, 2>{};
            v.look = look_index;
            v.fx = {layer.blur[0], layer.blur[1], layer.depth[c], layer.shade[c]};
            list.vertices.push_back(v);
        }
        const bool plain = !layer.look && layer.blur[0] == 0 && layer.blur[1] == 0;
        const bool exact = plain && !entry.clip_mask && all_ones(layer.depth) &&
                           drawn_texel_for_texel(layer.corners, uvs, aspect, target,
                                                 picture.texels);
        // An opaque picture at full opacity paints alpha 1: the normal blend keeps only it.
        const bool unblended = plain && target.width > 0 && picture.alpha_mode == 2 &&
                               layer.tint[3] >= 1.0f && layer.pipeline == 0 &&
                               !entry.clip_mask && !scene.never_opaque.contains(entry.layer);
        add_batch(list, picture.group, layer.pipeline, entry.clip_mask, plain, exact, unblended);
    }
    return list;
}

std::optional<std::vector<VertexRange>> split_vertex_ranges(size_t vertices,
                                                            uint64_t max_buffer_bytes) {
    const uint64_t capacity = max_buffer_bytes / sizeof(QuadVertex);
    if (vertices <= capacity) {
        return std::vector<VertexRange>{{0, static_cast<uint32_t>(vertices)}};
    }
    const uint64_t per_range = capacity / 6 * 6;
    if (per_range == 0) {
        return std::nullopt;
    }
    std::vector<VertexRange> ranges;
    for (uint64_t first = 0; first < vertices; first += per_range) {
        ranges.push_back({static_cast<uint32_t>(first),
                          static_cast<uint32_t>(std::min<uint64_t>(per_range, vertices - first))});
    }
    return ranges;
}

}  // namespace tandra::render
