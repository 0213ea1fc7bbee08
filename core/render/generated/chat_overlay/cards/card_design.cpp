#include "render/generated/chat_overlay/cards/card_design.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/unicode.h"
#include "chat/pictures/texture_tiles.h"
#include "json/record.h"
#include "render/generated/chat_overlay/pixels/look_masks.h"
#include "render/generated/chat_overlay/pixels/numbers.h"
#include "render/generated/chat_overlay/values/lenient_codec.h"

namespace tandra::chat_overlay {

namespace {

template <typename T>
using L = Lenient<T>;
using Texts = std::vector<json::Value>;

struct DesignBorder {
    std::optional<double> width;
    std::optional<std::string> color;
};
struct DesignIcon {
    std::optional<std::string> type, custom_icon_url, emote_url, custom_icon_size, emote_size,
        symbol_path, icon_color, emoji, icon_symbol;
    std::optional<bool> icon_animated;
};
struct DesignLine {
    std::optional<std::string> content, size, font, animation;
    std::optional<json::Value> color;
};
struct DesignBackground {
    std::optional<std::string> type, color;
    std::optional<Texts> colors;
    std::optional<double> angle;
};
struct DesignTexture {
    std::optional<bool> enabled;
    std::optional<std::string> pattern, blend_mode;
    std::optional<double> opacity;
};
struct Design {
    std::optional<DesignBorder> border;
    std::optional<DesignIcon> icon;
    std::optional<std::string> text_align;
    std::optional<DesignLine> line1, line2;
    std::optional<DesignBackground> background;
    std::optional<DesignTexture> texture;
};

template <std::same_as<DesignBorder> S>
constexpr auto describe(json::As<S>) {
    return json::record("DesignBorder",
                        json::optional("width", &S::width).template with_codec<L<double>>(),
                        json::optional("color", &S::color).template with_codec<L<std::string>>());
}
template <std::same_as<DesignIcon> S>
constexpr auto describe(json::As<S>) {
    using T = L<std::string>;
    return json::record(
        "DesignIcon", json::optional("type", &S::type).template with_codec<T>(),
        json::optional("customIconUrl", &S::custom_icon_url).template with_codec<T>(),
        json::optional("emoteUrl", &S::emote_url).template with_codec<T>(),
        json::optional("customIconSize", &S::custom_icon_size).template with_codec<T>(),
        json::optional("emoteSize", &S::emote_size).template with_codec<T>(),
        json::optional("symbolPath", &S::symbol_path).template with_codec<T>(),
        json::optional("iconColor", &S::icon_color).template with_codec<T>(),
        json::optional("emoji", &S::emoji).template with_codec<T>(),
        json::optional("iconSymbol", &S::icon_symbol).template with_codec<T>(),
        json::optional("iconAnimated", &S::icon_animated).template with_codec<L<bool>>());
}
template <std::same_as<DesignLine> S>
constexpr auto describe(json::As<S>) {
    using T = L<std::string>;
    return json::record("DesignLine",
                        json::optional("content", &S::content).template with_codec<T>(),
                        json::optional("size", &S::size).template with_codec<T>(),
                        json::optional("font", &S::font).template with_codec<T>(),
                        json::optional("animation", &S::animation).template with_codec<T>(),
                        json::optional("color", &S::color));
}
template <std::same_as<DesignBackground> S>
constexpr auto describe(json::As<S>) {
    using T = L<std::string>;
    return json::record("DesignBackground",
                        json::optional("type", &S::type).template with_codec<T>(),
                        json::optional("color", &S::color).template with_codec<T>(),
                        json::optional("colors", &S::colors).template with_codec<L<Texts>>(),
                        json::optional("angle", &S::angle).template with_codec<L<double>>());
}
template <std::same_as<DesignTexture> S>
constexpr auto describe(json::As<S>) {
    using T = L<std::string>;
    return json::record("DesignTexture",
                        json::optional("enabled", &S::enabled).template with_codec<L<bool>>(),
                        json::optional("pattern", &S::pattern).template with_codec<T>(),
                        json::optional("blendMode", &S::blend_mode).template with_codec<T>(),
                        json::optional("opacity", &S::opacity).template with_codec<L<double>>());
}
template <std::same_as<Design> S>
constexpr auto describe(json::As<S>) {
    return json::record(
        "Design", json::optional("border", &S::border).template with_codec<L<DesignBorder>>(),
        json::optional("icon", &S::icon).template with_codec<L<DesignIcon>>(),
        json::optional("textAlign", &S::text_align).template with_codec<L<std::string>>(),
        json::optional("textLine1", &S::line1).template with_codec<L<DesignLine>>(),
        json::optional("textLine2", &S::line2).template with_codec<L<DesignLine>>(),
        json::optional("background", &S::background).template with_codec<L<DesignBackground>>(),
        json::optional("texture", &S::texture).template with_codec<L<DesignTexture>>());
}

// -1 small, 0 middle, 1 large, -2 extra small; only a two-letter word counts.
int size_word(const std::optional<std::string>& word) {
    if (!word || word->size() != 2) {
        return 0;
    }
    if (*word == "xs") {
        return -2;
    }
    if (*word == "sm") {
        return -1;
    }
    if (*word == "lg") {
        return 1;
    }
    return 0;
}

std::vector<Rgba8> colours_from_json_array(const Texts& texts) {
    std::vector<Rgba8> out;
    for (const json::Value& v : texts) {
        if (const std::string* s = v.if_string()) {
            if (std::optional<Rgba8> c = parse_colour(*s)) {
                out.push_back(*c);
            }
        }
    }
    return out;
}

struct LinePaint {
    Rgba8 plain{255, 255, 255, 255};
    std::vector<Rgba8> gradient;
};

LinePaint line_paint(const std::optional<DesignLine>& line) {
    LinePaint paint;
    if (!line || !line->color || !line->color->is_object()) {
        return paint;
    }
    const json::Value& c = *line->color;
    const json::Value* type = c.find("type");
    const json::Value* colors = c.find("colors");
    if (type && type->if_string() && *type->if_string() == "gradient" && colors &&
        colors->if_array()) {
        paint.gradient = colours_from_json_array(*colors->if_array());
        if (!paint.gradient.empty()) {
            return paint;
        }
    }
    const json::Value* value = c.find("value");
    if (value && value->if_string()) {
        if (std::optional<Rgba8> v = parse_colour(*value->if_string())) {
            paint.plain = *v;
        }
    }
    return paint;
}

std::string_view symbol_glyph(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> table[] = {
        {"gem", "\xF0\x9F\x92\x8E"},  {"crown", "\xF0\x9F\x91\x91"},
        {"star", "\xE2\x98\x85"},     {"party", "\xF0\x9F\x8E\x89"},
        {"fire", "\xF0\x9F\x94\xA5"}, {"music", "\xF0\x9F\x8E\xB5"},
        {"bolt", "\xE2\x9A\xA1"},     {"trophy", "\xF0\x9F\x8F\x86"},
        {"heart", "\xE2\x99\xA5"},    {"rocket", "\xF0\x9F\x9A\x80"},
        {"diamond", "\xE2\x97\x86"},  {"sparkle", "\xE2\x9C\xA8"},
    };
    for (auto [key, glyph] : table) {
        if (key == name) {
            return glyph;
        }
    }
    return name;
}

using Matrix = std::array<std::array<float, 3>, 3>;

std::array<float, 3> times(const Matrix& m, std::array<float, 3> c) {
    std::array<float, 3> out{};
    for (int row = 0; row < 3; ++row) {
        out[row] = std::clamp(matrix_row_times_color(m, c, row), 0.0f, 1.0f);
    }
    return out;
}

int hue_degrees(Rgba8 c) {
    float r = c[0] / 255.0f, g = c[1] / 255.0f, b = c[2] / 255.0f;
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    float d = mx - mn;
    if (d <= 0) {
        return 0;
    }
    float h = 0;
    if (mx == r) {
        h = 60 * std::fmod((g - b) / d, 6.0f);
    } else if (mx == g) {
        h = 60 * ((b - r) / d + 2);
    } else {
        h = 60 * ((r - g) / d + 4);
    }
    if (h < 0) {
        h += 360;
    }
    return static_cast<int>(std::round(h));
}

struct Painter {
    CardTextEngine& text;
    chat::ChatImages& images;
    CardRaster& raster;
    float s;
    std::string_view family;
    CardRect clip;
};

void draw_text_line(Painter& p, std::string_view line_text, const CardTextStyle& style,
                    const MeasuredText& shaped, const std::optional<DesignLine>& line, float x,
                    float y, float height, float column_left, float column_right) {
    LinePaint paint = line_paint(line);
    CardTextPaint tp{paint.plain, paint.gradient, column_left, column_right};
    std::string animation = line && line->animation ? *line->animation : "none";
    if (animation != "glow" && animation != "bounce" && animation != "pulse" &&
        animation != "shake") {
        p.text.draw(p.raster.canvas, line_text, style, x, y, tp, p.clip);
        return;
    }
    float g = animation == "glow" ? std::ceil(32 * p.s) : 0;
    AnimatedLayer layer;
    layer.animation = animation;
    layer.layer = CardCanvas::transparent(to_u32(std::ceil(shaped.width + 2 * g)),
                                          to_u32(std::ceil(shaped.height + 2 * g)));
    CardTextPaint moved = tp;
    moved.span_x0 += g - x;
    moved.span_x1 += g - x;
    p.text.draw(layer.layer, line_text, style, g, g, moved,
                CardRect{0, 0, float(layer.layer.width), float(layer.layer.height)});
    layer.x = x - g;
    layer.y = y - g;
    layer.clip_x0 = p.clip.x0, layer.clip_y0 = p.clip.y0;
    layer.clip_x1 = p.clip.x1, layer.clip_y1 = p.clip.y1;
    layer.height = height;
    layer.scale = p.s;
    if (animation == "glow") {
        std::vector<float> alpha(layer.layer.pixels.size());
        for (size_t i = 0; i < alpha.size(); ++i) {
            alpha[i] = layer.layer.pixels[i][3];
        }
        std::array<std::vector<float>, 3> planes{alpha, alpha, alpha};
        const float sigmas[3] = {2.5f * p.s, 10 * p.s, 15 * p.s};
        for (int i = 0; i < 3; ++i) {
            gaussian_blur_plane(planes[i], layer.layer.width, layer.layer.height, sigmas[i]);
        }
        layer.glow = std::move(planes);
        layer.glow_color = paint.gradient.empty() ? paint.plain : Rgba8{255, 255, 255, 255};
    }
    p.raster.animated_layers.push_back(std::move(layer));
}

void draw_icon_glyph(Painter& p, std::string_view glyph, float size, Rgba8 colour, bool animated,
                     float box_x, float box_y, float box) {
    CardTextStyle style{p.family, size, 1.25f * size, 400, false, false, 0, CardTextAlign::left};
    MeasuredText shaped = p.text.measure(glyph, style);
    float x = box_x + (box - (shaped.width + 2 * shaped.margin)) / 2;
    float y = box_y + (box - shaped.height) / 2;
    CardTextPaint paint{colour, {}, 0, 0};
    if (!animated) {
        p.text.draw(p.raster.canvas, glyph, style, x, y, paint, p.clip);
        return;
    }
    AnimatedLayer layer;
    layer.animation = "bounce";
    layer.layer =
        CardCanvas::transparent(to_u32(std::ceil(shaped.width)), to_u32(std::ceil(shaped.height)));
    p.text.draw(layer.layer, glyph, style, 0, 0, paint,
                CardRect{0, 0, float(layer.layer.width), float(layer.layer.height)});
    layer.x = x;
    layer.y = y;
    layer.clip_x0 = p.clip.x0, layer.clip_y0 = p.clip.y0;
    layer.clip_x1 = p.clip.x1, layer.clip_y1 = p.clip.y1;
    layer.height = shaped.height;
    layer.scale = p.s;
    p.raster.animated_layers.push_back(std::move(layer));
}

}  // namespace

std::string card_line_text(const json::Value& card_text, const json::Value& design,
                           std::string_view line_key, std::string_view text_key) {
    if (const json::Value* t = card_text.find(text_key); t && t->if_string()) {
        return *t->if_string();
    }
    const json::Value* line = design.find(line_key);
    const json::Value* content = line != nullptr ? line->find("content") : nullptr;
    if (content != nullptr && content->if_string()) {
        return *content->if_string();
    }
    return "";
}

float emoji_icon_size(const json::Value& icon, float scale) {
    const json::Value* size = icon.find("emoteSize");
    std::optional<std::string> word;
    if (size && size->if_string()) {
        word = *size->if_string();
    }
    int w = size_word(word);
    return (w < 0 ? 20.0f : w > 0 ? 32.0f : 26.0f) * scale;
}

std::optional<Rgba8> symbol_tint(const json::Value& icon) {
    const json::Value* colour = icon.find("iconColor");
    if (colour == nullptr || !colour->if_string() || colour->if_string()->empty()) {
        return std::nullopt;
    }
    Rgba8 c = parse_colour(*colour->if_string()).value_or(Rgba8{255, 255, 255, 255});
    const float a = static_cast<float>(hue_degrees(c)) * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(a), sn = std::sin(a);
    const Matrix sepia{
        {{0.393f, 0.769f, 0.189f}, {0.349f, 0.686f, 0.168f}, {0.272f, 0.534f, 0.131f}}};
    const float k = 5;
    const Matrix saturate{{{0.213f + 0.787f * k, 0.715f - 0.715f * k, 0.072f - 0.072f * k},
                           {0.213f - 0.213f * k, 0.715f + 0.285f * k, 0.072f - 0.072f * k},
                           {0.213f - 0.213f * k, 0.715f - 0.715f * k, 0.072f + 0.928f * k}}};
    const Matrix hue{{{0.213f + cs * 0.787f - sn * 0.213f, 0.715f - cs * 0.715f - sn * 0.715f,
                       0.072f - cs * 0.072f + sn * 0.928f},
                      {0.213f - cs * 0.213f + sn * 0.143f, 0.715f + cs * 0.285f + sn * 0.140f,
                       0.072f - cs * 0.072f - sn * 0.283f},
                      {0.213f - cs * 0.213f - sn * 0.787f, 0.715f - cs * 0.715f + sn * 0.715f,
                       0.072f + cs * 0.928f + sn * 0.072f}}};
    std::array<float, 3> white{1, 1, 1};
    std::array<float, 3> out = times(hue, times(saturate, times(sepia, white)));
    return Rgba8{to_byte(out[0] * 255), to_byte(out[1] * 255), to_byte(out[2] * 255), 255};
}

CardRaster render_card_design(CardTextEngine& text, chat::ChatImages& images,
                              const ChatEvent& event, const json::Value& design_value,
                              uint32_t width, float s, std::string_view font_family) {
    Design d = read_leniently<Design>(design_value).value_or(Design{});
    const json::Value* card_text_value = event.meta.find("cardText");
    const json::Value card_text = card_text_value ? *card_text_value : json::Value();
    const float pad = 12 * s;
    const float b = 48 * s;
    const float bw = d.border && d.border->width && *d.border->width > 0
                         ? static_cast<float>(*d.border->width) * s
                         : 0.0f;
    const std::string icon_type = d.icon && d.icon->type ? *d.icon->type : "none";
    const bool icon_on = !icon_type.empty() && icon_type != "none";
    const float L = bw + pad + (icon_on ? b + pad : 0);
    const float W = std::max(static_cast<float>(width) - L - bw - pad, 10.0f);
    const std::string align_word = d.text_align.value_or("");
    const CardTextAlign align = align_word == "left"    ? CardTextAlign::left
                                : align_word == "right" ? CardTextAlign::right
                                                        : CardTextAlign::centre;
    auto family_of = [&](const std::optional<DesignLine>& line) -> std::string {
        return line && line->font && !line->font->empty() ? *line->font : "Inter";
    };
    const int w1 = size_word(d.line1 ? d.line1->size : std::nullopt);
    const int w2 = size_word(d.line2 ? d.line2->size : std::nullopt);
    const float z1 = w1 == -2 ? 10 : w1 == -1 ? 12 : w1 == 1 ? 16 : 14;
    const float z2 = w2 == -2 ? 12 : w2 == -1 ? 16 : w2 == 1 ? 24 : 20;
    const std::string text1 = card_line_text(card_text, design_value, "textLine1", "line1");
    const std::string text2 = card_line_text(card_text, design_value, "textLine2", "line2");
    const std::string family1 = family_of(d.line1);
    const std::string family2 = family_of(d.line2);
    CardTextStyle style1{family1, z1 * s, 1.2f * z1 * s, 500, false, true, W, align};
    CardTextStyle style2{family2, z2 * s, 1.2f * z2 * s, 700, false, false, 0, CardTextAlign::left};
    MeasuredText m1 = text1.empty() ? MeasuredText{} : text.measure(text1, style1);
    MeasuredText m2;
    if (!text2.empty()) {
        m2 = text.measure(text2, style2);
        if (m2.width > W) {
            float f = std::max(W / m2.width, 0.6f);
            style2.size *= f;
            style2.line_height *= f;
            m2 = text.measure(text2, style2);
        }
    }
    std::string quoted;
    MeasuredText mm;
    CardTextStyle message_style{font_family, 14 * s, 20 * s, 400, true, true, W, align};
    if (!trim_white_space(event.text).empty()) {
        quoted = "\xE2\x80\x9C" + event.text + "\xE2\x80\x9D";
        mm = text.measure(quoted, message_style);
    }
    const float h1 = m1.height;
    float T = h1 + 2 * s + (text2.empty() ? 0 : 1.2f * z2 * s);
    float message_y = 0;
    if (!quoted.empty()) {
        message_y = T + 4 * s;
        T += 4 * s + mm.height;
    }
    float C = std::isnan(T) ? (icon_on ? b : 0) : std::max(icon_on ? b : 0.0f, T);
    const uint32_t H = to_u32(std::ceil(2 * bw + 2 * pad + C));

    CardRaster raster;
    raster.canvas = CardCanvas::transparent(width, H);
    const float Wf = static_cast<float>(width), Hf = static_cast<float>(H);
    const CardRect whole{0, 0, Wf, Hf};
    std::vector<float> mask = rounded_rect_coverage(width, H, whole, 16 * s);

    // Background.
    const Rgba8 navy{0x1a, 0x1a, 0x2e, 255};
    if (d.background && d.background->type == "solid") {
        Rgba8 plain =
            d.background->color ? parse_colour(*d.background->color).value_or(navy) : navy;
        fill_linear_gradient(raster.canvas, whole, std::span<const Rgba8>(&plain, 1), 180, mask);
    } else {
        std::vector<Rgba8> stops;
        if (d.background && d.background->colors) {
            stops = colours_from_json_array(*d.background->colors);
        }
        if (stops.empty()) {
            stops = {navy, Rgba8{0x16, 0x21, 0x3e, 255}};
        }
        float angle =
            d.background && d.background->angle ? static_cast<float>(*d.background->angle) : 135.0f;
        fill_linear_gradient(raster.canvas, whole, stops, angle, mask);
    }
    // Border.
    if (bw > 0) {
        Rgba8 colour = d.border->color
                           ? parse_colour(*d.border->color).value_or(Rgba8{0, 0, 0, 255})
                           : Rgba8{0, 0, 0, 255};
        stroke_card_border(raster.canvas, whole, 16 * s, bw, colour);
    }
    // Texture.
    // A pattern the tiles do not know has no address, and the card goes without.
    const std::optional<std::string> texture_key =
        d.texture && d.texture->enabled.value_or(false) && d.texture->pattern
            ? chat::make_texture_address(*d.texture->pattern, s)
            : std::nullopt;
    if (texture_key) {
        std::vector<float> inner = rounded_rect_coverage(
            width, H, CardRect{bw, bw, Wf - bw, Hf - bw}, std::max(16 * s - bw, 0.0f));
        std::shared_ptr<const chat::ChatImage> tile = images.get(*texture_key);
        if (!tile || tile->width == 0 || tile->height == 0) {
            raster.incomplete = true;
        } else {
            const chat::ChatImageFrame& frame = tile->frames[0];
            const float opacity = static_cast<float>(d.texture->opacity.value_or(15));
            const std::string mode = d.texture->blend_mode && !d.texture->blend_mode->empty()
                                         ? *d.texture->blend_mode
                                         : "overlay";
            const int64_t o = std::lround(bw);
            for (uint32_t y = 0; y < H; ++y) {
                for (uint32_t x = 0; x < width; ++x) {
                    size_t i = size_t{y} * width + x;
                    if (!(inner[i] > 0)) {
                        continue;
                    }
                    size_t tx = static_cast<size_t>(floor_mod(int64_t{x} - o, tile->width));
                    size_t ty = static_cast<size_t>(floor_mod(int64_t{y} - o, tile->height));
                    const uint8_t* t = &frame.pixels[4 * (ty * tile->width + tx)];
                    float a = inner[i] * t[3] / 255.0f * opacity / 100.0f;
                    if (!(a > 0)) {
                        continue;
                    }
                    Premultiplied& px = raster.canvas.pixels[i];
                    std::array<float, 3> backdrop{};
                    for (int c = 0; c < 3; ++c) {
                        backdrop[c] = px[3] > 0 ? px[c] / px[3] : 0;
                    }
                    std::array<float, 3> source{t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f};
                    Premultiplied mixed{};
                    for (int c = 0; c < 3; ++c) {
                        mixed[c] = blend_look_channel(mode, source, backdrop, px[3], c);
                    }
                    mixed[3] = 1;
                    for (int c = 0; c < 4; ++c) {
                        px[c] = (1 - a) * px[c] + a * mixed[c];
                    }
                }
            }
        }
    }
    Painter painter{text, images, raster, s, font_family, CardRect{bw, bw, Wf - bw, Hf - bw}};
    // Icon box.
    if (icon_on) {
        const float bx = bw + pad;
        const float by = bw + pad + (C - b) / 2;
        std::vector<float> box_mask =
            rounded_rect_coverage(width, H, {bx, by, bx + b, by + b}, 12 * s);
        const Rgba8 shade{0, 0, 0, 51};
        fill_linear_gradient(raster.canvas, {bx, by, bx + b, by + b},
                             std::span<const Rgba8>(&shade, 1), 180, box_mask);
        const DesignIcon& icon = *d.icon;
        const json::Value* icon_value = design_value.find("icon");
        auto place = [&](const std::string& address, float side) {
            raster.images.push_back(ImagePlacement{address, bx + (b - side) / 2,
                                                   by + (b - side) / 2, side, side, false});
        };
        auto nonempty = [](const std::optional<std::string>& t) { return t && !t->empty(); };
        bool done = false;
        if (icon_type == "custom") {
            int w = size_word(icon.custom_icon_size);
            float side = (w < 0 ? 32.0f : w > 0 ? 48.0f : 40.0f) * s;
            if (nonempty(icon.custom_icon_url)) {
                place(*icon.custom_icon_url, side), done = true;
            } else if (nonempty(icon.emote_url)) {
                place(*icon.emote_url, side), done = true;
            }
        } else if (icon_type == "emote" && nonempty(icon.emote_url)) {
            int w = size_word(icon.emote_size);
            place(*icon.emote_url, (w < 0 ? 24.0f : w > 0 ? 40.0f : 32.0f) * s);
            done = true;
        } else if (icon_type == "symbol" && nonempty(icon.symbol_path)) {
            done = true;
            std::shared_ptr<const chat::ChatImage> symbol = images.get(*icon.symbol_path);
            if (!symbol) {
                raster.incomplete = true;
            } else {
                float side = 0.7f * b;
                draw_image_fit(raster.canvas, symbol->frames[0].pixels, symbol->width,
                               symbol->height,
                               {bx + (b - side) / 2, by + (b - side) / 2, bx + (b + side) / 2,
                                by + (b + side) / 2},
                               icon_value ? symbol_tint(*icon_value) : std::nullopt);
            }
        } else if (icon_type == "emoji" && nonempty(icon.emoji)) {
            draw_icon_glyph(painter, *icon.emoji,
                            icon_value ? emoji_icon_size(*icon_value, s) : 26 * s,
                            {255, 255, 255, 255}, false, bx, by, b);
            done = true;
        } else if (icon_type == "icon" && nonempty(icon.icon_symbol)) {
            Rgba8 colour = icon.icon_color
                               ? parse_colour(*icon.icon_color).value_or(Rgba8{255, 255, 255, 255})
                               : Rgba8{255, 255, 255, 255};
            draw_icon_glyph(painter, symbol_glyph(*icon.icon_symbol), 24 * s, colour,
                            icon.icon_animated.value_or(false), bx, by, b);
            done = true;
        }
        if (!done) {
            if (event.art && !event.art->empty()) {
                place(*event.art, 24 * s);
            } else {
                draw_icon_glyph(painter, "\xE2\xAD\x90", 20 * s, {255, 255, 255, 255}, false, bx,
                                by, b);
            }
        }
    }
    // Texts.
    const float Y = bw + pad + (C - T) / 2;
    if (!text1.empty()) {
        draw_text_line(painter, text1, style1, m1, d.line1, L - m1.margin, Y, m1.height, L, L + W);
    }
    if (!text2.empty()) {
        float x2 = align == CardTextAlign::left    ? L
                   : align == CardTextAlign::right ? L + W - m2.width
                                                   : L + (W - m2.width) / 2;
        draw_text_line(painter, text2, style2, m2, d.line2, x2 - m2.margin, Y + h1 + 2 * s,
                       1.2f * z2 * s, L, L + W);
    }
    if (!quoted.empty()) {
        text.draw(raster.canvas, quoted, message_style, L - mm.margin, Y + message_y,
                  CardTextPaint{{255, 255, 255, 191}, {}, 0, 0}, painter.clip);
    }
    for (const ImagePlacement& placement : raster.images) {
        if (!images.get(placement.address)) {
            raster.incomplete = true;
        }
    }
    return raster;
}

}  // namespace tandra::chat_overlay
