#pragma once
// The segmentation steps computed on the CPU, each formula written out from its definition, over
// every value of a plan laid end to end (the network's own placement), for the tests to hold the
// card's results against.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <variant>
#include <vector>

#include "segment/segment_plan.h"

namespace tandra::render::testing {

using namespace tandra::segmentation;

class ReferenceRun {
  public:
    explicit ReferenceRun(const SegmentPlan& plan) : plan_(plan) {
        uint64_t at = 0;
        for (const Shape& s : plan.values) {
            offsets_.push_back(at);
            at += s.c * s.h * s.w;
        }
        values_.assign(at, 0.0);
    }

    std::vector<double>& values() { return values_; }
    uint64_t offset(uint64_t value) const { return offsets_[value]; }

    void run() {
        for (const SegmentStep& step : plan_.steps) {
            std::visit([this](const auto& s) { apply(s); }, step);
        }
    }

    static double activate(double x, Act a) {
        switch (a) {
            case Act::relu:
                return std::max(x, 0.0);
            case Act::hard_swish:
                return x * std::clamp(x + 3, 0.0, 6.0) / 6;
            case Act::sigmoid:
                return 1 / (1 + std::exp(-x));
            case Act::hard_sigmoid:
                return std::clamp(0.2 * x + 0.5, 0.0, 1.0);
            case Act::none:
                break;
        }
        return x;
    }

  private:
    double& at(uint64_t value, uint64_t c, uint64_t y, uint64_t x) {
        const Shape& s = plan_.values[value];
        return values_[offsets_[value] + (c * s.h + y) * s.w + x];
    }
    double weight(uint64_t i) const { return plan_.weights[i]; }
    const Shape& shape(uint64_t value) const { return plan_.values[value]; }

    void apply(const ConvStep& c) {
        const Shape& in = shape(c.input);
        const Shape& o = shape(c.output);
        const uint64_t per_group = in.c / c.groups;
        for (uint64_t co = 0; co < o.c; ++co) {
            const uint64_t g = co / (o.c / c.groups);
            for (uint64_t oy = 0; oy < o.h; ++oy) {
                for (uint64_t ox = 0; ox < o.w; ++ox) {
                    double acc = weight(c.b_offset + co);
                    for (uint64_t ci = 0; ci < per_group; ++ci) {
                        for (uint64_t ky = 0; ky < c.kh; ++ky) {
                            for (uint64_t kx = 0; kx < c.kw; ++kx) {
                                const int64_t iy = int64_t(oy * c.sh + ky) - int64_t(c.pad_top);
                                const int64_t ix = int64_t(ox * c.sw + kx) - int64_t(c.pad_left);
                                if (iy < 0 || ix < 0 || iy >= int64_t(in.h) ||
                                    ix >= int64_t(in.w)) {
                                    continue;
                                }
                                acc += at(c.input, g * per_group + ci, iy, ix) *
                                       weight(c.w_offset +
                                              ((co * per_group + ci) * c.kh + ky) * c.kw + kx);
                            }
                        }
                    }
                    at(c.output, co, oy, ox) = activate(acc, c.act);
                }
            }
        }
    }

    void apply(const ConvT2Step& c) {
        const Shape& in = shape(c.input);
        const Shape& o = shape(c.output);
        for (uint64_t co = 0; co < o.c; ++co) {
            for (uint64_t oy = 0; oy < o.h; ++oy) {
                for (uint64_t ox = 0; ox < o.w; ++ox) {
                    double acc = weight(c.b_offset + co);
                    for (uint64_t ci = 0; ci < in.c; ++ci) {
                        acc += at(c.input, ci, oy / 2, ox / 2) *
                               weight(c.w_offset + ((ci * o.c + co) * 2 + oy % 2) * 2 + ox % 2);
                    }
                    at(c.output, co, oy, ox) = activate(acc, c.act);
                }
            }
        }
    }

    template <typename F>
    void each(uint64_t output, F&& f) {
        const Shape& s = shape(output);
        for (uint64_t i = 0; i < s.c * s.h * s.w; ++i) {
            values_[offsets_[output] + i] = f(i);
        }
    }

    void apply(const UnaryStep& u) {
        each(u.output, [&](uint64_t i) { return activate(values_[offsets_[u.input] + i], u.act); });
    }

    void apply(const PoolStep& p) {
        const Shape& in = shape(p.input);
        for (uint64_t c = 0; c < in.c; ++c) {
            double sum = 0;
            for (uint64_t i = 0; i < in.h * in.w; ++i) {
                sum += values_[offsets_[p.input] + c * in.h * in.w + i];
            }
            at(p.output, c, 0, 0) = sum / double(in.h * in.w);
        }
    }

    // The second value either matches the output or holds one value per channel.
    double second(uint64_t b, uint64_t output, uint64_t i) const {
        const Shape& sb = shape(b);
        const Shape& o = shape(output);
        const uint64_t plane = o.h * o.w;
        return values_[offsets_[b] + (sb.h * sb.w == 1 ? i / plane : i)];
    }
    void apply(const MulStep& m) {
        each(m.output,
             [&](uint64_t i) { return values_[offsets_[m.a] + i] * second(m.b, m.output, i); });
    }
    void apply(const AddStep& a) {
        each(a.output,
             [&](uint64_t i) { return values_[offsets_[a.a] + i] + second(a.b, a.output, i); });
    }

    void apply(const ResizeStep& r) {
        const Shape& in = shape(r.input);
        const Shape& o = shape(r.output);
        const auto source = [](uint64_t out, uint64_t n, uint64_t m) {
            const double src = std::max((out + 0.5) * double(n) / double(m) - 0.5, 0.0);
            const uint64_t i0 = std::min<uint64_t>(uint64_t(std::floor(src)), n - 1);
            return std::tuple{i0, std::min(i0 + 1, n - 1), src - double(i0)};
        };
        for (uint64_t c = 0; c < o.c; ++c) {
            for (uint64_t oy = 0; oy < o.h; ++oy) {
                const auto [y0, y1, fy] = source(oy, in.h, o.h);
                for (uint64_t ox = 0; ox < o.w; ++ox) {
                    const auto [x0, x1, fx] = source(ox, in.w, o.w);
                    const double top =
                        at(r.input, c, y0, x0) * (1 - fx) + at(r.input, c, y0, x1) * fx;
                    const double bottom =
                        at(r.input, c, y1, x0) * (1 - fx) + at(r.input, c, y1, x1) * fx;
                    at(r.output, c, oy, ox) = top * (1 - fy) + bottom * fy;
                }
            }
        }
    }

    void apply(const AvgPoolStep& p) {
        const Shape& o = shape(p.output);
        for (uint64_t c = 0; c < o.c; ++c) {
            for (uint64_t oy = 0; oy < o.h; ++oy) {
                for (uint64_t ox = 0; ox < o.w; ++ox) {
                    double sum = 0;
                    for (uint64_t ky = 0; ky < p.kh; ++ky) {
                        for (uint64_t kx = 0; kx < p.kw; ++kx) {
                            sum += at(p.input, c, oy * p.sh + ky, ox * p.sw + kx);
                        }
                    }
                    at(p.output, c, oy, ox) = sum / double(p.kh * p.kw);
                }
            }
        }
    }

    void apply(const ConcatStep& c) {
        uint64_t to = offsets_[c.output];
        for (uint64_t input : c.inputs) {
            const Shape& s = shape(input);
            for (uint64_t i = 0; i < s.c * s.h * s.w; ++i) {
                values_[to++] = values_[offsets_[input] + i];
            }
        }
    }

    void apply(const AffineStep& a) {
        each(a.output, [&](uint64_t i) {
            return values_[offsets_[a.input] + i] * double(a.scale) + double(a.bias);
        });
    }

    void apply(const SoftmaxStep& m) {
        const Shape& s = shape(m.input);
        for (uint64_t y = 0; y < s.h; ++y) {
            for (uint64_t x = 0; x < s.w; ++x) {
                double top = at(m.input, 0, y, x);
                for (uint64_t c = 1; c < s.c; ++c) {
                    top = std::max(top, at(m.input, c, y, x));
                }
                double sum = 0;
                for (uint64_t c = 0; c < s.c; ++c) {
                    sum += std::exp(at(m.input, c, y, x) - top);
                }
                for (uint64_t c = 0; c < s.c; ++c) {
                    at(m.output, c, y, x) = std::exp(at(m.input, c, y, x) - top) / sum;
                }
            }
        }
    }

    const SegmentPlan& plan_;
    std::vector<uint64_t> offsets_;
    std::vector<double> values_;
};

}  // namespace tandra::render::testing
