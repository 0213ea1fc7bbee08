#pragma once
// The key texts filtered pictures are kept under: equal text means the kept picture is reused.
// The texts are only compared within one run, never stored or shown.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "render/passes/border_key/border_key.h"

namespace tandra::render {

// What a source's filter chain result depends on, in the filter phase.
struct SourceChainKey {
    std::string_view input_key;
    std::optional<AutoKey> auto_key;
    uint32_t alpha_mode = 0;
    std::optional<std::string_view> filters_text;  // none: writing the filters failed
    int64_t time_ms = 0;                           // the frame time while a filter moves, else 0
    std::string_view shader_key;
    std::string_view spread;
    bool outer_effect = false;
};

// The eight values joined by "|".
std::string source_chain_key(const SourceChainKey& parts);

// What picture a layer's filter chain reads: a verdict and a 16-byte value, 0 when unknown.
struct InputIdentity {
    uint32_t verdict = 0;
    Uuid value;
};

// A layer's filtered picture: the input identity, the filters as JSON, the time part and the
// shader-filter key, joined by "|".
std::string layer_chain_key(const InputIdentity& input, std::string_view filters_json,
                            int64_t time_ms, std::string_view shader_key);

// A filter that puts its effect around the picture (a glow or shadow not placed inside).
struct PlacedFilter {
    std::string_view type_id;
    std::string_view placement;
};

// The source is placed as an item and one of its filters reaches outside the picture.
bool outer_effect(bool placed, std::span<const PlacedFilter> filters);

}  // namespace tandra::render
