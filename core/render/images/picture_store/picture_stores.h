#pragma once
// The stores of pictures the renderer holds: stills by file path (or by a "tandra-still:" name
// for one pushed from memory), live sources, filter results, layer and generated pictures by
// source id.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "base/uuid.h"
#include "gpu/binding_abi.h"
#include "gpu/owned.h"
#include "render/card/textures/picture_texture.h"
#include "render/images/stills/missing_pictures.h"
#include "render/sources/live/live_queries.h"

namespace tandra::render {

struct FailedRead {
    std::chrono::steady_clock::time_point at{};
    std::optional<uint64_t> file_time;  // the file's last write then, when it could be read
};

// A generated source's picture as the last filter phase had it (an aurora, a visualizer, an
// input overlay, a neon sign), before the source's own filters: premultiplied, shared with its
// maker so it stays valid until the next phase replaces it.
struct GeneratedLookup {
    std::shared_ptr<const gpu::Owned<WGPUBindGroup>> group;
    uint32_t width = 0;
    uint32_t height = 0;
};
using GeneratedLookups = std::unordered_map<Uuid, GeneratedLookup, LiveIdHash>;

struct PushedStill {
    std::shared_ptr<PictureTexture> picture;
    bool opaque = false;
    std::optional<std::chrono::steady_clock::time_point> unwanted_since;
};

struct PictureStores {
    std::map<std::string, std::shared_ptr<PictureTexture>, std::less<>> stills;
    std::map<std::string, std::pair<uint32_t, uint32_t>, std::less<>> still_sizes;
    std::set<std::string, std::less<>> opaque_stills;
    std::map<std::string, FailedRead, std::less<>> failed_reads;
    std::set<std::string, std::less<>> requested;
    std::set<std::string, std::less<>> budget_evicted;
    std::map<std::string, PushedStill, std::less<>> pushed;
    LiveRecords live;
    // Filled by the filter phase and the generated pictures; looked up here.
    std::unordered_map<Uuid, WGPUBindGroup, LiveIdHash> filter_results;
    std::unordered_map<Uuid, WGPUBindGroup, LiveIdHash> layer_textures;
    GeneratedLookups generated;
    std::unordered_map<Uuid, std::pair<uint32_t, uint32_t>, LiveIdHash> reported_sizes;
};

// What a filter reads: a still by path, or a source's live, filtered, layer or generated picture.
struct StillKey {
    std::string path;
};
struct LiveKey {
    Uuid source;
};
struct FilterResultKey {
    Uuid source;
};
struct LayerTextureKey {
    Uuid source;
};
struct GeneratedKey {
    Uuid source;
};
using FilterInput = std::variant<StillKey, LiveKey, FilterResultKey, LayerTextureKey, GeneratedKey>;

// The picture's bind group; none when the store has no picture for the key.
std::optional<WGPUBindGroup> picture_by_key(const PictureStores& stores, const FilterInput& input);

// Every whole pixel's alpha is 255 (an empty picture counts as opaque).
bool pixels_opaque(std::span<const uint8_t> rgba);

// An opaque picture counts only when its texture is not a 1 x 1 stand-in for a larger picture.
void note_opaque_picture(PictureStores& stores, const std::string& path, bool opaque,
                         const PictureTexture& picture);

void install_still_picture(PictureStores& stores, const std::string& key,
                           std::shared_ptr<PictureTexture> picture, bool opaque);

// A finished RGBA picture handed in from memory, labelled "still"; it can't fail: without room it
// is smaller or a transparent pixel.
void upload_still_picture(gpu::Device& device, GpuHealth& health, const TextureLimits& limits,
                          const PictureBinding& binding, PictureStores& stores,
                          const std::string& key, std::span<const uint8_t> rgba, uint32_t width,
                          uint32_t height);

// Every live picture's size, then the reported sizes over them.
std::unordered_map<Uuid, std::pair<uint32_t, uint32_t>, LiveIdHash> live_picture_sizes(
    const PictureStores& stores);

}  // namespace tandra::render
