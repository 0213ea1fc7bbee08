#include "render/passes/filter_phase/source_style.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/saturating_to_int.h"

namespace tandra::render {
namespace {

constexpr uint32_t style_side_cap = 4096;
constexpr double default_lamp_size = 0.06;

std::string colour_text(const std::optional<std::array<float, 4>>& colour) {
    const std::array<float, 4> c = colour.value_or(std::array<float, 4>{1, 1, 1, 1});
    return fmt::format("{},{},{},{}", c[0], c[1], c[2], c[3]);
}

std::string fill_text(const PhaseSource& source) {
    return source.gradient_fill ? "fill:" + *source.gradient_fill : "solid";
}

uint32_t side(double pixels, uint32_t largest) {
    const auto rounded = saturating_to_int<int64_t>(std::round(pixels), 1);
    return static_cast<uint32_t>(std::clamp<int64_t>(rounded, 1, largest));
}

}  // namespace

InputKind input_kind(std::string_view type_id, bool live_kind) {
    if (type_id == "tandra.text" || type_id == "tandra.timer")
        return InputKind::text;
    if (type_id == "tandra.color")
        return InputKind::colour;
    if (type_id == "tandra.image")
        return InputKind::picture;
    if (type_id == "tandra.aurora" || type_id == "tandra.visualizer")
        return InputKind::generated;
    if (type_id == "tandra.input_overlay")
        return InputKind::input_overlay;
    return live_kind ? InputKind::live : InputKind::none;
}

SourceStyle build_source_style(const PhaseSource& source, double reference_height, double aspect,
                               uint32_t largest_side) {
    if (largest_side == 0) {
        fatal("min > max, or either was NaN");
    }
    const uint32_t largest = std::min(largest_side, style_side_cap);
    SourceStyle style;
    style.filters_text = source.filters_text;
    const InputKind kind = input_kind(source.type_id, source.live_kind);
    if (kind == InputKind::text) {
        const bool fill = source.gradient_fill.has_value();
        style.needs_effects = fill || source.background || source.outline || source.led_style;
        std::string background = "none";
        if (source.background) {
            const auto& b = *source.background;
            background = fmt::format("{},{},{},{}", b[0], b[1], b[2], b[3]);
        }
        std::string outline = "none";
        if (source.outline) {
            const auto& c = source.outline->colour;
            outline = fmt::format("{}:{},{},{},{}", source.outline->width, c[0], c[1], c[2], c[3]);
        }
        style.text_style_key = fmt::format("{}|{}|{}|{}", colour_text(source.colour),
                                           fill_text(source), background, outline);
        if (source.led_style) {
            const double lamp = source.size_number && *source.size_number > 0 ? *source.size_number
                                                                              : default_lamp_size;
            style.text_style_key += fmt::format("|led:{}|{}", *source.led_style, lamp);
        }
    } else if (kind == InputKind::colour) {
        style.needs_effects = source.gradient_fill.has_value();
        if (source.size_pair) {
            style.color_width = side(source.size_pair->first * reference_height, largest);
            style.color_height = side(source.size_pair->second * reference_height, largest);
        } else {
            style.color_width = side(aspect * reference_height, largest);
            style.color_height = side(reference_height, largest);
        }
        style.color_key = fmt::format("color:{}x{}|{}|{}", style.color_width, style.color_height,
                                      colour_text(source.colour), fill_text(source));
    }
    return style;
}

bool needs_filter_step(const PhaseSource& source, const SourceStyle& style) {
    const InputKind kind = input_kind(source.type_id, source.live_kind);
    const bool neon = source.neon_sign && (kind == InputKind::text || kind == InputKind::picture);
    return !source.filters.empty() || style.needs_effects || neon || kind == InputKind::generated ||
           kind == InputKind::input_overlay;
}

std::shared_ptr<const SourceStyle> style_for(StyleCache& cache,
                                             const std::shared_ptr<const PhaseSource>& source,
                                             double reference_height, double aspect,
                                             uint32_t largest_side) {
    auto found = cache.find(source->id);
    if (found != cache.end() && found->second.record == source &&
        found->second.reference_height == reference_height && found->second.aspect == aspect) {
        return found->second.style;
    }
    auto style = std::make_shared<const SourceStyle>(
        build_source_style(*source, reference_height, aspect, largest_side));
    cache[source->id] = StyleCacheEntry{source, style, reference_height, aspect};
    return style;
}

}  // namespace tandra::render
