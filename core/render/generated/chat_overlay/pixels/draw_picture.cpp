#include "render/generated/chat_overlay/pixels/draw_picture.h"

#include <algorithm>
#include <cmath>

#include "render/generated/chat_overlay/pixels/numbers.h"
#include "render/generated/chat_overlay/pixels/row_pixels.h"

namespace tandra::chat_overlay {

namespace {

uint8_t* pixel_at(Canvas8 canvas, int64_t x, int64_t y) {
    return &canvas.pixels[4 * (static_cast<size_t>(x) + size_t{canvas.width} * y)];
}

const uint8_t* source_at(Picture8 picture, size_t x, size_t y) {
    return &picture.pixels[4 * (x + size_t{picture.width} * y)];
}

Rgba8 rgba_of(const uint8_t* p) {
    return {p[0], p[1], p[2], p[3]};
}

void copy_path(Canvas8 canvas, Picture8 picture, DrawRect rect, const RowCoverage& coverage) {
    int64_t ix = to_i32(rect.x);
    int64_t iy = to_i32(rect.y);
    int64_t col0 = std::max<int64_t>(ix, 0);
    int64_t col1 = std::min<int64_t>(canvas.width, ix + picture.width);
    int64_t row0 = std::max<int64_t>(iy, 0);
    int64_t row1 = std::min<int64_t>(canvas.height, iy + picture.height);
    for (int64_t r = row0; r < row1; ++r) {
        float c = coverage(static_cast<int32_t>(r));
        if (!(c > 0)) {
            continue;
        }
        for (int64_t q = col0; q < col1; ++q) {
            const uint8_t* s = source_at(picture, q - ix, r - iy);
            if (s[3] == 0) {
                continue;
            }
            uint8_t* d = pixel_at(canvas, q, r);
            if (c >= 1 && (s[3] == 255 || d[3] == 0)) {
                std::copy(s, s + 4, d);
            } else {
                blend_over(d, rgba_of(s), c);
            }
        }
    }
}

void resample_path(Canvas8 canvas, Picture8 picture, DrawRect rect, const RowCoverage& coverage,
                   bool round) {
    int64_t row0 = std::max<int64_t>(to_i32(std::floor(rect.y)), 0);
    int64_t row1 = std::min<int64_t>(canvas.height, to_i32(std::ceil(rect.y + rect.h)));
    int64_t col0 = std::max<int64_t>(to_i32(std::floor(rect.x)), 0);
    int64_t col1 = std::min<int64_t>(canvas.width, to_i32(std::ceil(rect.x + rect.w)));
    if (row0 >= row1 || col0 >= col1) {
        return;
    }
    const float pw = static_cast<float>(picture.width);
    const float ph = static_cast<float>(picture.height);
    const float sx = pw / rect.w;
    const float sy = ph / rect.h;
    const float cx = rect.x + rect.w / 2;
    const float cy = rect.y + rect.h / 2;
    const float rho = std::min(rect.w, rect.h) / 2;
    for (int64_t r = row0; r < row1; ++r) {
        float c = coverage(static_cast<int32_t>(r));
        if (!(c > 0)) {
            continue;
        }
        float a0 = std::max(0.0f, (r - rect.y) * sy);
        float a1p = (r + 1 - rect.y) * sy;
        float a1 = std::isnan(a1p) ? ph : std::min(ph, a1p);
        if (a0 >= a1) {
            continue;
        }
        uint32_t j0 = to_u32(std::floor(a0));
        uint32_t j1 = std::min(picture.height, to_u32(std::ceil(a1)));
        for (int64_t q = col0; q < col1; ++q) {
            float b0 = std::max(0.0f, (q - rect.x) * sx);
            float b1p = (q + 1 - rect.x) * sx;
            float b1 = std::isnan(b1p) ? pw : std::min(pw, b1p);
            if (b0 >= b1) {
                continue;
            }
            uint32_t k0 = to_u32(std::floor(b0));
            uint32_t k1 = std::min(picture.width, to_u32(std::ceil(b1)));
            float sw = 0, swa = 0, swac[3] = {0, 0, 0};
            for (uint32_t j = j0; j < j1; ++j) {
                float wy = std::max(0.0f, std::min(a1, j + 1.0f) - std::max(a0, float(j)));
                for (uint32_t k = k0; k < k1; ++k) {
                    float wx = std::max(0.0f, std::min(b1, k + 1.0f) - std::max(b0, float(k)));
                    const uint8_t* s = source_at(picture, k, j);
                    float wgt = wy * wx;
                    float alpha = s[3] / 255.0f;
                    sw += wgt;
                    swa += wgt * alpha;
                    for (int i = 0; i < 3; ++i) {
                        swac[i] += wgt * alpha * s[i];
                    }
                }
            }
            if (!(swa > 0) || !(sw > 0)) {
                continue;
            }
            Rgba8 filtered{to_byte(swac[0] / swa), to_byte(swac[1] / swa), to_byte(swac[2] / swa),
                           to_byte(255.0f * swa / sw)};
            float mask = 1;
            if (round) {
                float dx = q + 0.5f - cx;
                float dy = r + 0.5f - cy;
                mask = std::clamp(rho - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            }
            blend_over(pixel_at(canvas, q, r), filtered, c * mask);
        }
    }
}

float smoothstep01(float c) {
    return c * c * (3 - 2 * c);
}

}  // namespace

void draw_picture(Canvas8 canvas, Picture8 picture, DrawRect rect, const RowCoverage& coverage,
                  bool round) {
    if (picture.width == 0 || picture.height == 0 || !(rect.w >= 1) || !(rect.h >= 1)) {
        return;
    }
    bool whole = rect.x - std::trunc(rect.x) == 0 && rect.y - std::trunc(rect.y) == 0;
    if (rect.w == static_cast<float>(picture.width) &&
        rect.h == static_cast<float>(picture.height) && whole && !round) {
        copy_path(canvas, picture, rect, coverage);
    } else {
        resample_path(canvas, picture, rect, coverage, round);
    }
}

size_t image_frame_at(const chat::ChatImage& image, int64_t now) {
    if (image.total_ms == 0 || image.frames.size() < 2) {
        return 0;
    }
    int64_t t = floor_mod(now, image.total_ms);
    for (size_t i = 0; i < image.frames.size(); ++i) {
        if (t < image.frames[i].delay_ms) {
            return i;
        }
        t -= image.frames[i].delay_ms;
    }
    return image.frames.size() - 1;
}

CyclePhase cycle_phase(int64_t now) {
    uint64_t t = static_cast<uint64_t>(std::max<int64_t>(now, 0));
    uint64_t k = t / 5200;
    uint64_t b = t % 5200;
    if (b < 900) {
        return {k, 1 - smoothstep01(b / 900.0f)};
    }
    if (b < 1800) {
        return {k + 1, smoothstep01((b - 900) / 900.0f)};
    }
    return {k + 1, 1};
}

const std::string& cycling_pick(const std::vector<std::string>& addresses, CyclePhase phase) {
    return addresses[phase.index % addresses.size()];
}

}  // namespace tandra::chat_overlay
