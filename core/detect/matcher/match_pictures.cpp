#include "detect/matcher/match_pictures.h"

#include <algorithm>
#include <cmath>

namespace tandra::detect {

GreyPicture::GreyPicture(size_t width_, size_t height_, std::vector<float> values_)
    : width(width_), height(height_), values(std::move(values_)) {}

const IntegralImages& GreyPicture::integrals() const {
    std::call_once(slot_->once, [this] {
        const size_t stride = width + 1;
        IntegralImages& images = slot_->images;
        images.sums.assign(stride * (height + 1), 0.0);
        images.squares.assign(stride * (height + 1), 0.0);
        for (size_t r = 0; r < height; ++r) {
            double row_sum = 0;
            double row_squares = 0;
            for (size_t c = 0; c < width; ++c) {
                const double v = at(c, r);
                row_sum += v;
                row_squares += v * v;
                images.sums[(r + 1) * stride + c + 1] = images.sums[r * stride + c + 1] + row_sum;
                images.squares[(r + 1) * stride + c + 1] =
                    images.squares[r * stride + c + 1] + row_squares;
            }
        }
        slot_->filled.store(true, std::memory_order_release);
    });
    return slot_->images;
}

bool GreyPicture::has_integrals() const {
    return slot_->filled.load(std::memory_order_acquire);
}

const std::array<float, 256>& srgb_to_linear() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> entries{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            entries[i] = static_cast<float>(c <= 0.04045 ? c / 12.92
                                                         : std::pow((c + 0.055) / 1.055, 2.4));
        }
        entries[255] = 1.0f;
        return entries;
    }();
    return table;
}

float luminance(uint8_t red, uint8_t green, uint8_t blue) {
    const std::array<float, 256>& linear = srgb_to_linear();
    return 0.2126f * linear[red] + 0.7152f * linear[green] + 0.0722f * linear[blue];
}

namespace {

// Area averaging of a source of sw x sh values read through `value(column, row)`. Neighbouring
// output blocks may share source pixels; blocks are not weighted by overlap.
template <typename Value>
GreyPicture area_average(size_t sw, size_t sh, size_t ow, size_t oh, const Value& value) {
    ow = std::max<size_t>(ow, 1);
    oh = std::max<size_t>(oh, 1);
    std::vector<float> out(ow * oh);
    for (size_t i = 0; i < oh; ++i) {
        const size_t r0 = static_cast<size_t>(std::floor(static_cast<double>(i) * sh / oh));
        const size_t r1 = std::clamp<size_t>(
            static_cast<size_t>(std::ceil(static_cast<double>(i + 1) * sh / oh)), r0 + 1, sh);
        for (size_t j = 0; j < ow; ++j) {
            const size_t c0 = static_cast<size_t>(std::floor(static_cast<double>(j) * sw / ow));
            const size_t c1 = std::clamp<size_t>(
                static_cast<size_t>(std::ceil(static_cast<double>(j + 1) * sw / ow)), c0 + 1, sw);
            float total = 0;
            for (size_t r = r0; r < r1; ++r) {
                for (size_t c = c0; c < c1; ++c) {
                    total += value(c, r);
                }
            }
            out[i * ow + j] = total / static_cast<float>((r1 - r0) * (c1 - c0));
        }
    }
    return GreyPicture(ow, oh, std::move(out));
}

}  // namespace

GreyPicture grey_from_region(const PixelView& view, size_t left, size_t top, size_t region_width,
                             size_t region_height, size_t out_width, size_t out_height) {
    const size_t red = view.is_bgra ? 2 : 0;
    const size_t blue = view.is_bgra ? 0 : 2;
    return area_average(region_width, region_height, out_width, out_height,
                        [&](size_t c, size_t r) {
                            const uint8_t* p =
                                view.pixels.data() + ((top + r) * view.width + left + c) * 4;
                            return luminance(p[red], p[1], p[blue]);
                        });
}

GreyPicture resize_area(const GreyPicture& picture, size_t out_width, size_t out_height) {
    return area_average(picture.width, picture.height, out_width, out_height,
                        [&](size_t c, size_t r) { return picture.at(c, r); });
}

GreyPicture sobel_magnitude(const GreyPicture& picture) {
    const size_t w = picture.width;
    const size_t h = picture.height;
    std::vector<float> out(w * h);
    auto p = [&](ptrdiff_t x, ptrdiff_t y) {
        x = std::clamp<ptrdiff_t>(x, 0, static_cast<ptrdiff_t>(w) - 1);
        y = std::clamp<ptrdiff_t>(y, 0, static_cast<ptrdiff_t>(h) - 1);
        return picture.at(static_cast<size_t>(x), static_cast<size_t>(y));
    };
    for (ptrdiff_t y = 0; y < static_cast<ptrdiff_t>(h); ++y) {
        for (ptrdiff_t x = 0; x < static_cast<ptrdiff_t>(w); ++x) {
            const float gx = p(x + 1, y - 1) + 2 * p(x + 1, y) + p(x + 1, y + 1) - p(x - 1, y - 1) -
                             2 * p(x - 1, y) - p(x - 1, y + 1);
            const float gy = p(x - 1, y + 1) + 2 * p(x, y + 1) + p(x + 1, y + 1) - p(x - 1, y - 1) -
                             2 * p(x, y - 1) - p(x + 1, y - 1);
            out[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = std::sqrt(gx * gx + gy * gy);
        }
    }
    return GreyPicture(w, h, std::move(out));
}

WindowSums window_sums(const TemplatePlane& plane, const GreyPicture& picture, size_t left,
                       size_t top) {
    const size_t tw = plane.width;
    const size_t th = plane.height;
    const float n = plane.count;
    // The values are zero outside the mask, so the cross product needs no weight.
    float cross = 0;
    for (size_t i = 0; i < th; ++i) {
        const float* row = picture.values.data() + (top + i) * picture.width + left;
        const float* values = plane.values.data() + i * tw;
        for (size_t j = 0; j < tw; ++j) {
            cross += values[j] * row[j];
        }
    }
    float spread = 0;
    float sum = 0;
    if (plane.opaque) {
        // The window's mean and spread in four table reads each.
        const IntegralImages& tables = picture.integrals();
        const size_t stride = picture.width + 1;
        auto box = [&](const std::vector<double>& e) {
            return e[(top + th) * stride + left + tw] - e[top * stride + left + tw] -
                   e[(top + th) * stride + left] + e[top * stride + left];
        };
        const double t = box(tables.sums);
        const double q = box(tables.squares);
        spread = static_cast<float>(q - t * t / n);
        sum = static_cast<float>(t);
    } else {
        float t = 0;
        float q = 0;
        for (size_t i = 0; i < th; ++i) {
            const float* row = picture.values.data() + (top + i) * picture.width + left;
            const float* weights = plane.weights.data() + i * tw;
            for (size_t j = 0; j < tw; ++j) {
                t += weights[j] * row[j];
                q += weights[j] * row[j] * row[j];
            }
        }
        spread = q - t * t / n;
        sum = t;
    }
    spread = std::max(spread, 0.0f);
    return {spread, cross - (sum / n) * plane.values_sum, sum};
}

}  // namespace tandra::detect
