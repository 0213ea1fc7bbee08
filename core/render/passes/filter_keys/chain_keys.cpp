#include "render/passes/filter_keys/chain_keys.h"

#include <algorithm>

#include <fmt/format.h>

namespace tandra::render {

std::string source_chain_key(const SourceChainKey& parts) {
    return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}", parts.input_key,
                       auto_key_text(parts.auto_key ? &*parts.auto_key : nullptr), parts.alpha_mode,
                       parts.filters_text.value_or(std::string_view{}), parts.time_ms,
                       parts.shader_key, parts.spread, parts.outer_effect ? "true" : "false");
}

std::string layer_chain_key(const InputIdentity& input, std::string_view filters_json,
                            int64_t time_ms, std::string_view shader_key) {
    std::string identity = fmt::format("{}:", input.verdict);
    for (uint8_t byte : input.value.bytes) {
        fmt::format_to(std::back_inserter(identity), "{:02x}", byte);
    }
    return fmt::format("{}|{}|{}|{}", identity, filters_json, time_ms, shader_key);
}

bool outer_effect(bool placed, std::span<const PlacedFilter> filters) {
    return placed && std::any_of(filters.begin(), filters.end(), [](const PlacedFilter& f) {
               return (f.type_id == "tandra.filter.glow" || f.type_id == "tandra.filter.shadow") &&
                      f.placement != "inner";
           });
}

}  // namespace tandra::render
