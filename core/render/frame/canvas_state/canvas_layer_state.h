#pragma once
// The per-canvas layer state: for every item drawn through its own item picture, where the item
// is, a copy of its filter settings and its layers' last filtered pictures with the key text
// they were made under. It lives in the renderer across frames; the scene draw makes records,
// the frame pass prunes them, screenshots read them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/uuid.h"
#include "gpu/owned.h"
#include "render/card/textures/gpu_picture.h"

namespace tandra::render {

struct LayerStateKey {
    Uuid canvas;
    Uuid item;

    friend bool operator==(const LayerStateKey&, const LayerStateKey&) = default;
};

struct LayerStateKeyHash {
    size_t operator()(const LayerStateKey& key) const;
};

struct UuidHash {
    size_t operator()(const Uuid& id) const;
};
using UuidSet = std::unordered_set<Uuid, UuidHash>;

// Where an item sits in the collection: its scene and its position among the scene's items.
struct ItemPlace {
    Uuid scene;
    uint64_t index = 0;

    friend bool operator==(const ItemPlace&, const ItemPlace&) = default;
};

// One layer's filtered picture, shared so that a copy of the state handed to the layout or a
// screenshot keeps it alive without another bind group.
struct ItemLayerPicture {
    std::string key;  // everything the picture depends on; equal text: reused
    GpuPicture picture;
    std::shared_ptr<const gpu::Owned<WGPUBindGroup>> group;
    // False for a picture of the layer's own size: it stands for the layer in the layer's quad
    // only, never stretched over the whole target.
    bool whole_target = true;
};

struct ItemLayerRecord {
    ItemPlace place;
    std::string filter_settings;  // the item's filters, as the layout hands them over
    std::vector<std::optional<ItemLayerPicture>> layers;  // by layer of the item
};

using CanvasLayerState = std::unordered_map<LayerStateKey, ItemLayerRecord, LayerStateKeyHash>;

// Keeps only the records of `drawn` and of `second` (the further output's canvas, when any).
void keep_canvases(CanvasLayerState& state, const Uuid& drawn, const std::optional<Uuid>& second);

// The records of one canvas, copied (the pictures shared).
CanvasLayerState canvas_entries(const CanvasLayerState& state, const Uuid& canvas);

// Removes the records of `canvas` whose item is not in `seen`; other canvases stay.
void keep_seen_items(CanvasLayerState& state, const Uuid& canvas, const UuidSet& seen);

using LayerStateKeys = std::unordered_set<LayerStateKey, LayerStateKeyHash>;

// The keys the state holds now.
void collect_layer_state_keys(const CanvasLayerState& state, LayerStateKeys& keys);

// After the card ran short of memory: the records made since `kept` was taken go, and every other
// record lets go of its pictures (they are drawn again when next needed).
void release_layer_pictures(CanvasLayerState& state, const LayerStateKeys& kept);

}  // namespace tandra::render
