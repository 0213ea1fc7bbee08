#pragma once
// The matte passes computed on the CPU from their definitions, in double precision, for the
// tests to hold the card's results against: pictures as grids of linear RGBA texels sampled
// bilinearly with their edges clamped, the state as its twenty 32-bit words.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "render/passes/segmentation/matte_plan.h"

namespace tandra::render::testing {

using Texel = std::array<double, 4>;

struct Grid {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Texel> texels;

    Grid() = default;
    Grid(uint32_t w, uint32_t h) : width(w), height(h), texels(size_t(w) * h, Texel{}) {}
    Texel& at(uint32_t x, uint32_t y) { return texels[size_t(y) * width + x]; }
    const Texel& at(int x, int y) const {
        x = std::clamp(x, 0, int(width) - 1);
        y = std::clamp(y, 0, int(height) - 1);
        return texels[size_t(y) * width + x];
    }
    // Bilinear, clamped to the edge, at texture coordinates `u`, `v`.
    Texel sample(double u, double v) const {
        const double x = u * width - 0.5;
        const double y = v * height - 0.5;
        const double x0 = std::floor(x);
        const double y0 = std::floor(y);
        const double fx = x - x0;
        const double fy = y - y0;
        Texel out{};
        for (int k = 0; k < 4; ++k) {
            const double top =
                at(int(x0), int(y0))[k] * (1 - fx) + at(int(x0) + 1, int(y0))[k] * fx;
            const double bottom =
                at(int(x0), int(y0) + 1)[k] * (1 - fx) + at(int(x0) + 1, int(y0) + 1)[k] * fx;
            out[k] = top * (1 - fy) + bottom * fy;
        }
        return out;
    }
};

inline double srgb_encode(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(std::max(c, 0.0), 1.0 / 2.4) - 0.055;
}

inline float word_float(uint32_t w) {
    return std::bit_cast<float>(w);
}

struct StateWords {
    std::array<uint32_t, 20> w{};
    float roi(int k) const { return word_float(w[k]); }
    void set_roi(std::array<double, 4> r) {
        for (int k = 0; k < 4; ++k) {
            w[k] = std::bit_cast<uint32_t>(float(r[k]));
        }
    }
    // min_x, min_y, max_x, max_y, count, unsure, lost; the outside ones at 12 to 16.
    enum : int {
        min_x = 4,
        min_y,
        max_x,
        max_y,
        count,
        unsure,
        lost,
        o_min_x = 12,
        o_min_y,
        o_max_x,
        o_max_y,
        o_count
    };
};

inline std::array<double, 3> matte_guide(const MatteParams& p, const Grid& picture, double ax,
                                         double ay, double cx, double cy) {
    const auto taps = [](double cell, uint32_t side) {
        return int(std::clamp(std::ceil(cell * side / 2.0), 1.0, 6.0));
    };
    const int nx = taps(cx, p.pic[0]);
    const int ny = taps(cy, p.pic[1]);
    Texel sum{};
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            Texel c = picture.sample(ax + (i + 0.5) / nx * cx, ay + (j + 0.5) / ny * cy);
            if (p.alpha == 0) {
                for (int k = 0; k < 3; ++k) {
                    c[k] *= c[3];
                }
            }
            for (int k = 0; k < 4; ++k) {
                sum[k] += c[k];
            }
        }
    }
    std::array<double, 3> g{};
    const double a = sum[3] / (nx * ny);
    for (int k = 0; k < 3; ++k) {
        double v = sum[k] / (nx * ny);
        if (p.alpha != 2 && a > 0) {
            v /= a;
        }
        g[k] = srgb_encode(std::clamp(v, 0.0, 1.0));
    }
    return g;
}

inline double matte_ema_weight(const MatteParams& p, double m, double motion) {
    const double t = std::clamp((motion - p.motion) / (2 * p.motion), 0.0, 1.0);
    const double moving = t * t * (3 - 2 * t);
    const double c = std::abs(2 * m - 1);
    const double sure = p.trust * c * c * c * c;
    return std::clamp(p.ema_base + (1 - p.ema_base) * std::max(moving, sure), 0.0, 1.0);
}

// The fused plane; the outside counters go into `state`.
inline Grid matte_fuse(const MatteParams& p, StateWords& state, const Grid& picture,
                       const Grid& prev, const Grid& crop, const Grid& probe) {
    Grid out(p.work[0], p.work[1]);
    const double cx = 1.0 / p.work[0];
    const double cy = 1.0 / p.work[1];
    const double x0 = state.roi(0), y0 = state.roi(1), x1 = state.roi(2), y1 = state.roi(3);
    for (uint32_t y = 0; y < p.work[1]; ++y) {
        for (uint32_t x = 0; x < p.work[0]; ++x) {
            const double u = (x + 0.5) * cx;
            const double v = (y + 0.5) * cy;
            const auto g = matte_guide(p, picture, x * cx, y * cy, cx, cy);
            double m = 0;
            const bool inside = x0 <= u && u <= x1 && y0 <= v && v <= y1;
            if ((p.flags & matte_crop_ran) && inside) {
                m = crop.sample((u - x0) / std::max(x1 - x0, 0.000001),
                                (v - y0) / std::max(y1 - y0, 0.000001))[3];
            } else if (p.flags & matte_probe_ran) {
                const double q = probe.sample(u, v)[3];
                if (p.flags & matte_crop_ran) {
                    if (q > 0.5) {
                        auto& w = state.w;
                        w[StateWords::o_min_x] = std::min(w[StateWords::o_min_x], x);
                        w[StateWords::o_min_y] = std::min(w[StateWords::o_min_y], y);
                        w[StateWords::o_max_x] = std::max(w[StateWords::o_max_x], x);
                        w[StateWords::o_max_y] = std::max(w[StateWords::o_max_y], y);
                        ++w[StateWords::o_count];
                    }
                    if (p.flags & matte_show_outside) {
                        m = q;
                    }
                } else {
                    m = q;
                }
            }
            if ((p.flags & matte_temporal) && (p.flags & matte_has_prev)) {
                const Texel& pv = prev.at(int(x), int(y));
                double motion = 0;
                for (int k = 0; k < 3; ++k) {
                    motion = std::max(motion, std::abs(g[k] - pv[k]));
                }
                const double e = matte_ema_weight(p, m, motion);
                m = pv[3] * (1 - e) + m * e;
            }
            out.at(x, y) = {g[0], g[1], g[2], m};
        }
    }
    return out;
}

inline void matte_stats(const MatteParams& p, StateWords& state, const Grid& mask) {
    auto& w = state.w;
    for (uint32_t y = 0; y < p.work[1]; ++y) {
        for (uint32_t x = 0; x < p.work[0]; ++x) {
            const double m = mask.at(int(x), int(y))[3];
            if (m > 0.5) {
                w[StateWords::min_x] = std::min(w[StateWords::min_x], x);
                w[StateWords::min_y] = std::min(w[StateWords::min_y], y);
                w[StateWords::max_x] = std::max(w[StateWords::max_x], x);
                w[StateWords::max_y] = std::max(w[StateWords::max_y], y);
                ++w[StateWords::count];
            }
            if (m > 0.2 && m < 0.8) {
                ++w[StateWords::unsure];
            }
        }
    }
}

inline double matte_shrink_to(const MatteParams& p, double old, double target) {
    return std::abs(old - target) <= 0.01 ? old : old + (target - old) * p.shrink;
}

inline std::array<double, 4> matte_grow_shrink(const MatteParams& p, std::array<double, 4> old,
                                               std::array<double, 4> target) {
    const double sx = 0.03 * (target[2] - target[0]);
    const double sy = 0.03 * (target[3] - target[1]);
    const std::array<double, 4> loose = {
        std::clamp(target[0] - sx, 0.0, 1.0), std::clamp(target[1] - sy, 0.0, 1.0),
        std::clamp(target[2] + sx, 0.0, 1.0), std::clamp(target[3] + sy, 0.0, 1.0)};
    std::array<double, 4> out{};
    for (int k = 0; k < 4; ++k) {
        const bool further = k < 2 ? target[k] < old[k] : target[k] > old[k];
        out[k] = further ? target[k] : matte_shrink_to(p, old[k], loose[k]);
    }
    return out;
}

inline void matte_roi(const MatteParams& p, StateWords& state) {
    auto& w = state.w;
    const double n = w[StateWords::count];
    const double u = w[StateWords::unsure];
    const double on = w[StateWords::o_count];
    const double cells = double(p.work[0]) * p.work[1];
    const bool seen_in = n >= std::max(16.0, 0.002 * cells) && u < 0.75 * n;
    const bool seen_out = on >= std::max(0.01 * cells, seen_in ? 0.25 * n : 0.0);
    const std::array<double, 4> old = {state.roi(0), state.roi(1), state.roi(2), state.roi(3)};
    if (seen_in || seen_out) {
        double lo[2] = {4294967295.0, 4294967295.0};
        double hi[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            if (seen_in) {
                lo[k] = std::min<double>(lo[k], w[StateWords::min_x + k]);
                hi[k] = std::max<double>(hi[k], w[StateWords::max_x + k]);
            }
            if (seen_out) {
                lo[k] = std::min<double>(lo[k], w[StateWords::o_min_x + k]);
                hi[k] = std::max<double>(hi[k], w[StateWords::o_max_x + k]);
            }
        }
        double a[2], z[2];
        for (int k = 0; k < 2; ++k) {
            const double l = lo[k] / p.work[k];
            const double h = (hi[k] + 1) / p.work[k];
            const double pad = (h - l) * p.margin + 0.02;
            a[k] = l - pad;
            z[k] = h + pad;
        }
        double pw = (z[0] - a[0]) * p.pic[0];
        double ph = (z[1] - a[1]) * p.pic[1];
        const double shape = pw >= 1.3 * ph ? 16.0 / 9.0 : 1.0;
        if (pw / ph > shape) {
            ph = pw / shape;
        } else {
            pw = ph * shape;
        }
        const double k = std::max({p.min_side / pw, p.min_side / shape / ph, 1.0});
        const double half[2] = {std::min(pw * k / p.pic[0] * 0.5, 0.5),
                                std::min(ph * k / p.pic[1] * 0.5, 0.5)};
        double centre[2];
        for (int i = 0; i < 2; ++i) {
            centre[i] = std::clamp((a[i] + z[i]) / 2, half[i], 1 - half[i]);
        }
        state.set_roi(matte_grow_shrink(
            p, old,
            {centre[0] - half[0], centre[1] - half[1], centre[0] + half[0], centre[1] + half[1]}));
        w[StateWords::lost] = 0;
    } else {
        if (w[StateWords::lost] > 0) {
            state.set_roi(matte_grow_shrink(p, old, {0, 0, 1, 1}));
        }
        ++w[StateWords::lost];
    }
    const auto start = initial_matte_state_words();
    for (int i : {4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16}) {
        w[i] = start[i];
    }
}

inline Grid matte_coef_a(const MatteParams& p, const Grid& plane) {
    Grid out(p.work[0], p.work[1]);
    const int r = int(std::min(p.radius, 8u));
    const double n = double(2 * r + 1) * (2 * r + 1);
    for (int y = 0; y < int(p.work[1]); ++y) {
        for (int x = 0; x < int(p.work[0]); ++x) {
            double mi[3] = {}, mp = 0, mip[3] = {}, mii[3][3] = {};
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    const Texel& t = plane.at(x + dx, y + dy);
                    mp += t[3] / n;
                    for (int i = 0; i < 3; ++i) {
                        mi[i] += t[i] / n;
                        mip[i] += t[i] * t[3] / n;
                        for (int j = 0; j < 3; ++j) {
                            mii[i][j] += t[i] * t[j] / n;
                        }
                    }
                }
            }
            double s[3][3], cov[3];
            for (int i = 0; i < 3; ++i) {
                cov[i] = mip[i] - mi[i] * mp;
                for (int j = 0; j < 3; ++j) {
                    s[i][j] = mii[i][j] - mi[i] * mi[j] + (i == j ? p.eps : 0.0);
                }
            }
            const double det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                               s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                               s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
            double a[3] = {};
            if (std::abs(det) > 1e-12) {
                // Cramer's rule.
                for (int c = 0; c < 3; ++c) {
                    double m[3][3];
                    for (int i = 0; i < 3; ++i) {
                        for (int j = 0; j < 3; ++j) {
                            m[i][j] = j == c ? cov[i] : s[i][j];
                        }
                    }
                    a[c] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                            m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                            m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
                           det;
                }
            }
            out.at(uint32_t(x), uint32_t(y)) = {a[0], a[1], a[2],
                                                mp - a[0] * mi[0] - a[1] * mi[1] - a[2] * mi[2]};
        }
    }
    return out;
}

inline Grid matte_coef_b(const MatteParams& p, const Grid& windows) {
    Grid out(p.work[0], p.work[1]);
    const int r = int(std::min(p.radius, 8u));
    const double n = double(2 * r + 1) * (2 * r + 1);
    for (int y = 0; y < int(p.work[1]); ++y) {
        for (int x = 0; x < int(p.work[0]); ++x) {
            Texel sum{};
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    for (int k = 0; k < 4; ++k) {
                        sum[k] += windows.at(x + dx, y + dy)[k] / n;
                    }
                }
            }
            out.at(uint32_t(x), uint32_t(y)) = sum;
        }
    }
    return out;
}

}  // namespace tandra::render::testing
