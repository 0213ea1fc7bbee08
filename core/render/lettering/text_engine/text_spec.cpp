#include "render/lettering/text_engine/text_spec.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include <fmt/format.h>

#include "render/lettering/text_engine/text_numbers.h"

namespace tandra::render {
namespace {

constexpr std::string_view reveal_kind_names[] = {"Typewriter", "Handwriting", "Words", "Fade",
                                                  "Scramble"};

void mix(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

uint32_t scaled(uint32_t value, double factor, uint32_t least) {
    return std::max(least, saturate_to<uint32_t>(std::floor(static_cast<double>(value) * factor)));
}

}  // namespace

size_t TextSpecHash::operator()(const TextSpec& spec) const {
    size_t seed = std::hash<std::string>{}(spec.text);
    mix(seed, std::hash<std::string>{}(spec.family));
    mix(seed, spec.size_tenths);
    mix(seed, (size_t{spec.weight} << 32) | (size_t{spec.line_permille} << 16) | spec.align);
    if (spec.text_box) {
        const TextBox& box = *spec.text_box;
        mix(seed, (size_t{box.width} << 32) | box.height);
        mix(seed, (size_t{box.min_tenths} << 32) | (size_t{box.max_lines} << 16) |
                      (size_t{box.valign} << 8) | (box.fit ? 1 : 0));
    }
    if (spec.reveal) {
        const RevealFrame& reveal = *spec.reveal;
        mix(seed, (size_t{reveal.milli_chars} << 32) | reveal.tick);
        mix(seed, (static_cast<size_t>(reveal.kind) << 1) | (reveal.cursor ? 1 : 0));
    }
    if (spec.owner) {
        for (uint8_t b : spec.owner->bytes) {
            mix(seed, b);
        }
    }
    mix(seed,
        (size_t{spec.pad} << 16) | (size_t{spec.led_lettering} << 1) | (spec.gdi_sizing ? 1 : 0));
    return seed;
}

double line_factor(const TextSpec& spec) {
    return spec.line_permille == 0 ? 1.21 : spec.line_permille / 1000.0;
}

TextSpec scale_spec(const TextSpec& spec, double factor) {
    TextSpec out = spec;
    out.size_tenths = scaled(spec.size_tenths, factor, 10);
    if (out.text_box) {
        out.text_box->width = scaled(spec.text_box->width, factor, 1);
        out.text_box->height = scaled(spec.text_box->height, factor, 1);
        out.text_box->min_tenths = scaled(spec.text_box->min_tenths, factor, 10);
    }
    out.pad = round_to<uint16_t>(spec.pad * factor);
    return out;
}

std::string text_key(const TextSpec& spec) {
    std::string key = fmt::format("text:{}|{}|{}|{}|{}", spec.family, spec.size_tenths, spec.weight,
                                  spec.align, spec.text);
    if (spec.text_box) {
        const TextBox& b = *spec.text_box;
        key += fmt::format(
            "|box:TextBox {{ width: {}, height: {}, fit: {}, min_tenths: {}, max_lines: {}, "
            "valign: {} }}",
            b.width, b.height, b.fit, b.min_tenths, b.max_lines, b.valign);
    }
    if (spec.reveal) {
        const RevealFrame& r = *spec.reveal;
        const auto kind = static_cast<size_t>(r.kind);
        key += fmt::format(
            "|reveal:RevealFrame {{ kind: {}, milli_chars: {}, cursor: {}, tick: {} }}",
            kind < std::size(reveal_kind_names) ? reveal_kind_names[kind] : "Typewriter",
            r.milli_chars, r.cursor, r.tick);
    }
    if (spec.owner) {
        key += "|of:" + uuid_text(*spec.owner);
    }
    if (spec.pad != 0) {
        key += fmt::format("|pad:{}", spec.pad);
    }
    if (spec.gdi_sizing) {
        key += "|gdi";
    }
    if (spec.line_permille != 0) {
        key += fmt::format("|line:{}", spec.line_permille);
    }
    if (spec.led_lettering != 0) {
        key += fmt::format("|sign:{}", spec.led_lettering);
    }
    return key;
}

}  // namespace tandra::render
