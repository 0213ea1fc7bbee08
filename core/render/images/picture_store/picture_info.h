#pragma once
// What picture stands behind a filter's input: its bind group, size and how its alpha reads, or
// nothing to draw. Asking counts as use for live sources off the program and for generated
// pictures, which are kept up to date only while they are asked for.

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "render/images/picture_store/picture_stores.h"

namespace tandra::render {

struct PictureInfo {
    WGPUBindGroup group = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t alpha_mode = 3;  // straight, premultiplied, opaque; 3: nothing to draw
};

struct PictureUse {
    using Clock = std::chrono::steady_clock;
    std::unordered_map<Uuid, Clock::time_point, LiveIdHash> live_use;
    std::unordered_map<Uuid, Clock::time_point, LiveIdHash> generated_use;
};

struct PictureAsk {
    bool in_program_render = false;
    const std::unordered_set<Uuid, LiveIdHash>* shown_on_program = nullptr;
    PictureUse::Clock::time_point now{};
};

// The sizes of the pictures a store holds by source id, which the live records, stills and
// generated pictures carry themselves.
struct PictureSizes {
    std::unordered_map<Uuid, std::pair<uint32_t, uint32_t>, LiveIdHash> filter_results;
    std::unordered_map<Uuid, std::pair<uint32_t, uint32_t>, LiveIdHash> layer_textures;
};

PictureInfo picture_info_by_key(const PictureStores& stores, const PictureSizes& sizes,
                                PictureUse& use, const PictureAsk& ask, const FilterInput& input);

}  // namespace tandra::render
