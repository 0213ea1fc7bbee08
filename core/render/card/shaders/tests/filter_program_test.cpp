#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/card/shaders/filter_program.h"
#include "render/card/shaders/full_screen_pass.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

using testing::Rgba;
using testing::smoothstep;
using testing::srgb_decode;
using testing::srgb_encode;

constexpr uint32_t width = 8;
constexpr uint32_t height = 4;

using Pixel = std::array<uint8_t, 4>;
using V3 = std::array<double, 3>;

// Straight alpha: a green-screen column at x = 2, the rest a gradient, less opaque downward.
Pixel input(uint32_t x, uint32_t y) {
    if (x == 2) {
        return {30, 220, 40, 255};
    }
    return {static_cast<uint8_t>(40 + 28 * x), static_cast<uint8_t>(200 - 30 * y),
            static_cast<uint8_t>(90 + 15 * x), static_cast<uint8_t>(255 - 40 * y)};
}
// The second picture: its alpha grows to the right.
Pixel second(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(200 - 20 * y), 100, 50, static_cast<uint8_t>(30 * x)};
}

double luma(const V3& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}
V3 lin(const V3& c) {
    return {c[0] <= 0.04045 ? c[0] / 12.92 : std::pow((std::max(c[0], 0.0) + 0.055) / 1.055, 2.4),
            c[1] <= 0.04045 ? c[1] / 12.92 : std::pow((std::max(c[1], 0.0) + 0.055) / 1.055, 2.4),
            c[2] <= 0.04045 ? c[2] / 12.92 : std::pow((std::max(c[2], 0.0) + 0.055) / 1.055, 2.4)};
}
V3 nonlinear(const V3& c) {
    return {srgb_encode(c[0]), srgb_encode(c[1]), srgb_encode(c[2])};
}
V3 rgb_of(const Rgba& c) {
    return {c[0], c[1], c[2]};
}

// Two ambient tints (row 0: colour and how far) and the canvas boxes of their pictures
// (row 1: x0, y0, x1, y1), stored without sRGB encoding.
Pixel tints(uint32_t x, uint32_t y) {
    static const Pixel table[2][2] = {{{255, 60, 60, 153}, {60, 60, 255, 204}},
                                      {{0, 0, 77, 255}, {178, 0, 255, 255}}};
    return x < 2 && y < 2 ? table[y][x] : Pixel{0, 0, 0, 0};
}

Rgba second_at(double u, double v) {
    return testing::sample_bilinear(second, width, height, u, v);
}

V3 to_hsv(const V3& c) {
    auto mixv = [](std::array<double, 4> a, std::array<double, 4> b, double t) {
        for (int i = 0; i < 4; ++i) {
            a[i] += (b[i] - a[i]) * t;
        }
        return a;
    };
    const std::array<double, 4> k{0, -1.0 / 3, 2.0 / 3, -1};
    auto q1 = mixv({c[2], c[1], k[3], k[2]}, {c[1], c[2], k[0], k[1]}, c[1] >= c[2] ? 1 : 0);
    auto q = mixv({q1[0], q1[1], q1[3], c[0]}, {c[0], q1[1], q1[2], q1[0]}, c[0] >= q1[0] ? 1 : 0);
    double d = q[0] - std::min(q[3], q[1]);
    return {std::abs(q[2] + (q[3] - q[1]) / (6 * d + 1e-10)), d / (q[0] + 1e-10), q[0]};
}
V3 from_hsv(const V3& c) {
    V3 out{};
    const double k[3] = {1, 2.0 / 3, 1.0 / 3};
    for (int i = 0; i < 3; ++i) {
        double f = c[0] + k[i];
        f -= std::floor(f);
        double q = std::clamp(std::abs(f * 6 - 3) - 1, 0.0, 1.0);
        out[i] = c[2] * (1 + (q - 1) * c[1]);
    }
    return out;
}

struct Cpu {
    const FilterParams& p;

    Rgba grade(const Rgba& s) const {
        V3 v = nonlinear(rgb_of(s));
        const double gamma[3] = {p.b[3], p.c[0], p.c[1]};
        const double gain[3] = {p.c[2], p.c[3], p.d[0]};
        for (int i = 0; i < 3; ++i) {
            v[i] = 1 - (1 - v[i]) * p.b[i];
            v[i] = std::pow(std::abs(v[i]), gamma[i]) * (v[i] > 0 ? 1 : v[i] < 0 ? -1 : 0);
            v[i] = v[i] * gain[i] + p.d[1 + i];
        }
        double value = p.m0[3] < 0.5 ? std::max({v[0], v[1], v[2]})
                       : p.m0[3] < 1.5
                           ? (std::max({v[0], v[1], v[2]}) + std::min({v[0], v[1], v[2]})) / 2
                           : luma(v);
        int mode = static_cast<int>(std::lround(p.m1[3]));
        double e = p.m2[3];
        if (mode == 1) {
            value = 1 - std::exp2(-1.442695 * value * e);
        } else if (mode == 2) {
            value = 1 - std::exp2(-1.442695 * value * value * e * e);
        } else if (mode == 3) {
            value = (std::log2(std::max(value, 0.000001)) + 2) / 2.333333;
        } else if (mode >= 4) {
            value = (std::log2(std::max(value, 0.000001)) / 3.321928 + 1) / 2;
        }
        for (int i = 0; i < 3; ++i) {
            double tint = value > 0.5 ? p.m1[i] + (p.m2[i] - p.m1[i]) * (2 * value - 1)
                                      : p.m0[i] + (p.m1[i] - p.m0[i]) * (2 * value);
            v[i] *= tint;
        }
        V3 hsv = to_hsv(v);
        v = from_hsv({hsv[0] + p.m3[0], hsv[1] * p.m3[1], hsv[2] * p.m3[2]});
        for (double& ch : v) {
            ch = std::clamp((ch - 0.5) * p.m3[3] + 0.5, 0.0, 1.0);
        }
        V3 out = lin(v);
        return {out[0], out[1], out[2], s[3]};
    }

    Rgba develop(const Rgba& s) const {
        double t = p.b[0];
        V3 rgb = rgb_of(s);
        double y = luma(rgb);
        if (p.b[3] > 0.5) {
            double bright = srgb_encode(y);
            double lead = std::clamp(1.2 * t - 0.2 * (1 - bright), 0.0, 1.0);
            double k = std::pow(smoothstep(0, 1, lead), 2.2);
            return {rgb[0] * k, rgb[1] * k, rgb[2] * k, s[3]};
        }
        double dark = 1 - srgb_encode(y);
        V3 milky = lin({0.80, 0.84, 0.84});
        double tone = smoothstep(0, 1, std::clamp(1.7 * t - 0.7 * (1 - dark), 0.0, 1.0));
        double c = smoothstep(0.3, 0.8, t);
        double bloom = std::sin(3.14159265 * std::clamp((t - 0.3) / 0.7, 0.0, 1.0));
        const double shift[3] = {1, 0.4, -0.45};
        V3 warm{};
        for (int i = 0; i < 3; ++i) {
            warm[i] = rgb[i] * (1 + p.b[1] * 0.22 * bloom * shift[i]);
        }
        double lw = luma(warm);
        double settle = smoothstep(0.85, 1, t);
        Rgba out{0, 0, 0, s[3]};
        for (int i = 0; i < 3; ++i) {
            double start = y + (milky[i] - y) * p.b[2];
            double grey = start + (y - start) * tone;
            double rich = std::max(lw + (warm[i] - lw) * (1 + 0.3 * p.b[1] * bloom), 0.0);
            double mixed = grey + (rich - grey) * c;
            out[i] = mixed + (rgb[i] - mixed) * settle;
        }
        return out;
    }

    Rgba straight(double u, double v) const {
        return testing::sample_bilinear(input, width, height, u, v);
    }
    Rgba premultiplied(double u, double v) const {
        Rgba s = straight(u, v);
        return {s[0] * s[3], s[1] * s[3], s[2] * s[3], s[3]};
    }
    // Blur taps: with fading edges nothing comes from outside the picture.
    Rgba blur_tap(double u, double v) const {
        if (p.c[3] > 0.5 && (u < 0 || u > 1 || v < 0 || v > 1)) {
            return {0, 0, 0, 0};
        }
        return premultiplied(u, v);
    }
    static Rgba unpremultiply(const Rgba& c) {
        if (c[3] <= 0) {
            return {0, 0, 0, c[3]};
        }
        return {c[0] / c[3], c[1] / c[3], c[2] / c[3], c[3]};
    }
    double chroma_distance(double u, double v) const {
        V3 s = nonlinear(rgb_of(straight(u, v)));
        double cb = -0.100644 * s[0] - 0.338572 * s[1] + 0.439216 * s[2] + 0.501961;
        double cr = 0.439216 * s[0] - 0.398942 * s[1] - 0.040274 * s[2] + 0.501961;
        return std::hypot(p.b[0] - cb, p.b[1] - cr);
    }

    V3 held(V3 out) const {
        double top = std::max({out[0], out[1], out[2]});
        if (top > 1) {
            for (double& ch : out) {
                ch /= top;
            }
        }
        if (luma(out) > p.c[0]) {
            double scale = p.c[0] / luma(out);
            for (double& ch : out) {
                ch *= scale;
            }
        }
        return out;
    }

    Rgba mode(double u, double v) const {
        int mode = filter_mode_number(p.a[0]);
        Rgba s = straight(u, v);
        V3 rgb = rgb_of(s);
        switch (mode) {
            case 0: {
                double px = p.a[2];
                double py = p.a[3];
                double d = (2 * (chroma_distance(u - px, v - py / 2) +
                                 chroma_distance(u + px, v + py / 2) +
                                 chroma_distance(u - px / 2, v + py) +
                                 chroma_distance(u + px / 2, v - py)) +
                            chroma_distance(u, v)) /
                           9;
                double base = d - p.b[2];
                double full = std::pow(std::clamp(base / p.b[3], 0.0, 1.0), 1.5);
                double spill = std::pow(std::clamp(base / p.c[0], 0.0, 1.0), 1.5);
                Rgba out{};
                for (int k = 0; k < 3; ++k) {
                    double c = luma(rgb) + (rgb[k] - luma(rgb)) * spill;
                    out[k] = std::pow(std::max(c, 0.0), double(p.d[0])) * p.c[2] + p.c[3];
                }
                out[3] = s[3] * p.c[1] * full;
                return out;
            }
            case 1: {
                Rgba out{};
                for (int k = 0; k < 4; ++k) {
                    double r = std::pow(std::max(rgb[0], 0.0), double(p.d[0]));
                    double g = std::pow(std::max(rgb[1], 0.0), double(p.d[0]));
                    double b = std::pow(std::max(rgb[2], 0.0), double(p.d[0]));
                    out[k] = r * p.m0[k] + g * p.m1[k] + b * p.m2[k] + s[3] * p.m3[k];
                }
                return out;
            }
            case 2: {
                int look = static_cast<int>(std::lround(p.b[0]));
                double amount = p.b[1];
                double y = luma(rgb);
                V3 c1 = lin({p.c[0], p.c[1], p.c[2]});
                V3 out = rgb;
                double a = s[3];
                switch (look) {
                    case 0:
                        out = {y, y, y};
                        break;
                    case 1: {
                        V3 sepia = lin({1, 0.89, 0.71});
                        out = {sepia[0] * y * 1.1, sepia[1] * y * 1.1, sepia[2] * y * 1.1};
                        break;
                    }
                    case 3:
                        out = {c1[0] * y * 1.6, c1[1] * y * 1.6, c1[2] * y * 1.6};
                        break;
                    case 4: {
                        V3 e = nonlinear(rgb);
                        out = lin({1 - e[0], 1 - e[1], 1 - e[2]});
                        break;
                    }
                    case 6: {
                        double levels = std::max(double(p.b[3]), 2.0);
                        V3 e = nonlinear(rgb);
                        for (double& ch : e) {
                            ch = std::floor(ch * levels + 0.5) / levels;
                        }
                        out = lin(e);
                        break;
                    }
                    case 13: {
                        double d = std::hypot(u - 0.5, v - 0.5) * 1.41421;
                        for (double& ch : out) {
                            ch *= 1 - 0.85 * smoothstep(0.35, 1, d);
                        }
                        break;
                    }
                    default:
                        break;  // the moving looks, asked here only at amount 0
                }
                return {rgb[0] + (out[0] - rgb[0]) * amount, rgb[1] + (out[1] - rgb[1]) * amount,
                        rgb[2] + (out[2] - rgb[2]) * amount, s[3] + (a - s[3]) * amount};
            }
            case 4: {
                Rgba sum = premultiplied(u, v);
                double total = 1;
                const int taps = static_cast<int>(
                    std::clamp(std::floor(double(p.b[3])), 0.0, double(filter_taps_cap)));
                for (int k = 1; k <= taps; ++k) {
                    double w = p.c[0] > 0.5 ? std::clamp(p.b[2] - k + 1.0, 0.0, 1.0)
                                            : std::exp(-double(k * k) / (2.0 * p.b[2] * p.b[2]));
                    Rgba ahead = premultiplied(u + k * p.b[0], v + k * p.b[1]);
                    Rgba behind = premultiplied(u - k * p.b[0], v - k * p.b[1]);
                    for (int i = 0; i < 4; ++i) {
                        sum[i] += w * (ahead[i] + behind[i]);
                    }
                    total += 2 * w;
                }
                for (double& ch : sum) {
                    ch /= total;
                }
                return unpremultiply(sum);
            }
            case 5: {
                double su = (u - p.b[0]) * p.b[2];
                double sv = (v - p.b[1]) * p.b[3];
                if (su < 0 || su > 1 || sv < 0 || sv > 1) {
                    return {0, 0, 0, 0};
                }
                return straight(su, sv);
            }
            case 3: {
                double du = p.a[2];
                double dv = p.a[3];
                Rgba sum{};
                for (auto [x, y] : {std::pair{du, dv}, {-du, -dv}, {du, -dv}, {-du, dv}}) {
                    Rgba q = premultiplied(u + x, v + y);
                    for (int i = 0; i < 4; ++i) {
                        sum[i] += q[i] / 4;
                    }
                }
                return unpremultiply(sum);
            }
            case 6: {
                double au = u - p.b[0];
                double av = v - p.b[1];
                double sh =
                    au >= 0 && au <= 1 && av >= 0 && av <= 1 ? second_at(au, av)[3] * p.c[3] : 0;
                double alpha = s[3] + sh * (1 - s[3]);
                V3 col = lin({p.c[0], p.c[1], p.c[2]});
                Rgba out{0, 0, 0, alpha};
                for (int i = 0; i < 3; ++i) {
                    out[i] = (rgb[i] * s[3] + col[i] * sh * (1 - s[3])) / std::max(alpha, 0.00001);
                }
                return out;
            }
            case 7: {
                Rgba m = second_at(std::clamp(u * p.b[0] + p.b[2], 0.0, 1.0),
                                   std::clamp(v * p.b[1] + p.b[3], 0.0, 1.0));
                Rgba c{s[0] * p.c[0], s[1] * p.c[1], s[2] * p.c[2], s[3] * p.c[3]};
                double kind = p.d[1];
                if (kind < 0.5) {
                    return {c[0], c[1], c[2], c[3] * m[3]};
                }
                if (kind < 1.5) {
                    return {c[0], c[1], c[2], c[3] * (m[0] + m[1] + m[2]) / 3};
                }
                for (int i = 0; i < 3; ++i) {
                    c[i] = std::clamp(kind < 2.5   ? c[i] * m[i]
                                      : kind < 3.5 ? c[i] + m[i]
                                                   : c[i] - m[i],
                                      0.0, 1.0);
                }
                return c;
            }
            case 8: {
                double kind = p.b[0];
                int n = static_cast<int>(
                    std::clamp(std::floor(double(p.b[2])), 0.0, double(filter_taps_cap)));
                bool box = p.b[3] > 0.5;
                double sigma = p.c[2];
                double aspect = p.d[3];
                Rgba sum = premultiplied(u, v);
                double total = 1;
                auto add = [&](double w, double u1, double v1, double u2, double v2) {
                    Rgba one = blur_tap(u1, v1);
                    Rgba two = blur_tap(u2, v2);
                    for (int i = 0; i < 4; ++i) {
                        sum[i] += w * (one[i] + two[i]);
                    }
                    total += 2 * w;
                };
                for (int k = 1; k <= n; ++k) {
                    double t = double(k) / n;
                    if (kind < 0.5) {
                        double d = k * p.b[1];
                        double w = box ? 1 : std::exp(-d * d / (2 * sigma * sigma));
                        double ou = p.d[1] * d * p.a[2];
                        double ov = p.d[2] * d * p.a[3];
                        add(w, u + ou, v + ov, u - ou, v - ov);
                    } else if (kind < 1.5) {
                        double angle = t * p.d[1];
                        double rx = (u - p.c[0]) * aspect;
                        double ry = v - p.c[1];
                        double c = std::cos(angle);
                        double sn = std::sin(angle);
                        double w = box ? 1 : std::exp(-angle * angle / (2.0 * p.d[2] * p.d[2]));
                        add(w, (rx * c - ry * sn) / aspect + p.c[0], rx * sn + ry * c + p.c[1],
                            (rx * c + ry * sn) / aspect + p.c[0], -rx * sn + ry * c + p.c[1]);
                    } else {
                        double dist = std::hypot(u - p.c[0], v - p.c[1]);
                        double dx = dist > 0 ? (u - p.c[0]) / dist : 0;
                        double dy = dist > 0 ? (v - p.c[1]) / dist : 0;
                        double d = k * p.b[1];
                        double w = box ? 1 : std::exp(-d * d / (2 * sigma * sigma));
                        double ou = dx * p.a[2] * d * dist;
                        double ov = dy * p.a[3] * d * dist;
                        add(w, u + ou, v + ov, u - ou, v - ov);
                    }
                }
                for (double& ch : sum) {
                    ch /= total;
                }
                return unpremultiply(sum);
            }
            case 9: {
                double lu = (u - p.m0[0]) / std::max(p.m0[2] - p.m0[0], 0.000001f);
                double lv = (v - p.m0[1]) / std::max(p.m0[3] - p.m0[1], 0.000001f);
                double feather = p.c[0];
                double cover = 0;
                if (feather > 1e-8) {
                    double h = feather / 2;
                    cover = 1;
                    for (double side : {lu - p.b[0], lv - p.b[1], p.b[2] - lu, p.b[3] - lv}) {
                        cover =
                            std::min(cover, std::clamp((side + h) / feather + p.c[1], 0.0, 1.0));
                    }
                } else if (lu >= p.b[0] && lu <= p.b[2] && lv >= p.b[1] && lv <= p.b[3]) {
                    cover = 1;
                }
                if (p.c[2] > 0.5) {
                    cover = 1 - cover;
                }
                Rgba a = premultiplied(u, v);
                Rgba b = second_at(u, v);
                Rgba out{};
                for (int i = 0; i < 4; ++i) {
                    out[i] = a[i] + (b[i] - a[i]) * cover;
                }
                return unpremultiply(out);
            }
            case 10: {
                Rgba m = second_at(u, v);
                V3 e = nonlinear(rgb);
                double person =
                    p.b[3] > 0.5
                        ? std::clamp(m[0] * e[0] + m[1] * e[1] + m[2] * e[2] + m[3], 0.0, 1.0)
                        : m[3];
                double k = smoothstep(p.b[0] - p.b[1], p.b[0], person);
                double behind = p.b[2];
                if (behind < 0.5) {
                    return {rgb[0], rgb[1], rgb[2], s[3] * k};
                }
                if (behind < 1.5) {
                    Rgba bg = unpremultiply(second_at(u, v));
                    return {bg[0] + (rgb[0] - bg[0]) * k, bg[1] + (rgb[1] - bg[1]) * k,
                            bg[2] + (rgb[2] - bg[2]) * k, s[3]};
                }
                if (behind < 2.5) {
                    V3 col = lin({p.c[0], p.c[1], p.c[2]});
                    return {col[0] + (rgb[0] - col[0]) * k, col[1] + (rgb[1] - col[1]) * k,
                            col[2] + (rgb[2] - col[2]) * k, s[3] * (p.c[3] + (1 - p.c[3]) * k)};
                }
                return {rgb[0], rgb[1], rgb[2], s[3] * (1 - k)};
            }
            case 12: {
                int x = static_cast<int>(std::floor(u * width));
                int y = static_cast<int>(std::floor(v * height));
                auto alpha = [&](int qx, int qy) {
                    return input(std::clamp(qx, 0, int(width) - 1),
                                 std::clamp(qy, 0, int(height) - 1))[3] /
                           255.0;
                };
                int sx = static_cast<int>(p.b[0]);
                int sy = static_cast<int>(p.b[1]);
                const double radius = std::clamp(double(p.b[3]), 0.0, double(filter_erosion_cap));
                int n = static_cast<int>(std::floor(radius));
                double m = alpha(x, y);
                for (int k = 1; k <= n; ++k) {
                    m = std::min({m, alpha(x + k * sx, y + k * sy), alpha(x - k * sx, y - k * sy)});
                }
                double f = radius - std::floor(radius);
                if (f > 0) {
                    double further = std::min(alpha(x + (n + 1) * sx, y + (n + 1) * sy),
                                              alpha(x - (n + 1) * sx, y - (n + 1) * sy));
                    m = m + (std::min(m, further) - m) * f;
                }
                return {1, 1, 1, m};
            }
            case 15: {
                int n = static_cast<int>(
                    std::clamp(std::floor(double(p.b[2])), 1.0, double(filter_grid_cap)));
                Rgba sum{};
                for (int j = 0; j < n; ++j) {
                    for (int i = 0; i < n; ++i) {
                        Rgba q = premultiplied(u - p.b[0] / 2 + (i + 0.5) / n * p.b[0],
                                               v - p.b[1] / 2 + (j + 0.5) / n * p.b[1]);
                        for (int k = 0; k < 4; ++k) {
                            sum[k] += q[k] / (n * n);
                        }
                    }
                }
                return unpremultiply(sum);
            }
            case 31: {
                int sw = static_cast<int>(p.c[2]);
                int sh = static_cast<int>(p.c[3]);
                auto texel = [&](int qx, int qy) {
                    if (p.c[0] > 0.5) {
                        qx = ((qx % sw) + sw) % sw;
                        qy = ((qy % sh) + sh) % sh;
                    } else if (qx < 0 || qy < 0 || qx >= sw || qy >= sh) {
                        return Rgba{0, 0, 0, 0};
                    }
                    Pixel q = input(qx, qy);
                    double a = q[3] / 255.0;
                    return Rgba{srgb_decode(q[0] / 255.0) * a, srgb_decode(q[1] / 255.0) * a,
                                srgb_decode(q[2] / 255.0) * a, a};
                };
                double ax = (u * p.b[2] + p.b[0]) * sw - 0.5;
                double ay = (v * p.b[3] + p.b[1]) * sh - 0.5;
                int bx = static_cast<int>(std::floor(ax));
                int by = static_cast<int>(std::floor(ay));
                double fx = ax - bx;
                double fy = ay - by;
                Rgba out{};
                for (int i = 0; i < 4; ++i) {
                    double top = texel(bx, by)[i] * (1 - fx) + texel(bx + 1, by)[i] * fx;
                    double bottom = texel(bx, by + 1)[i] * (1 - fx) + texel(bx + 1, by + 1)[i] * fx;
                    out[i] = top * (1 - fy) + bottom * fy;
                }
                return unpremultiply(out);
            }
            case 41: {
                Rgba g = second_at(u, v);
                for (double& ch : g) {
                    ch *= p.b[1];
                }
                double alpha = s[3] + g[3] * (1 - s[3]);
                Rgba out{0, 0, 0, alpha * std::clamp(double(p.b[0]), 0.0, 1.0)};
                for (int i = 0; i < 3; ++i) {
                    out[i] = (rgb[i] * s[3] + g[i] * (1 - s[3])) / std::max(alpha, 0.00001);
                }
                return out;
            }
            case 17: {
                double bx = std::max(double(p.b[0]), 1.0);
                double by = std::max(double(p.b[1]), 1.0);
                double au = u;
                double av = v;
                if (p.d[3] > 0) {
                    au = (std::floor(u * bx / p.d[3]) + 0.5) * p.d[3] / bx;
                    av = (std::floor(v * by / p.d[3]) + 0.5) * p.d[3] / by;
                }
                double su = p.m0[0] * au + p.m0[1] * av + p.m0[2];
                double sv = p.m1[0] * au + p.m1[1] * av + p.m1[2];
                Rgba under = testing::sample_bilinear(input, width, height, su, sv);
                double t = std::clamp(double(p.c[3]), 0.0, 1.0);
                double alpha = under[3] * (1 - t) + t;
                V3 g{};
                if (alpha > 0) {
                    V3 e = nonlinear(rgb_of(unpremultiply(under)));
                    for (int i = 0; i < 3; ++i) {
                        g[i] = (e[i] * under[3] * (1 - t) + p.c[i] * t) / alpha;
                    }
                }
                for (double& ch : g) {
                    ch = p.d[1] > 0 ? ch + (1 - ch) * p.d[1] : ch * (1 + p.d[1]);
                }
                V3 col = lin(g);
                double px = u * bx - bx / 2;
                double py = v * by - by / 2;
                double hx = bx / 2;
                double hy = by / 2;
                auto ellipse = [](double qx, double qy, double ax, double ay) {
                    double k1 = std::hypot(qx / (ax * ax), qy / (ay * ay));
                    if (k1 < 0.000001) {
                        return -std::min(ax, ay);
                    }
                    double k0 = std::hypot(qx / ax, qy / ay);
                    return k0 * (k0 - 1) / k1;
                };
                auto distance = [&](double fx, double fy) {
                    int shape = static_cast<int>(std::lround(p.m3[0]));
                    if (shape == 1) {
                        return ellipse(px / fx, py / fy, hx / fx, hy / fy);
                    }
                    double r = std::min(hx, hy);
                    if (shape == 0) {
                        double corner = px < 0 && py < 0     ? p.m2[0]
                                        : px >= 0 && py < 0  ? p.m2[1]
                                        : px >= 0 && py >= 0 ? p.m2[2]
                                                             : p.m2[3];
                        r = std::clamp(corner, 0.0, r);
                    }
                    double ax = std::abs(px);
                    double ay = std::abs(py);
                    double wx = ax - (hx - r);
                    double wy = ay - (hy - r);
                    if (r > 0 && wx > 0 && wy > 0) {
                        return ellipse(wx / fx, wy / fy, r / fx, r / fy);
                    }
                    return std::max((ax - hx) / fx, (ay - hy) / fy);
                };
                double cover = std::clamp(0.5 - distance(1, 1), 0.0, 1.0);
                double fex = std::min(double(p.m3[1]), hx);
                double fey = std::min(double(p.m3[2]), hy);
                if (fex >= 0.5 || fey >= 0.5) {
                    double inward = -distance(std::max(fex, 0.5), std::max(fey, 0.5));
                    cover = std::min(cover, smoothstep(0, 1, std::clamp(inward, 0.0, 1.0)));
                }
                double k = cover * std::clamp(double(p.d[2]), 0.0, 1.0);
                return unpremultiply(
                    {col[0] * alpha * k, col[1] * alpha * k, col[2] * alpha * k, alpha * k});
            }
            case 11:
                return grade(s);
            case 13:
                return develop(s);
            case 16: {
                int count = static_cast<int>(std::min(double(p.c[2]), 8.0));
                double qx = p.m0[0] * u + p.m0[2] * v + p.m1[0];
                double qy = p.m0[1] * u + p.m0[3] * v + p.m1[1];
                std::vector<double> distances;
                double nearest = 1e30;
                for (int i = 0; i < count; ++i) {
                    Pixel b = tints(i, 1);
                    Rgba box{b[0] / 255.0, b[1] / 255.0, b[2] / 255.0, b[3] / 255.0};
                    double dx = std::max({box[0] - qx, qx - box[2], 0.0});
                    double dy = std::max({box[1] - qy, qy - box[3], 0.0});
                    distances.push_back(std::hypot(dx, dy));
                    nearest = std::min(nearest, distances.back());
                }
                auto tinted = [&](const V3& tint, double amount) {
                    double l = luma(rgb);
                    V3 out{};
                    for (int k = 0; k < 3; ++k) {
                        out[k] = rgb[k] + (tint[k] * (l + p.c[1]) - rgb[k]) * amount;
                    }
                    return out;
                };
                V3 sum{};
                double total = 0;
                for (int i = 0; i < count; ++i) {
                    Pixel t = tints(i, 0);
                    Rgba tint{t[0] / 255.0, t[1] / 255.0, t[2] / 255.0, t[3] / 255.0};
                    double w =
                        std::exp(-(distances[i] - nearest) / std::max(double(p.c[3]), 0.000001));
                    V3 one = held(tinted({tint[0], tint[1], tint[2]}, tint[3]));
                    for (int k = 0; k < 3; ++k) {
                        sum[k] += one[k] * w;
                    }
                    total += w;
                }
                V3 mean = held({sum[0] / total, sum[1] / total, sum[2] / total});
                return {mean[0], mean[1], mean[2], s[3]};
            }
            case 14: {
                double l = luma(rgb);
                V3 out{};
                for (int k = 0; k < 3; ++k) {
                    out[k] = rgb[k] + (p.b[k] * (l + p.c[1]) - rgb[k]) * p.b[3];
                }
                double top = std::max({out[0], out[1], out[2]});
                if (top > 1) {
                    for (double& ch : out) {
                        ch /= top;
                    }
                }
                if (luma(out) > p.c[0]) {
                    double scale = p.c[0] / luma(out);
                    for (double& ch : out) {
                        ch *= scale;
                    }
                }
                return {out[0], out[1], out[2], s[3]};
            }
            case 21:
                return {1, 1, 1, 1 - s[3]};
            default: {
                double au = std::clamp(u - p.b[0], 0.0, 1.0);
                double av = std::clamp(v - p.b[1], 0.0, 1.0);
                double k = std::clamp(
                    testing::sample_bilinear(second, width, height, au, av)[3] * p.c[3], 0.0, 1.0);
                V3 col = lin({p.c[0], p.c[1], p.c[2]});
                return {rgb[0] + (col[0] - rgb[0]) * k, rgb[1] + (col[1] - rgb[1]) * k,
                        rgb[2] + (col[2] - rgb[2]) * k, s[3]};
            }
        }
    }

    // Premultiplied, colour and alpha clamped.
    Rgba out(double u, double v) const {
        Rgba c = mode(u, v);
        double a = std::clamp(c[3], 0.0, 1.0);
        return {std::clamp(c[0], 0.0, 1.0) * a, std::clamp(c[1], 0.0, 1.0) * a,
                std::clamp(c[2], 0.0, 1.0) * a, a};
    }
};

FilterParams params(int mode) {
    FilterParams p;
    p.a = {float(mode), 0, 1.0f / width, 1.0f / height};
    return p;
}

struct Drawing {
    gpu::Owned<WGPUShaderModule> module;
    gpu::Owned<WGPUPipelineLayout> layout;
    gpu::Owned<WGPURenderPipeline> pipeline;
    testing::TestPicture picture, other, tint_table;
    gpu::Owned<WGPUBindGroup> group, other_group, tint_group;
};

Result<Drawing> prepare(gpu::Device& device) {
    testing::Fixed& fixed = testing::fixed();
    Drawing d;
    d.module = TRY(gpu::compile_wgsl(device, "filters", filter_wgsl())).module;
    WGPUBindGroupLayout tex = fixed.texture_layout.get();
    WGPUBindGroupLayout groups[] = {tex, fixed.uniform_layout.get(), tex, tex};
    d.layout = TRY(create_pipeline_layout(device, "filters", groups));
    d.pipeline = TRY(create_full_screen_pipeline(
        device,
        {"filters", d.module.get(), "fs", d.layout.get(), WGPUTextureFormat_RGBA8UnormSrgb, {}}));
    d.picture = TRY(testing::upload_picture(device, width, height, input));
    d.other = TRY(testing::upload_picture(device, width, height, second));
    d.group = TRY(create_texture_group(device, tex, d.picture.view.get(), fixed.sampler.get()));
    d.tint_table =
        TRY(testing::upload_picture(device, width, height, tints, WGPUTextureFormat_RGBA8Unorm));
    d.tint_group =
        TRY(create_texture_group(device, tex, d.tint_table.view.get(), fixed.sampler.get()));
    d.other_group = TRY(create_texture_group(device, tex, d.other.view.get(), fixed.sampler.get()));
    return d;
}

Result<gpu::Picture> draw(gpu::Device& device, const Drawing& d, const FilterParams& p) {
    auto uniforms = TRY(testing::uniform_buffer(device, p));
    auto group =
        TRY(create_buffer_group(device, testing::fixed().uniform_layout.get(), uniforms.get()));
    auto target =
        TRY(testing::render_target(device, width, height, WGPUTextureFormat_RGBA8UnormSrgb));
    // Ambient match by position reads its tints and boxes from the second picture.
    WGPUBindGroup second_group = p.a[0] == 16 ? d.tint_group.get() : d.other_group.get();
    WGPUBindGroup bound[] = {d.group.get(), group.get(), second_group, d.other_group.get()};
    TRY(draw_full_screen(device, d.pipeline.get(), bound, target.get()));
    return gpu::read_texture(device, target.get());
}

std::vector<std::pair<std::string, FilterParams>> cases() {
    std::vector<std::pair<std::string, FilterParams>> rows;
    FilterParams key = params(0);
    key.b = {0.2f, 0.25f, 0.1f, 0.15f};  // a green key
    key.c = {0.2f, 0.9f, 1.1f, 0.02f};
    key.d = {0.9f, 0, 0, 0};
    rows.emplace_back("chroma key", key);
    FilterParams matrix = params(1);
    matrix.d = {1.2f, 0, 0, 0};
    matrix.m0 = {0.9f, 0.1f, 0.0f, 0};
    matrix.m1 = {0.05f, 0.8f, 0.1f, 0};
    matrix.m2 = {0.0f, 0.2f, 0.7f, 0};
    matrix.m3 = {0.02f, 0.0f, 0.05f, 0.9f};
    rows.emplace_back("colour correction", matrix);
    for (int look : {0, 1, 3, 4, 6, 13}) {
        FilterParams fx = params(2);
        fx.b = {float(look), 0.7f, 1.5f, 4};
        fx.c = {0.9f, 0.3f, 0.5f, 0};
        rows.emplace_back("effect look " + std::to_string(look), fx);
    }
    for (int look : {7, 8, 12, 17, 18}) {
        FilterParams fx = params(2);
        fx.b = {float(look), 0, 1.5f, 4};
        rows.emplace_back("moving look " + std::to_string(look) + " at amount 0", fx);
    }
    FilterParams box = params(4);
    box.b = {1.0f / width, 0, 2.5f, 3};
    box.c = {1, 0, 0, 0};
    rows.emplace_back("box blur: taps 1 and 2 full, 3 half", box);
    FilterParams gauss = params(4);
    gauss.b = {0, 1.0f / height, 1.2f, 2};
    rows.emplace_back("gaussian blur down", gauss);
    FilterParams none = params(4);
    none.b = {1.0f / width, 0, 1, 0};
    rows.emplace_back("blur with no taps", none);
    FilterParams pad = params(5);
    pad.b = {0.25f, 0.25f, 2, 2};
    rows.emplace_back("padded copy", pad);
    FilterParams grade = params(11);
    grade.b = {1, 1, 1, 1};
    grade.c = {1, 1, 1, 1};
    grade.d = {1, 0, 0, 0};
    grade.m0 = {1, 1, 1, 2};
    grade.m1 = {1, 1, 1, 0};
    grade.m2 = {1, 1, 1, 1};
    grade.m3 = {0, 1, 1, 1};
    rows.emplace_back("identity colour grade", grade);
    FilterParams developed = params(13);
    developed.b = {1, 0.8f, 0.4f, 0};
    rows.emplace_back("develop at 1", developed);
    FilterParams lit = params(13);
    lit.b = {1, 0, 0, 1};
    rows.emplace_back("light up at 1", lit);
    FilterParams ambient = params(14);
    ambient.b = {1.2f, 0.9f, 0.6f, 0.5f};
    ambient.c = {0.5f, 0.1f, 0, 0};
    rows.emplace_back("ambient match", ambient);
    FilterParams graded = grade;
    graded.b = {0.9f, 0.95f, 1.0f, 1.2f};
    graded.c = {0.9f, 1.1f, 1.1f, 0.95f};
    graded.d = {1.05f, 0.02f, -0.01f, 0.0f};
    graded.m0 = {0.9f, 0.95f, 1.1f, 1};
    graded.m1 = {1.0f, 1.0f, 0.95f, 1};
    graded.m2 = {1.1f, 1.0f, 0.9f, 1.3f};
    graded.m3 = {0.05f, 1.2f, 0.95f, 1.1f};
    rows.emplace_back("colour grade", graded);
    for (int mode : {2, 3, 4}) {
        FilterParams tinted = graded;
        tinted.m0[3] = float(mode - 2);
        tinted.m1[3] = float(mode);
        rows.emplace_back("colour grade, tint mode " + std::to_string(mode), tinted);
    }
    FilterParams midway = params(13);
    midway.b = {0.6f, 0.8f, 0.4f, 0};
    rows.emplace_back("develop midway", midway);
    FilterParams lighting = params(13);
    lighting.b = {0.5f, 0, 0, 1};
    rows.emplace_back("light up midway", lighting);
    FilterParams line = params(8);
    line.b = {0, 1, 2, 0};
    line.c = {0.5f, 0.5f, 1.5f, 0};
    line.d = {0, 0.8f, 0.6f, 2};
    rows.emplace_back("directional blur", line);
    FilterParams spin = params(8);
    spin.b = {1, 1, 3, 1};
    spin.c = {0.5f, 0.5f, 1, 0};
    spin.d = {0, 0.3f, 0.2f, 2};
    rows.emplace_back("spin blur, box weights", spin);
    FilterParams zoom = params(8);
    zoom.b = {2, 1.5f, 2, 0};
    zoom.c = {0.4f, 0.6f, 2, 1};
    zoom.d = {0, 0, 0, 2};
    rows.emplace_back("zoom blur, fading edges", zoom);
    FilterParams region = params(9);
    region.m0 = {0.1f, 0, 0.9f, 1};
    region.b = {0.2f, 0.25f, 0.7f, 0.8f};
    region.c = {0.3f, 0.1f, 0, 0};
    rows.emplace_back("region blur mix, feathered", region);
    region.c = {0, 0, 1, 0};
    rows.emplace_back("region blur mix, hard and inverted", region);
    for (int behind = 0; behind <= 3; ++behind) {
        FilterParams removal = params(10);
        removal.b = {0.5f, 0.3f, float(behind), behind == 1 ? 1.0f : 0.0f};
        removal.c = {0.2f, 0.8f, 0.3f, 0.6f};
        rows.emplace_back("background removal, behind " + std::to_string(behind), removal);
    }
    FilterParams erode = params(12);
    erode.b = {0, 1, 0, 1.5f};
    rows.emplace_back("erosion down, one and a half taps", erode);
    FilterParams grid = params(15);
    grid.b = {2.0f / width, 2.0f / height, 3, 0};
    rows.emplace_back("grid cell mean", grid);
    FilterParams wrap = params(31);
    wrap.b = {0.3f, 0.125f, 1, 1};
    wrap.c = {1, 0, float(width), float(height)};
    rows.emplace_back("scroll, wrapping past the right edge", wrap);
    FilterParams clipped = wrap;
    clipped.c[0] = 0;
    rows.emplace_back("scroll without wrapping", clipped);
    FilterParams neon = params(41);
    neon.b = {0.8f, 1.5f, 0, 0};
    rows.emplace_back("neon lit", neon);
    FilterParams rounded = params(17);
    rounded.b = {8, 4, 0, 0};
    rounded.c = {0.9f, 0.2f, 0.4f, 0.3f};
    rounded.d = {0, 0.2f, 0.9f, 0};
    rounded.m0 = {1, 0, 0, 0};
    rounded.m1 = {0, 1, 0, 0};
    rounded.m2 = {2, 1, 1.5f, 0};
    rounded.m3 = {0, 0, 0, 0};
    rows.emplace_back("blur box, rounded, hard edge", rounded);
    FilterParams feathered = rounded;
    feathered.m3 = {0, 2, 1, 0};
    feathered.d = {0, -0.3f, 1, 2};
    rows.emplace_back("blur box, feathered, darker, pixelated", feathered);
    FilterParams oval = rounded;
    oval.m3 = {1, 1.5f, 1.5f, 0};
    oval.m0 = {0.5f, 0, 0.25f, 0};
    rows.emplace_back("blur box, ellipse over part of the picture", oval);
    FilterParams pill = rounded;
    pill.m3 = {2, 0, 0, 0};
    rows.emplace_back("blur box, pill", pill);
    FilterParams by_position = params(16);
    by_position.c = {0.6f, 0.05f, 2, 0.3f};
    by_position.m0 = {1, 0, 0, 1};
    rows.emplace_back("ambient match by position", by_position);
    FilterParams half = params(3);
    rows.emplace_back("half-size blur step", half);
    FilterParams shadow = params(6);
    shadow.b = {0.125f, 0.25f, 0, 0};
    shadow.c = {0.1f, 0.1f, 0.3f, 0.8f};
    rows.emplace_back("picture over its shadow", shadow);
    for (int kind = 0; kind <= 4; ++kind) {
        FilterParams masked = params(7);
        masked.b = {1, 1, 0, 0};
        masked.c = {1, 0.9f, 0.8f, 1};
        masked.d = {0, float(kind), 0, 0};
        rows.emplace_back("image mask kind " + std::to_string(kind), masked);
    }
    rows.emplace_back("uncovered", params(21));
    FilterParams halo = params(25);
    halo.b = {0.125f, 0, 0, 0};
    halo.c = {0.2f, 0.6f, 1.0f, 0.8f};
    rows.emplace_back("inner halo for an unlisted mode", halo);
    halo.a[0] = 35;
    rows.emplace_back("inner halo for mode 35", halo);
    halo.a[0] = 22;
    rows.emplace_back("inner halo for mode 22", halo);
    FilterParams below = key;
    below.a[0] = -3;
    rows.emplace_back("chroma key for a mode below 0.5", below);
    FilterParams near_three = params(3);
    near_three.a[0] = 2.6f;
    rows.emplace_back("2.6 runs the half-size step", near_three);
    FilterParams endless_blur = params(4);
    endless_blur.b = {1.0f / width, 0, 1.2f, 1e9f};
    rows.emplace_back("blur taps from settings cut to the cap", endless_blur);
    FilterParams endless_line = line;
    endless_line.b[2] = 1e9f;
    rows.emplace_back("directional taps cut to the cap", endless_line);
    FilterParams endless_erosion = erode;
    endless_erosion.b = {1, 0, 0, 1e9f};
    rows.emplace_back("erosion radius cut to the cap", endless_erosion);
    FilterParams backwards = erode;
    backwards.b = {1, 0, 0, -0.5f};
    rows.emplace_back("a negative erosion radius erodes nothing", backwards);
    FilterParams half_step = erode;
    half_step.b = {1, 0, 0, 0.5f};
    rows.emplace_back("erosion radius 0.5 mixes half of the first step in", half_step);
    FilterParams endless_grid = grid;
    endless_grid.b[2] = 1e9f;
    rows.emplace_back("grid samples cut to the cap", endless_grid);
    FilterParams no_grid = grid;
    no_grid.b[2] = 0;
    rows.emplace_back("a grid of no samples takes one", no_grid);
    FilterParams centre_zoom = zoom;
    centre_zoom.c = {5.5f / width, 3.5f / height, 2, 0};
    rows.emplace_back("zoom blur centred on a pixel leaves it", centre_zoom);
    return rows;
}

TEST(FilterProgram, EachModeFollowsItsFormula) {
    gpu::Device& device = gpu::testing::shared_device();
    auto drawing = prepare(device);
    ASSERT_TRUE(drawing.has_value()) << drawing.error().message;
    for (const auto& [name, p] : cases()) {
        SCOPED_TRACE(name);
        auto picture = draw(device, *drawing, p);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
                testing::expect_srgb_pixel(*picture, x, y,
                                           Cpu{p}.out((x + 0.5) / width, (y + 0.5) / height), 1);
            }
        }
    }
}

}  // namespace
}  // namespace tandra::render
