#include "render/card/presenters/present_layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tandra::present {

int32_t saturating_i32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

namespace {

// Wrapping i32 arithmetic.
int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrap_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

std::optional<PresentLayout> layout_present(const PresentView& view, uint32_t frame_width,
                                            uint32_t frame_height) {
    if (frame_width == 0 || frame_height == 0 || view.draw == 0) {
        return std::nullopt;
    }
    const auto [cx, cy, cw, ch] = view.covers;
    std::array<double, 4> m = view.m;
    PresentLayout layout;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    const bool same_size = frame_width == view.src[0] && frame_height == view.src[1];
    if (same_size && view.draw == 1) {
        layout.mode = PresentMode::Copy;
        left = view.pos[0];
        top = view.pos[1];
        right = wrap_add(view.pos[0], static_cast<int32_t>(frame_width));
        bottom = wrap_add(view.pos[1], static_cast<int32_t>(frame_height));
    } else {
        layout.mode = same_size && view.draw == 2 ? PresentMode::CopyCovered : PresentMode::Scale;
        left = saturating_i32(std::floor(cx));
        top = saturating_i32(std::floor(cy));
        right = saturating_i32(std::ceil(cx + cw));
        bottom = saturating_i32(std::ceil(cy + ch));
        if (!same_size) {
            const double fw = frame_width;
            const double fh = frame_height;
            m = {fw / cw, -cx * fw / cw, fh / ch, -cy * fh / ch};
        }
    }
    const int32_t ax = view.at[0];
    const int32_t ay = view.at[1];
    const int32_t window_w = static_cast<int32_t>(std::min<uint32_t>(view.size[0], INT32_MAX));
    const int32_t window_h = static_cast<int32_t>(std::min<uint32_t>(view.size[1], INT32_MAX));
    const int32_t x0 = std::max(wrap_sub(left, ax), 0);
    const int32_t y0 = std::max(wrap_sub(top, ay), 0);
    const int32_t x1 = std::min(wrap_sub(right, ax), window_w);
    const int32_t y1 = std::min(wrap_sub(bottom, ay), window_h);
    if (x1 <= x0 || y1 <= y0) {
        return std::nullopt;
    }
    layout.rect = {x0, y0, x1 - x0, y1 - y0};
    layout.at = {wrap_sub(view.pos[0], ax), wrap_sub(view.pos[1], ay)};
    const double ox = static_cast<double>(ax) + x0;
    const double oy = static_cast<double>(ay) + y0;
    layout.covers = {static_cast<float>(cx - ox), static_cast<float>(cy - oy),
                     static_cast<float>(cx + cw - ox), static_cast<float>(cy + ch - oy)};
    if (layout.mode == PresentMode::Scale) {
        const auto [xs, xo, ys, yo] = m;
        auto fixed = [&](int32_t c) {
            return saturating_i32(((static_cast<double>(c) + 0.5) * xs + xo) * 65536.0);
        };
        const int32_t c0 = saturating_i32(std::floor(cx));
        const int32_t c1 = saturating_i32(std::ceil(cx));
        const int32_t c2 = saturating_i32(std::floor(cx + cw));
        layout.spans = {wrap_sub(c0, ax), wrap_sub(c1, ax), wrap_sub(c2, ax), 0};
        layout.fx = {wrap_sub(fixed(c0), 0x8000), wrap_sub(fixed(c1), 0x8000),
                     wrap_sub(fixed(c2), 0x8000), 0};
        layout.fdx = saturating_i32(xs * 65536.0);
        layout.fy.reserve(static_cast<size_t>(layout.rect[3]));
        for (int32_t row = 0; row < layout.rect[3]; ++row) {
            const double y = static_cast<double>(y0) + row;
            layout.fy.push_back(
                wrap_sub(saturating_i32(((y + ay + 0.5) * ys + yo) * 65536.0), 0x8000));
        }
    }
    return layout;
}

PresentUniforms present_uniforms(const PresentView& view,
                                 const std::optional<PresentLayout>& layout, uint32_t frame_width,
                                 uint32_t frame_height, bool overlay, bool underlay) {
    PresentUniforms u{};
    u.size[0] = view.size[0];
    u.size[1] = view.size[1];
    u.overlay = overlay ? 1 : 0;
    u.underlay = underlay ? 1 : 0;
    u.src[0] = 1;
    u.src[1] = 1;
    if (!layout) {
        return u;
    }
    u.mode = static_cast<uint32_t>(layout->mode);
    std::copy(layout->rect.begin(), layout->rect.end(), u.rect);
    std::copy(layout->covers.begin(), layout->covers.end(), u.covers);
    std::copy(layout->at.begin(), layout->at.end(), u.at);
    u.src[0] = std::max(frame_width, 1u);
    u.src[1] = std::max(frame_height, 1u);
    std::copy(layout->spans.begin(), layout->spans.end(), u.spans);
    std::copy(layout->fx.begin(), layout->fx.end(), u.fx);
    u.fdx = layout->fdx;
    return u;
}

std::vector<int32_t> present_rows(const std::optional<PresentLayout>& layout) {
    if (!layout || layout->fy.empty()) {
        return {0};
    }
    return layout->fy;
}

uint64_t present_rows_capacity(uint64_t current, uint64_t rows) {
    const uint64_t needed = rows * 4;
    if (needed <= current) {
        return current;
    }
    return std::max<uint64_t>(256, std::bit_ceil(needed));
}

}  // namespace tandra::present
