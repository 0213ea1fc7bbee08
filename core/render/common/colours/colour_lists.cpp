#include "render/common/colours/colour_lists.h"

#include <algorithm>
#include <limits>

namespace tandra::render {

namespace {

constexpr size_t no_limit = std::numeric_limits<size_t>::max();

template <typename Colour, typename Reader>
void take_colour(std::vector<Colour>& out, std::string_view text, const Reader& read) {
    if (auto colour = read(text)) {
        out.push_back(*colour);
    }
}

template <typename Colour, typename Reader>
std::vector<Colour> colours_of_array(const json::Value& value, size_t limit, const Reader& read) {
    std::vector<Colour> out;
    const json::Array* array = value.if_array();
    if (array == nullptr) {
        return out;
    }
    for (const json::Value& entry : *array) {
        if (out.size() >= limit) {
            break;
        }
        if (const std::string* text = entry.if_string()) {
            take_colour(out, *text, read);
        }
    }
    return out;
}

double number_or(const json::Value& value, double fallback) {
    if (const auto* u = std::get_if<uint64_t>(&value.data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value.data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value.data)) {
        return *d;
    }
    return fallback;
}

}  // namespace

std::vector<PackedColour> look_colours(const json::Value& array, const PackedColourReader& read) {
    return colours_of_array<PackedColour>(array, no_limit, read);
}

std::vector<PackedColour> card_colours(const json::Value& array, const PackedColourReader& read) {
    return colours_of_array<PackedColour>(array, no_limit, read);
}

std::vector<float> fill_midpoints(const json::Value& array) {
    std::vector<float> midpoints;
    const json::Array* entries = array.if_array();
    if (entries == nullptr) {
        return midpoints;
    }
    midpoints.reserve(entries->size());
    for (const json::Value& entry : *entries) {
        double percent = number_or(entry, 50);
        midpoints.push_back(static_cast<float>(std::clamp(percent / 100, 0.0, 1.0)));
    }
    return midpoints;
}

std::vector<PaletteColour> palette_colours_from_list(const json::Value& array, size_t limit,
                                                     const PaletteColourReader& read) {
    return colours_of_array<PaletteColour>(array, limit, read);
}

std::vector<PaletteColour> palette_colours_from_text(std::string_view text, size_t limit,
                                                     const PaletteColourReader& read) {
    std::vector<PaletteColour> out;
    size_t start = 0;
    while (out.size() < limit) {
        size_t comma = text.find(',', start);
        take_colour(out,
                    text.substr(start, comma == std::string_view::npos ? text.npos : comma - start),
                    read);
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return out;
}

std::vector<PaletteColour> aurora_palette(const PaletteProperty& property,
                                          const PaletteColourReader& read) {
    std::vector<PaletteColour> palette;
    if (const auto* text = std::get_if<PaletteText>(&property)) {
        palette = palette_colours_from_text(text->text, aurora_palette_limit, read);
    } else if (const auto* value = std::get_if<json::Value>(&property)) {
        palette = palette_colours_from_list(*value, aurora_palette_limit, read);
    }
    if (palette.size() >= 2) {
        return palette;
    }
    palette.clear();
    for (std::string_view text : builtin_aurora_palette) {
        take_colour(palette, text, read);
    }
    return palette;
}

}  // namespace tandra::render
