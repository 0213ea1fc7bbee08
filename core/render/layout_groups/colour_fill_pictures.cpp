#include "render/layout_groups/colour_fill_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "base/unicode.h"
#include "model/records/property_bag.h"
#include "render/colours/gradient_tables.h"
#include "render/layout_spine/layer_quads.h"
#include "render/textures/texture_maker.h"

namespace tandra::render {
namespace {

constexpr uint32_t largest_fill_side = 2048;

uint8_t channel(uint32_t packed, int k) {
    return static_cast<uint8_t>(packed >> (8 * k));
}

uint8_t byte_of(double value) {
    return static_cast<uint8_t>(std::clamp(std::round(value), 0.0, 255.0));
}

double to_linear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double to_srgb(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A fill's colour text: trimmed, leading "#" dropped, then six hex digits (opaque) or eight
// (with alpha).
std::optional<PackedColour> packed_hex(std::string_view text) {
    std::string_view t = trim_white_space(text);
    while (!t.empty() && t.front() == '#')
        t.remove_prefix(1);
    if (t.size() != 6 && t.size() != 8)
        return std::nullopt;
    PackedColour out = 0xFF000000;
    for (size_t i = 0; i < t.size() / 2; ++i) {
        const int high = hex_value(t[2 * i]);
        const int low = hex_value(t[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out = (out & ~(PackedColour{0xFF} << (8 * i))) | PackedColour(high * 16 + low) << (8 * i);
    }
    return out;
}

}  // namespace

std::optional<GradientFill> colour_layer_fill(const Source& source) {
    const PropertyOpaque* fill = property_if<ValueKind::opaque>(source.props, "fill");
    if (fill == nullptr)
        return std::nullopt;
    return read_gradient_fill(fill->value, packed_hex);
}

PackedColour gradient_colour_at(const GradientFill& fill, float t) {
    const size_t n = fill.colours.size();
    if (n == 0)
        return 0;
    if (n == 1)
        return fill.colours[0];
    const double at = std::isnan(t) ? 0.0 : std::clamp(double(t), 0.0, 1.0);
    const size_t segments = fill.kind == GradientKind::conic ? n : n - 1;
    const double c = at * double(segments);
    const size_t e = std::min(segments - 1, static_cast<size_t>(std::floor(c)));
    const double f = c - double(e);
    double g = f;
    if (e < fill.midpoints.size()) {
        const double m = fill.midpoints[e];
        if (m <= 0) {
            g = 1;
        } else if (m >= 1) {
            g = f >= 1 ? 1 : f * 0.5;
        } else {
            g = f <= m ? f * 0.5 / m : (f - m) * 0.5 / (1 - m) + 0.5;
        }
    }
    const PackedColour a = fill.colours[e % n];
    const PackedColour b = fill.colours[(e + 1) % n];
    PackedColour out = 0;
    for (int k = 0; k < 4; ++k) {
        const double x = channel(a, k);
        const double y = channel(b, k);
        double mixed = x + (y - x) * g;
        if (fill.linear_light && k < 3) {
            const double lx = to_linear(x / 255);
            const double ly = to_linear(y / 255);
            mixed = to_srgb(std::clamp(lx + (ly - lx) * g, 0.0, 1.0)) * 255;
        }
        out |= PackedColour{byte_of(mixed)} << (8 * k);
    }
    return out;
}

std::vector<uint8_t> paint_gradient(const GradientFill& fill, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0)
        return {};
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    const double aspect = double(width) / std::max(height, 1u);
    const double theta = fill.angle * 0.017453292;
    const double reach =
        fill.kind == GradientKind::radial
            ? std::sqrt(aspect * aspect * 0.25 + 0.25)
            : std::max(0.5 * aspect * std::fabs(std::cos(theta)) + 0.5 * std::fabs(std::sin(theta)),
                       1e-6);
    const std::vector<uint32_t> table =
        fill_table([&](float t) { return gradient_colour_at(fill, t); });
    const double turn = 2 * std::numbers::pi;
    for (uint32_t y = 0; y < height; ++y) {
        const double v = (y + 0.5) / height - 0.5;
        for (uint32_t x = 0; x < width; ++x) {
            const double u = ((x + 0.5) / width - 0.5) * aspect;
            double t = 0;
            if (fill.kind == GradientKind::linear) {
                t = std::clamp((u * std::cos(theta) + v * std::sin(theta)) / reach * 0.5 + 0.5, 0.0,
                               1.0);
            } else if (fill.kind == GradientKind::radial) {
                t = std::min(std::sqrt(u * u + v * v) / reach, 1.0);
            } else {
                double phi = std::fmod(std::atan2(v, u) - theta, turn);
                if (phi < 0)
                    phi += turn;
                t = phi / turn;
            }
            const uint32_t colour = table[fill_table_index(static_cast<float>(t))];
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            for (int k = 0; k < 4; ++k)
                p[k] = channel(colour, k);
        }
    }
    return pixels;
}

std::array<uint32_t, 2> colour_fill_pixels(const Source& source, double aspect,
                                           double reference_height) {
    LayoutVec size{aspect, 1};
    if (const auto* v = property_if<ValueKind::vec2>(source.props, "size"))
        size = {v->first, v->second};
    std::array<uint32_t, 2> px = whole_pixels(size, reference_height);
    const uint32_t longest = std::max(px[0], px[1]);
    if (longest > largest_fill_side) {
        const double scale = double(largest_fill_side) / longest;
        for (uint32_t& side : px)
            side = std::clamp<uint32_t>(static_cast<uint32_t>(std::lround(side * scale)), 1,
                                        largest_fill_side);
    }
    return px;
}

const PictureTexture* colour_fill_picture(const ColourFillPictures& pictures, const Uuid& source,
                                          std::array<uint32_t, 2> size) {
    if (auto exact = pictures.pictures.find({source, size}); exact != pictures.pictures.end())
        return exact->second.texture.get();
    auto any = pictures.pictures.lower_bound({source, {0, 0}});
    if (any != pictures.pictures.end() && any->first.first == source)
        return any->second.texture.get();
    return nullptr;
}

void update_colour_fill_pictures(const TextPictureContext& context, ColourFillPictures& pictures,
                                 const ModelState& snapshot) {
    std::set<std::pair<Uuid, std::array<uint32_t, 2>>> wanted;
    for (const auto& [id, source] : snapshot.sources) {
        if (source->type_id != "tandra.color")
            continue;
        const std::optional<GradientFill> fill = colour_layer_fill(*source);
        if (!fill)
            continue;
        for (const auto& [canvas_id, canvas] : snapshot.canvases) {
            const double w = canvas->resolution.width;
            const double h = canvas->resolution.height;
            const double aspect = h > 0 ? w / h : 1.0;
            const double reference = std::max<uint32_t>(canvas->reference_height_px, 1);
            const std::pair key{id, colour_fill_pixels(*source, aspect, reference)};
            if (!wanted.insert(key).second)
                continue;
            auto held = pictures.pictures.find(key);
            if (held != pictures.pictures.end() && held->second.fill == *fill &&
                held->second.texture)
                continue;
            const auto [pw, ph] = key.second;
            const std::vector<uint8_t> pixels = paint_gradient(*fill, pw, ph);
            auto texture = std::make_shared<PictureTexture>(
                make_picture_texture(context.device, context.health, context.limits,
                                     context.binding, pixels, pw, ph, "colour fill"));
            pictures.pictures.insert_or_assign(key, ColourFillPicture{*fill, std::move(texture)});
            ++pictures.painted;
        }
    }
    std::erase_if(pictures.pictures,
                  [&](const auto& entry) { return !wanted.contains(entry.first); });
}

}  // namespace tandra::render
