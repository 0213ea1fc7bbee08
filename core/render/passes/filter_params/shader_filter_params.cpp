#include "render/passes/filter_params/shader_filter_params.h"

#include <string_view>

#include "model/records/values/property_bag.h"
#include "render/passes/filter_params/colour_filters.h"
#include "render/passes/filter_params/filter_tables.h"

namespace tandra::render {

std::optional<FilterParams> shader_filter_params(const Filter& filter, uint32_t width,
                                                 uint32_t height, int8_t alpha_kind,
                                                 const AutoKey* border) {
    const std::string_view id = filter.type_id;
    if (id == "tandra.filter.color_correction") {
        return color_correction_params(filter, width, height, alpha_kind);
    }
    if (id == "tandra.filter.chroma_key") {
        return chroma_key_params(filter, width, height, alpha_kind, border);
    }
    if (id == "tandra.filter.color_grade") {
        return color_grade_params(filter, width, height, alpha_kind);
    }
    // The scroll, effect and develop kinds read their own tables; until their readers are here
    // they draw no pass, which leaves the picture as it is.
    return std::nullopt;
}

std::optional<FilterParams> filter_pass_at(const Filter& filter, int64_t time_ms) {
    if (!filter.enabled) {
        return std::nullopt;
    }
    set_render_clock(time_ms);
    return shader_filter_params(filter, 1, 1, 0);
}

std::optional<FilterParams> auto_keyed_pass_at(const Filter& filter, int64_t time_ms,
                                               const AutoKey& key) {
    const auto* choice = property_if<ValueKind::enum_>(filter.props, "key");
    if (!filter.enabled || choice == nullptr || choice->text != "auto") {
        return std::nullopt;
    }
    set_render_clock(time_ms);
    return shader_filter_params(filter, 1, 1, 0, &key);
}

}  // namespace tandra::render
