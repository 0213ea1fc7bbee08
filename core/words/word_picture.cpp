#include "words/word_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tandra::words {

namespace {

// Truncation with saturation into an unsigned 32-bit count; not a number gives 0.
uint32_t saturated(double value) {
    if (!(value > 0)) {
        return 0;
    }
    if (value >= 4294967295.0) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(value);
}

double unit(double value) {
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

bool far_from(uint8_t a, uint8_t b, int tolerance) {
    return std::abs(int{a} - int{b}) > tolerance;
}

}  // namespace

std::optional<TextColourKey> TextColourKey::from_word(uint32_t word) {
    if ((word & 0xff) != 1) {
        return std::nullopt;
    }
    return TextColourKey{static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                         static_cast<uint8_t>(word >> 24)};
}

std::optional<WordPicture> prepare_word_picture(std::span<const uint8_t> frame, uint32_t width,
                                                uint32_t height, bool is_bgra,
                                                const WordRegion& region,
                                                std::optional<TextColourKey> key, float tolerance,
                                                uint32_t largest_side) {
    const uint64_t needed = uint64_t{width} * height * 4;
    if (width == 0 || height == 0 || frame.size() < needed) {
        return std::nullopt;
    }
    const double x0 = unit(region.x);
    const double y0 = unit(region.y);
    const double x1 = unit(region.x + region.w);
    const double y1 = unit(region.y + region.h);
    const uint32_t left = std::min(width - 1, saturated(std::floor(x0 * width)));
    const uint32_t top = std::min(height - 1, saturated(std::floor(y0 * height)));
    const uint32_t r = saturated(std::ceil(x1 * width));
    const uint32_t right = r > left ? std::min(r, width) : left + 1;
    const uint32_t b = saturated(std::ceil(y1 * height));
    const uint32_t bottom = b > top ? std::min(b, height) : top + 1;
    const uint32_t cw = right - left;
    const uint32_t ch = bottom - top;

    const float clamped = std::isnan(tolerance) ? 0.0f : std::clamp(tolerance, 0.0f, 1.0f);
    const int t = static_cast<int>(clamped * 255);
    const size_t red = is_bgra ? 2 : 0;
    const size_t blue = is_bgra ? 0 : 2;
    WordPicture crop{std::vector<uint8_t>(size_t{cw} * ch * 4), cw, ch};
    for (uint32_t y = 0; y < ch; ++y) {
        const uint8_t* in = frame.data() + (size_t{top + y} * width + left) * 4;
        uint8_t* out = crop.pixels.data() + size_t{y} * cw * 4;
        for (uint32_t x = 0; x < cw; ++x, in += 4, out += 4) {
            if (key) {
                const bool far = far_from(in[red], key->red, t) ||
                                 far_from(in[1], key->green, t) ||
                                 far_from(in[blue], key->blue, t);
                const uint8_t v = far ? 255 : 0;
                out[0] = out[1] = out[2] = v;
            } else {
                out[0] = in[blue];
                out[1] = in[1];
                out[2] = in[red];
            }
            out[3] = 255;
        }
    }

    double s = std::min(cw, ch) >= 300 ? 1.0 : 300.0 / std::min(cw, ch);
    const double longer = static_cast<double>(std::max(cw, ch));
    if (longer * s > largest_side) {
        s = s * largest_side / (longer * s);
    }
    if (std::abs(s - 1) <= 0.001) {
        return crop;
    }
    const uint32_t nw = std::max<uint32_t>(1, saturated(std::round(s * cw)));
    const uint32_t nh = std::max<uint32_t>(1, saturated(std::round(s * ch)));
    // Bilinear with pixel centres aligned.
    const double step_x = static_cast<double>(cw) / nw;
    const double step_y = static_cast<double>(ch) / nh;
    WordPicture scaled{std::vector<uint8_t>(size_t{nw} * nh * 4), nw, nh};
    std::vector<uint32_t> xs0(nw);
    std::vector<uint32_t> xs1(nw);
    std::vector<double> fxs(nw);
    for (uint32_t i = 0; i < nw; ++i) {
        const double sx = std::max(0.0, (i + 0.5) * step_x - 0.5);
        xs0[i] = std::min(cw - 1, static_cast<uint32_t>(sx));
        fxs[i] = sx - xs0[i];
        xs1[i] = std::min(cw - 1, xs0[i] + 1);
    }
    for (uint32_t j = 0; j < nh; ++j) {
        const double sy = std::max(0.0, (j + 0.5) * step_y - 0.5);
        const uint32_t ya = std::min(ch - 1, static_cast<uint32_t>(sy));
        const double fy = sy - ya;
        const uint32_t yb = std::min(ch - 1, ya + 1);
        const uint8_t* row0 = crop.pixels.data() + size_t{ya} * cw * 4;
        const uint8_t* row1 = crop.pixels.data() + size_t{yb} * cw * 4;
        uint8_t* out = scaled.pixels.data() + size_t{j} * nw * 4;
        for (uint32_t i = 0; i < nw; ++i, out += 4) {
            const double fx = fxs[i];
            for (size_t c = 0; c < 4; ++c) {
                const double v =
                    (row1[xs1[i] * 4 + c] * fx + row1[xs0[i] * 4 + c] * (1 - fx)) * fy +
                    (row0[xs1[i] * 4 + c] * fx + row0[xs0[i] * 4 + c] * (1 - fx)) * (1 - fy);
                out[c] = static_cast<uint8_t>(std::clamp(std::round(v), 0.0, 255.0));
            }
        }
    }
    return scaled;
}

}  // namespace tandra::words
