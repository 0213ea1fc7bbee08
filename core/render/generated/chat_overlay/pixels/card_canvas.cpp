#include "render/generated/chat_overlay/pixels/card_canvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "base/unicode.h"
#include "render/generated/chat_overlay/pixels/look_masks.h"
#include "render/generated/chat_overlay/pixels/numbers.h"

namespace tandra::chat_overlay {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<Rgba8> hash_colour(std::string_view digits) {
    Rgba8 out{0, 0, 0, 255};
    bool single = digits.size() == 3 || digits.size() == 4;
    size_t channels = (digits.size() == 4 || digits.size() == 8) ? 4 : 3;
    for (size_t i = 0; i < channels; ++i) {
        int v = 0;
        if (single) {
            v = hex_value(digits[i]);
            if (v < 0) {
                return std::nullopt;
            }
            v *= 17;
        } else {
            int hi = hex_value(digits[2 * i]);
            int lo = hex_value(digits[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            v = hi * 16 + lo;
        }
        out[i] = static_cast<uint8_t>(v);
    }
    return out;
}

std::optional<double> number_of(std::string_view piece) {
    double v = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    if (ec != std::errc{} || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<Rgba8> functional_colour(std::string_view inner) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= inner.size(); ++i) {
        if (i == inner.size() || inner[i] == ' ' || inner[i] == ',' || inner[i] == '/') {
            std::string_view piece = trim_white_space(inner.substr(start, i - start));
            if (!piece.empty()) {
                pieces.push_back(piece);
            }
            start = i + 1;
        }
    }
    if (pieces.size() < 3) {
        return std::nullopt;
    }
    Rgba8 out{0, 0, 0, 255};
    for (size_t i = 0; i < 3; ++i) {
        std::string_view p = pieces[i];
        bool percent = p.ends_with('%');
        std::optional<double> v = number_of(percent ? p.substr(0, p.size() - 1) : p);
        if (!v) {
            return std::nullopt;
        }
        double value = percent ? *v * 255 / 100 : *v;  // 50% is 127.5, rounded up
        out[i] = static_cast<uint8_t>(std::clamp(std::round(value), 0.0, 255.0));
    }
    if (pieces.size() >= 4) {
        std::string_view p = pieces[3];
        bool percent = p.ends_with('%');
        std::optional<double> v = number_of(percent ? p.substr(0, p.size() - 1) : p);
        if (!v) {
            return std::nullopt;
        }
        double alpha = std::clamp(percent ? *v / 100 : *v, 0.0, 1.0);
        out[3] = static_cast<uint8_t>(std::round(alpha * 255));
    }
    return out;
}

void compose(Premultiplied& d, const Premultiplied& c) {
    float keep = 1 - c[3];
    for (int i = 0; i < 4; ++i) {
        d[i] = c[i] + keep * d[i];
    }
}

Premultiplied scaled(Premultiplied c, float v) {
    for (float& x : c) {
        x *= v;
    }
    return c;
}

}  // namespace

CardCanvas CardCanvas::transparent(uint32_t width, uint32_t height) {
    return CardCanvas{width, height,
                      std::vector<Premultiplied>(size_t{width} * height, Premultiplied{})};
}

std::optional<Rgba8> parse_colour(std::string_view text) {
    text = trim_white_space(text);
    if (text.starts_with('#')) {
        size_t n = text.size();
        if (n != 4 && n != 5 && n != 7 && n != 9) {
            return std::nullopt;
        }
        return hash_colour(text.substr(1));
    }
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (lower == "red") {
        return Rgba8{255, 0, 0, 255};
    }
    if (lower == "gold") {
        return Rgba8{255, 215, 0, 255};
    }
    if (lower == "white") {
        return Rgba8{255, 255, 255, 255};
    }
    if (lower == "black") {
        return Rgba8{0, 0, 0, 255};
    }
    if (lower == "transparent") {
        return Rgba8{0, 0, 0, 0};
    }
    std::string_view l = lower;
    if (l.ends_with(')')) {
        if (l.starts_with("rgba(")) {
            return functional_colour(l.substr(5, l.size() - 6));
        }
        if (l.starts_with("rgb(")) {
            return functional_colour(l.substr(4, l.size() - 5));
        }
    }
    return std::nullopt;
}

Premultiplied premultiply(Rgba8 c) {
    float a = c[3] / 255.0f;
    return {c[0] / 255.0f * a, c[1] / 255.0f * a, c[2] / 255.0f * a, a};
}

Premultiplied sample_gradient(std::span<const Rgba8> stops, float t) {
    if (stops.empty()) {
        return {};
    }
    if (stops.size() == 1) {
        return premultiply(stops[0]);
    }
    float n1 = static_cast<float>(stops.size() - 1);
    t = std::clamp(std::isnan(t) ? 0.0f : t, 0.0f, 1.0f) * n1;
    size_t i = std::min(static_cast<size_t>(std::floor(t)), stops.size() - 2);
    Premultiplied a = premultiply(stops[i]);
    Premultiplied b = premultiply(stops[i + 1]);
    float f = t - static_cast<float>(i);
    for (int k = 0; k < 4; ++k) {
        a[k] += f * (b[k] - a[k]);
    }
    return a;
}

void fill_linear_gradient(CardCanvas& canvas, CardRect rect, std::span<const Rgba8> stops,
                          float angle_degrees, std::span<const float> coverage) {
    float theta = angle_degrees * std::numbers::pi_v<float> / 180.0f;
    float s = std::sin(theta);
    float c = std::cos(theta);
    float w = rect.x1 - rect.x0;
    float h = rect.y1 - rect.y0;
    float length = std::abs(w * s) + std::abs(h * c);
    float cx = (rect.x0 + rect.x1) / 2;
    float cy = (rect.y0 + rect.y1) / 2;
    for (uint32_t y = 0; y < canvas.height; ++y) {
        for (uint32_t x = 0; x < canvas.width; ++x) {
            size_t i = size_t{y} * canvas.width + x;
            float v = coverage[i];
            if (!(v > 0)) {
                continue;
            }
            float t = 0;
            if (length > 0) {
                t = ((x + 0.5f - cx) * s - (y + 0.5f - cy) * c) / length + 0.5f;
                t = std::clamp(t, 0.0f, 1.0f);
            }
            compose(canvas.pixels[i], scaled(sample_gradient(stops, t), v));
        }
    }
}

void fill_radial_glow(CardCanvas& canvas, CardRect rect, float fx, float fy, Rgba8 color,
                      float reach, std::span<const float> coverage) {
    float gx = rect.x0 + fx * (rect.x1 - rect.x0);
    float gy = rect.y0 + fy * (rect.y1 - rect.y0);
    float big = 0;
    for (float px : {rect.x0, rect.x1}) {
        for (float py : {rect.y0, rect.y1}) {
            big = std::max(big, std::hypot(px - gx, py - gy));
        }
    }
    big = std::max(big, 1.0f);
    Premultiplied colour = premultiply(color);
    for (uint32_t y = 0; y < canvas.height; ++y) {
        for (uint32_t x = 0; x < canvas.width; ++x) {
            size_t i = size_t{y} * canvas.width + x;
            float v = coverage[i];
            if (!(v > 0)) {
                continue;
            }
            float d = std::hypot(x + 0.5f - gx, y + 0.5f - gy);
            float k = std::clamp(1 - d / big / reach, 0.0f, 1.0f);
            if (k > 0) {
                compose(canvas.pixels[i], scaled(colour, 0.5f * k * v));
            }
        }
    }
}

void stroke_card_border(CardCanvas& canvas, CardRect rect, float radius, float width, Rgba8 color) {
    std::vector<float> outer = rounded_rect_coverage(canvas.width, canvas.height, rect, radius);
    CardRect inside{rect.x0 + width, rect.y0 + width, rect.x1 - width, rect.y1 - width};
    std::vector<float> inner =
        rounded_rect_coverage(canvas.width, canvas.height, inside, std::max(radius - width, 0.0f));
    Premultiplied colour = premultiply(color);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        float v = outer[i] * (1 - inner[i]);
        if (v > 0) {
            compose(canvas.pixels[i], scaled(colour, v));
        }
    }
}

void draw_image_fit(CardCanvas& canvas, std::span<const uint8_t> pixels, uint32_t pw, uint32_t ph,
                    CardRect box, std::optional<Rgba8> tint) {
    if (pw == 0 || ph == 0 || pixels.size() < size_t{pw} * ph * 4) {
        return;
    }
    float bw = box.x1 - box.x0;
    float bh = box.y1 - box.y0;
    float k = std::min(bw / pw, bh / ph);
    if (!(k > 0)) {
        return;
    }
    float left = box.x0 + (bw - pw * k) / 2;
    float top = box.y0 + (bh - ph * k) / 2;
    float right = left + pw * k;
    float bottom = top + ph * k;
    int64_t col0 = std::max<int64_t>(to_i32(std::floor(left)), 0);
    int64_t col1 = std::min<int64_t>(to_i32(std::ceil(right)), canvas.width);
    int64_t row0 = std::max<int64_t>(to_i32(std::floor(top)), 0);
    int64_t row1 = std::min<int64_t>(to_i32(std::ceil(bottom)), canvas.height);
    auto at = [&](int64_t x, int64_t y) {
        x = std::clamp<int64_t>(x, 0, pw - 1);
        y = std::clamp<int64_t>(y, 0, ph - 1);
        const uint8_t* p = &pixels[4 * (static_cast<size_t>(y) * pw + x)];
        return premultiply(Rgba8{p[0], p[1], p[2], p[3]});
    };
    Premultiplied tinted = tint ? premultiply(*tint) : Premultiplied{};
    for (int64_t y = row0; y < row1; ++y) {
        for (int64_t x = col0; x < col1; ++x) {
            float sx = (x + 0.5f - left) / k - 0.5f;
            float sy = (y + 0.5f - top) / k - 0.5f;
            float fx = std::floor(sx);
            float fy = std::floor(sy);
            float tx = sx - fx;
            float ty = sy - fy;
            int64_t ix = static_cast<int64_t>(fx);
            int64_t iy = static_cast<int64_t>(fy);
            Premultiplied p00 = at(ix, iy), p10 = at(ix + 1, iy), p01 = at(ix, iy + 1),
                          p11 = at(ix + 1, iy + 1);
            Premultiplied s{};
            for (int i = 0; i < 4; ++i) {
                float top_mix = p00[i] + (p10[i] - p00[i]) * tx;
                float bottom_mix = p01[i] + (p11[i] - p01[i]) * tx;
                s[i] = top_mix + (bottom_mix - top_mix) * ty;
            }
            Premultiplied out = tint ? scaled(tinted, s[3])
                                     : Premultiplied{s[3] - s[0], s[3] - s[1], s[3] - s[2], s[3]};
            if (out[3] > 0) {
                compose(canvas.pixels[static_cast<size_t>(y) * canvas.width + x], out);
            }
        }
    }
}

void box_blur_pass(std::span<const float> source, std::span<float> destination, uint32_t width,
                   uint32_t height, uint32_t radius, bool horizontal) {
    const uint32_t lines = horizontal ? height : width;
    const uint32_t length = horizontal ? width : height;
    const float scale = 1.0f / (2.0f * radius + 1.0f);
    for (uint32_t line = 0; line < lines; ++line) {
        auto index = [&](int64_t i) {
            return horizontal ? size_t{line} * width + i : static_cast<size_t>(i) * width + line;
        };
        auto value = [&](int64_t i) { return i < 0 || i >= length ? 0.0f : source[index(i)]; };
        float sum = 0;
        for (int64_t i = -int64_t{radius}; i <= int64_t{radius}; ++i) {
            sum += value(i);
        }
        for (int64_t i = 0; i < length; ++i) {
            destination[index(i)] = sum * scale;
            sum += value(i + radius + 1) - value(i - radius);
        }
    }
}

void gaussian_blur_plane(std::span<float> plane, uint32_t width, uint32_t height, float sigma) {
    if (plane.empty() || width == 0 || height == 0 || !(sigma >= 0.3f)) {
        return;
    }
    double s2 = 12.0 * sigma * sigma;
    int w = static_cast<int>(std::floor(std::sqrt(s2 / 3 + 1)));
    if (w % 2 == 0) {
        w -= 1;
    }
    int m = static_cast<int>(std::round((s2 - 3.0 * w * w - 12.0 * w - 9) / (-4.0 * w - 4)));
    std::vector<float> temp(plane.size());
    for (int pass = 0; pass < 3; ++pass) {
        int k = pass < m ? w : w + 2;
        uint32_t radius = static_cast<uint32_t>((k - 1) / 2);
        box_blur_pass(plane, temp, width, height, radius, true);
        box_blur_pass(temp, plane, width, height, radius, false);
    }
}

std::vector<uint8_t> canvas_to_rgba8(std::span<const Premultiplied> pixels) {
    std::vector<uint8_t> out(pixels.size() * 4, 0);
    for (size_t i = 0; i < pixels.size(); ++i) {
        float a = std::clamp(pixels[i][3], 0.0f, 1.0f);
        if (!(a > 0)) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            out[4 * i + k] = to_byte(std::clamp(pixels[i][k] / a, 0.0f, 1.0f) * 255.0f);
        }
        out[4 * i + 3] = to_byte(a * 255.0f);
    }
    return out;
}

}  // namespace tandra::chat_overlay
