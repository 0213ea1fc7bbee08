#include "render/passes/effect_params/effect_params.h"

#include <string_view>
#include <variant>

#include "render/generated/chat_overlay/pixels/look_masks.h"
#include "render/generated/chat_overlay/services/effect_formulas.h"
#include "render/generated/chat_overlay/values/unit_byte.h"

namespace tandra::render {

bool has_auto_key_filter(std::span<const Filter> filters, const FilterKindHasPass& kind_has_pass) {
    for (const Filter& filter : filters) {
        if (!filter.enabled || !kind_has_pass(filter.type_id)) {
            continue;
        }
        const Value* key = find_property(filter.props, "key");
        if (key == nullptr) {
            continue;
        }
        const auto* word = std::get_if<PropertyEnum>(key);
        if (word != nullptr && word->text == "auto") {
            return true;
        }
    }
    return false;
}

uint32_t color_to_rgba8(const Rgba& color) {
    const auto bytes = chat_overlay::rgba_to_rgba8(color);
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

std::array<std::optional<std::array<uint8_t, 4>>, 4> role_colors_rgba8(const PropertyBag& props) {
    return {chat_overlay::property_color_rgba8(props, "host_color"),
            chat_overlay::property_color_rgba8(props, "mod_color"),
            chat_overlay::property_color_rgba8(props, "vip_color"),
            chat_overlay::property_color_rgba8(props, "sub_color")};
}

std::array<float, 3> color_matrix_apply(const ColourMatrix3& m, const std::array<float, 3>& v) {
    return {chat_overlay::matrix_row_times_color(m, v, 0),
            chat_overlay::matrix_row_times_color(m, v, 1),
            chat_overlay::matrix_row_times_color(m, v, 2)};
}

std::array<float, 3> blend_rgb(float amount, const std::array<float, 3>& source,
                               std::string_view mode, const std::array<float, 3>& backdrop) {
    return {chat_overlay::blend_look_channel(mode, source, backdrop, amount, 0),
            chat_overlay::blend_look_channel(mode, source, backdrop, amount, 1),
            chat_overlay::blend_look_channel(mode, source, backdrop, amount, 2)};
}

std::array<float, 3> normalized_linear_to_srgb(const std::array<float, 3>& linear, float divisor) {
    return {chat_overlay::linear_to_srgb_scaled(linear[0], divisor),
            chat_overlay::linear_to_srgb_scaled(linear[1], divisor),
            chat_overlay::linear_to_srgb_scaled(linear[2], divisor)};
}

Quad transform_quad(const Quad& quad, const AffineMap& map) {
    Quad out{};
    for (size_t i = 0; i < quad.size(); ++i) {
        const auto [x, y] =
            chat_overlay::affine_point({map.x_axis.x, map.x_axis.y}, {map.y_axis.x, map.y_axis.y},
                                       {map.offset.x, map.offset.y}, quad[i].x, quad[i].y);
        out[i] = {x, y};
    }
    return out;
}

std::array<int32_t, 3> sample_positions(const std::array<int32_t, 3>& indices, double scale,
                                        double offset, double unit) {
    std::array<int32_t, 3> out{};
    for (size_t i = 0; i < indices.size(); ++i) {
        out[i] = chat_overlay::fixed_point_position(indices[i], scale, offset, unit);
    }
    return out;
}

std::array<double, 4> crop_from_ten_thousandths(uint64_t packed) {
    std::array<double, 4> out{};
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = chat_overlay::unit_from_ten_thousandths(static_cast<uint16_t>(packed >> (16 * i)));
    }
    return out;
}

}  // namespace tandra::render
