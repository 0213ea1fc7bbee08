#include "render/sources/decoded_frames/auto_key_sampling.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "model/records/values/property_bag.h"

namespace tandra::render {
namespace {

constexpr std::string_view filter_prefix = "tandra.filter.";
constexpr std::array<std::string_view, 13> upload_kinds = {
    "blur",    "glow",    "mask",       "freeze",     "effect",      "scroll",          "outline",
    "develop", "ambient", "chroma_key", "bg_removal", "color_grade", "color_correction"};
// The same and the kinds drawn by passes of their own.
constexpr std::array<std::string_view, 4> pass_only_kinds = {"neon", "crop", "shadow", "shader"};

bool keyed_kind(std::string_view type_id, KeyedFilters kinds) {
    if (!type_id.starts_with(filter_prefix)) {
        return false;
    }
    type_id.remove_prefix(filter_prefix.size());
    auto in = [&](const auto& list) {
        return std::find(list.begin(), list.end(), type_id) != list.end();
    };
    return in(upload_kinds) || (kinds == KeyedFilters::with_a_pass && in(pass_only_kinds));
}

}  // namespace

bool wants_auto_key(const std::vector<Filter>& filters, KeyedFilters kinds) {
    return std::any_of(filters.begin(), filters.end(), [&](const Filter& filter) {
        return filter.enabled && keyed_kind(filter.type_id, kinds) &&
               text_property(filter.props, "key") == std::optional<std::string_view>("auto");
    });
}

bool sample_auto_key(AutoKeySample& sample, const std::vector<Filter>& filters,
                     const KeyPixels& pixels, uint32_t width, uint32_t height,
                     std::chrono::steady_clock::time_point now, KeyedFilters kinds) {
    if (!wants_auto_key(filters, kinds)) {
        return false;
    }
    if (sample.at && now - *sample.at < auto_key_every) {
        return false;
    }
    const std::shared_ptr<const std::vector<uint8_t>> rgba = pixels ? pixels() : nullptr;
    if (!rgba) {
        return false;
    }
    sample.key = analyze_border_band(*rgba, width, height, false);
    sample.at = now;
    return true;
}

}  // namespace tandra::render
