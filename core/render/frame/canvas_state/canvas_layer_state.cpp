#include "render/frame/canvas_state/canvas_layer_state.h"

#include <cstring>
#include <functional>

namespace tandra::render {
namespace {

uint64_t fold(const Uuid& id) {
    uint64_t halves[2];
    std::memcpy(halves, id.bytes.data(), sizeof(halves));
    return halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15u);
}

}  // namespace

size_t UuidHash::operator()(const Uuid& id) const {
    return std::hash<uint64_t>{}(fold(id));
}

size_t LayerStateKeyHash::operator()(const LayerStateKey& key) const {
    return std::hash<uint64_t>{}(fold(key.canvas) * 31 + fold(key.item));
}

void keep_canvases(CanvasLayerState& state, const Uuid& drawn, const std::optional<Uuid>& second) {
    std::erase_if(state, [&](const auto& entry) {
        const Uuid& canvas = entry.first.canvas;
        return canvas != drawn && (!second || canvas != *second);
    });
}

CanvasLayerState canvas_entries(const CanvasLayerState& state, const Uuid& canvas) {
    CanvasLayerState copy;
    for (const auto& [key, record] : state) {
        if (key.canvas == canvas) {
            copy.emplace(key, record);
        }
    }
    return copy;
}

void keep_seen_items(CanvasLayerState& state, const Uuid& canvas, const UuidSet& seen) {
    std::erase_if(state, [&](const auto& entry) {
        return entry.first.canvas == canvas && !seen.contains(entry.first.item);
    });
}

void collect_layer_state_keys(const CanvasLayerState& state, LayerStateKeys& keys) {
    keys.clear();  // the storage is kept
    keys.reserve(state.size());
    for (const auto& entry : state) {
        keys.insert(entry.first);
    }
}

void release_layer_pictures(CanvasLayerState& state, const LayerStateKeys& kept) {
    std::erase_if(state, [&](const auto& entry) { return !kept.contains(entry.first); });
    for (auto& [key, record] : state) {
        for (std::optional<ItemLayerPicture>& layer : record.layers) {
            layer.reset();
        }
    }
}

}  // namespace tandra::render
