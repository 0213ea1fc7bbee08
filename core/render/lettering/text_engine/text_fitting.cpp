#include "render/lettering/text_engine/text_fitting.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/unicode.h"
#include "render/lettering/text_engine/text_numbers.h"

namespace tandra::render {
namespace {

constexpr std::string_view ellipsis = "\u2026";

// The number of lines when the text fits the box at the size; nothing when it does not.
std::optional<size_t> box_lines(TextEngine& engine, const TextSpec& spec, double size_px) {
    const TextBox& box = *spec.text_box;
    const TextLayout layout = shape_text(
        engine,
        spec_request(spec, spec.text, size_px, std::max<double>(box.width, 1), WrapMode::Word));
    const double runs = static_cast<double>(layout.runs.size());
    const bool fits = widest_run(layout) <= box.width + 0.5 &&
                      layout.line_height * runs <= std::max<double>(box.height, 1) + 0.5 &&
                      (box.max_lines == 0 || layout.runs.size() <= box.max_lines);
    return fits ? std::optional<size_t>(layout.runs.size()) : std::nullopt;
}

std::string shortened(std::string_view text, const std::vector<size_t>& char_starts, size_t count) {
    const size_t end = count < char_starts.size() ? char_starts[count] : text.size();
    std::string out(text.substr(0, end));
    // Trailing white space goes before the ellipsis.
    while (!out.empty()) {
        size_t last = out.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(out[last]) & 0xC0) == 0x80) {
            --last;
        }
        size_t pos = last;
        const std::optional<char32_t> c = decode_utf8_at(out, pos);
        if (!c || !is_white_space(*c)) {
            break;
        }
        out.resize(last);
    }
    out += ellipsis;
    return out;
}

}  // namespace

ShapeRequest spec_request(const TextSpec& spec, std::string_view text, double size_px,
                          std::optional<double> width, WrapMode wrap) {
    ShapeRequest request;
    request.text = text;
    request.family = spec.family;
    request.weight = spec.weight;
    request.size = size_px;
    request.line_factor = line_factor(spec);
    request.width = width;
    request.wrap = wrap;
    return request;
}

FreeTextMeasure measure_free_text(TextEngine& engine, const TextSpec& spec) {
    const double size = std::max(spec.size_tenths / 10.0, 1.0);
    FreeTextMeasure measure;
    measure.layout =
        shape_text(engine, spec_request(spec, spec.text, size, std::nullopt, WrapMode::None));
    float widest = widest_run(measure.layout);
    const size_t lines = measure.layout.runs.size();
    if (spec.align != 0 && lines > 1) {
        ShapeRequest request = spec_request(
            spec, spec.text, size, std::max(std::ceil(double{widest}), 0.0), WrapMode::None);
        request.align = spec.align;
        measure.layout = shape_text(engine, request);
    }
    measure.width = std::max<uint32_t>(1, saturate_to<uint32_t>(std::ceil(double{widest}) + 2));
    measure.height = std::max<uint32_t>(
        1, saturate_to<uint32_t>(std::ceil(static_cast<double>(std::max<size_t>(lines, 1)) *
                                           measure.layout.line_height)));
    return measure;
}

bool fits_box(TextEngine& engine, const TextSpec& spec, double size_px) {
    return spec.text_box && box_lines(engine, spec, size_px).has_value();
}

TextFit fit_text(TextEngine& engine, const TextSpec& spec) {
    ensure_builtin_font(engine, spec.family);
    if (spec.gdi_sizing) {
        return fit_text(engine, apply_gdi_sizing(engine, spec));
    }
    if (!spec.text_box) {
        const uint64_t pieces =
            static_cast<uint64_t>(std::count(spec.text.begin(), spec.text.end(), '\n')) + 1;
        return {spec.text, pieces, static_cast<float>(spec.size_tenths / 10.0)};
    }
    const TextBox& box = *spec.text_box;
    const uint32_t size_tenths = std::max<uint32_t>(spec.size_tenths, 10);
    const double size = size_tenths / 10.0;
    const double smallest =
        box.fit ? std::clamp<uint32_t>(box.min_tenths, 10, size_tenths) / 10.0 : size;
    if (const std::optional<size_t> lines = box_lines(engine, spec, size)) {
        return {spec.text, *lines, static_cast<float>(size)};
    }
    if (smallest < size) {
        if (const std::optional<size_t> small = box_lines(engine, spec, smallest)) {
            int64_t lo = std::llround(smallest * 10);
            int64_t hi = std::llround(size * 10);
            size_t lo_lines = *small;
            while (hi - lo > 1) {
                const int64_t mid = (lo + hi) / 2;
                if (const std::optional<size_t> mid_lines = box_lines(engine, spec, mid / 10.0)) {
                    lo = mid;
                    lo_lines = *mid_lines;
                } else {
                    hi = mid;
                }
            }
            return {spec.text, lo_lines, static_cast<float>(lo / 10.0)};
        }
    }

    const double h = smallest;
    const double factor = line_factor(spec);
    size_t allowed = static_cast<size_t>(
        std::max(1.0, std::floor((box.height + 0.5) / (factor * std::max(h, 1.0)))));
    if (box.max_lines != 0 && box.max_lines < allowed) {
        allowed = box.max_lines;
    }
    std::vector<size_t> char_starts;
    for (size_t i = 0; i < spec.text.size(); ++i) {
        if ((static_cast<unsigned char>(spec.text[i]) & 0xC0) != 0x80) {
            char_starts.push_back(i);
        }
    }
    auto lines_of = [&](const std::string& candidate) {
        return shape_text(engine, spec_request(spec, candidate, h, static_cast<double>(box.width),
                                               WrapMode::WordOrGlyph))
            .runs.size();
    };
    size_t lo = 0;
    size_t hi = char_starts.size();
    while (lo < hi) {
        const size_t c = (lo + hi + 1) / 2;
        if (lines_of(shortened(spec.text, char_starts, c)) > allowed) {
            hi = c - 1;
        } else {
            lo = c;
        }
    }
    std::string text = shortened(spec.text, char_starts, lo);
    const size_t lines = lines_of(text);
    return {std::move(text), lines, static_cast<float>(h)};
}

TextSpec apply_gdi_sizing(TextEngine& engine, const TextSpec& spec) {
    const GdiMetrics metrics = gdi_metrics(engine, spec.family, spec.weight);
    TextSpec out = spec;
    out.size_tenths = std::max<uint32_t>(
        10, round_to<uint32_t>(metrics.size_factor * static_cast<float>(spec.size_tenths)));
    if (out.text_box) {
        out.text_box->min_tenths = std::max<uint32_t>(
            10, round_to<uint32_t>(metrics.size_factor *
                                   static_cast<float>(spec.text_box->min_tenths)));
    }
    out.line_permille =
        std::clamp<uint16_t>(round_to<uint16_t>(metrics.line_factor * 1000.0f), 1, 65535);
    out.gdi_sizing = false;
    return out;
}

}  // namespace tandra::render
