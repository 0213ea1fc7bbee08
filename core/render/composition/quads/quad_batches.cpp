#include "render/composition/quads/quad_batches.h"

#include <algorithm>

namespace tandra::render {
namespace {

constexpr int corner_order[6] = {0, 1, 2, 0, 2, 3};

void add_batch(QuadList& list, WGPUBindGroup picture, uint8_t pipeline,
               std::optional<uint64_t> clip_mask, bool plain) {
    const auto end = static_cast<uint32_t>(list.vertices.size());
    if (!list.batches.empty()) {
        QuadBatch& last = list.batches.back();
        if (last.picture == picture && last.pipeline == pipeline && last.clip_mask == clip_mask &&
            last.plain == plain) {
            last.end = end;
            return;
        }
    }
    list.batches.push_back({clip_mask, picture, pipeline, end - 6, end, plain});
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

QuadList build_quads(const LaidOutScene& scene, std::span<const LayerDrawEntry> entries,
                     std::span<const EntryPicture> pictures, const std::vector<bool>& hidden,
                     const std::unordered_map<uint64_t, WGPUBindGroup>& overrides,
                     const CoverStamp& stamp) {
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
        add_batch(list, picture.group, layer.pipeline, entry.clip_mask, plain);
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
