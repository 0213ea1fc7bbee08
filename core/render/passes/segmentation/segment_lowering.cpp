#include "render/passes/segmentation/segment_lowering.h"

#include <bit>
#include <limits>
#include <optional>
#include <variant>

#include <fmt/format.h>

#include "gpu/checked.h"

namespace tandra::render {

namespace {

using segmentation::AddStep;
using segmentation::AffineStep;
using segmentation::AvgPoolStep;
using segmentation::ConcatStep;
using segmentation::ConvStep;
using segmentation::ConvT2Step;
using segmentation::MulStep;
using segmentation::PoolStep;
using segmentation::ResizeStep;
using segmentation::SegmentPlan;
using segmentation::Shape;
using segmentation::SoftmaxStep;
using segmentation::UnaryStep;

constexpr uint64_t u32_end = uint64_t{1} << 32;

uint64_t ceil_div(uint64_t a, uint64_t b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

class Lowerer {
  public:
    explicit Lowerer(const SegmentPlan& plan) : plan_(plan) {}

    Result<SegmentLowering> lower() {
        TRY(place_values());
        for (size_t i = 0; i < plan_.steps.size(); ++i) {
            number_ = i;
            TRY(std::visit([this](const auto& step) { return add(step); }, plan_.steps[i]));
        }
        TRY(add_picture_steps());
        return std::move(out_);
    }

  private:
    Result<void> refuse(std::string_view what) const {
        return fail(fmt::format("the segmentation network's step {} {}", number_ + 1, what));
    }

    Result<void> place_values() {
        if (plan_.values.empty()) {
            return fail("the segmentation network has no values");
        }
        uint64_t total = 0;
        for (const Shape& s : plan_.values) {
            const std::optional<uint64_t> plane = gpu::checked_mul(s.h, s.w);
            const std::optional<uint64_t> count =
                plane ? gpu::checked_mul(*plane, s.c) : std::nullopt;
            const std::optional<uint64_t> end = count ? gpu::checked_add(total, *count) : count;
            if (!end || *end >= u32_end) {
                return fail("the segmentation network's values pass 2^32 floats");
            }
            out_.offsets.push_back(static_cast<uint32_t>(total));
            total = *end;
        }
        out_.value_floats = total;
        if (plan_.weights.size() >= u32_end) {
            return fail("the segmentation network's weights pass 2^32 floats");
        }
        return {};
    }

    Result<const Shape*> value(uint64_t index) const {
        if (index >= plan_.values.size()) {
            TRY(refuse(fmt::format("names value {}, which the network lacks", index)));
        }
        return &plan_.values[index];
    }

    static uint64_t floats(const Shape& s) { return s.c * s.h * s.w; }  // checked when placed

    // Weights [offset, offset + count) must lie inside the plan's weights.
    Result<void> weights_hold(uint64_t offset, uint64_t count) const {
        const std::optional<uint64_t> end = gpu::checked_add(offset, count);
        if (!end || *end > plan_.weights.size()) {
            return refuse("reads weights past the network's end");
        }
        return {};
    }

    // A kernel that reads around each element cannot write over what it reads.
    Result<void> apart(uint64_t input, uint64_t output) const {
        if (input == output) {
            return refuse("writes over its own input");
        }
        return {};
    }

    Result<void> channels_fit(const Shape& s) const {
        if (s.c == 0 || s.c > segment_channel_cap) {
            return refuse(fmt::format("has {} channels (1 to {} run)", s.c, segment_channel_cap));
        }
        return {};
    }

    Result<void> same_floats(const Shape& a, const Shape& b) const {
        if (floats(a) != floats(b)) {
            return refuse(fmt::format("joins {} and {}", shape_text(a), shape_text(b)));
        }
        return {};
    }

    SegmentKernelStep common(uint64_t input, uint64_t output) const {
        const Shape& o = plan_.values[output];
        SegmentKernelStep s;
        s.in0 = out_.offsets[input];
        s.out = out_.offsets[output];
        s.oc = static_cast<uint32_t>(o.c);
        s.oh = static_cast<uint32_t>(o.h);
        s.ow = static_cast<uint32_t>(o.w);
        s.len = static_cast<uint32_t>(floats(o));
        return s;
    }

    static void take_input_shape(SegmentKernelStep& s, const Shape& in) {
        s.ic = static_cast<uint32_t>(in.c);
        s.ih = static_cast<uint32_t>(in.h);
        s.iw = static_cast<uint32_t>(in.w);
    }

    // Appends the record and its dispatch; refused when a dimension passes the card's cap.
    Result<void> emit(const SegmentKernelStep& step, SegmentKernel kernel, uint64_t x, uint64_t y,
                      uint64_t z) {
        if (x > segment_dispatch_cap || y > segment_dispatch_cap || z > segment_dispatch_cap) {
            return refuse("needs more workgroups than a dispatch holds");
        }
        out_.dispatches.push_back({static_cast<uint32_t>(out_.steps.size()), kernel,
                                   static_cast<uint32_t>(std::max<uint64_t>(x, 1)),
                                   static_cast<uint32_t>(std::max<uint64_t>(y, 1)),
                                   static_cast<uint32_t>(std::max<uint64_t>(z, 1))});
        out_.steps.push_back(step);
        return {};
    }

    // One invocation per output pixel and channel, 8 x 8 pixels a workgroup.
    Result<void> emit_pixels(const SegmentKernelStep& step, SegmentKernel kernel) {
        return emit(step, kernel, ceil_div(step.ow, 8), ceil_div(step.oh, 8), step.oc);
    }

    // One invocation per element, 256 a workgroup, the rows of workgroups past the cap in y.
    Result<void> emit_flat(const SegmentKernelStep& step, SegmentKernel kernel, uint64_t count) {
        const uint64_t groups = ceil_div(count, 256);
        return emit(step, kernel, std::min(groups, segment_dispatch_cap),
                    ceil_div(groups, segment_dispatch_cap), 1);
    }

    Result<void> add(const ConvStep& c) {
        const Shape& in = *TRY(value(c.input));
        const Shape& o = *TRY(value(c.output));
        TRY(apart(c.input, c.output));
        TRY(channels_fit(in));
        TRY(channels_fit(o));
        if (c.groups == 0 || in.c % c.groups != 0 || o.c % c.groups != 0) {
            return refuse(fmt::format("splits {} into {} groups", shape_text(in), c.groups));
        }
        if (c.kh == 0 || c.kw == 0 || c.kh > segment_side_cap || c.kw > segment_side_cap ||
            c.sh == 0 || c.sw == 0 || c.sh > segment_side_cap || c.sw > segment_side_cap ||
            c.pad_top > segment_side_cap || c.pad_left > segment_side_cap) {
            return refuse(fmt::format("has a {} x {} kernel, stride {} x {} and padding {}, {}",
                                      c.kh, c.kw, c.sh, c.sw, c.pad_top, c.pad_left));
        }
        TRY(weights_hold(c.w_offset, o.c * (in.c / c.groups) * c.kh * c.kw));
        TRY(weights_hold(c.b_offset, o.c));
        SegmentKernelStep s = common(c.input, c.output);
        take_input_shape(s, in);
        s.w = static_cast<uint32_t>(c.w_offset);
        s.b = static_cast<uint32_t>(c.b_offset);
        s.act = static_cast<uint32_t>(c.act);
        s.groups = static_cast<uint32_t>(c.groups);
        s.kh = static_cast<uint32_t>(c.kh);
        s.kw = static_cast<uint32_t>(c.kw);
        s.sh = static_cast<uint32_t>(c.sh);
        s.sw = static_cast<uint32_t>(c.sw);
        s.pt = static_cast<uint32_t>(c.pad_top);
        s.pl = static_cast<uint32_t>(c.pad_left);
        const bool one_by_one = c.kh == 1 && c.kw == 1 && c.sh == 1 && c.sw == 1 &&
                                c.pad_top == 0 && c.pad_left == 0 && c.groups == 1 && in.h == o.h &&
                                in.w == o.w;
        if (!one_by_one) {
            return emit_pixels(s, SegmentKernel::conv);
        }
        if (o.h * o.w == 1) {
            return emit(s, SegmentKernel::pointwise_one, o.c, 1, 1);
        }
        return emit_flat(s, SegmentKernel::pointwise, floats(o));
    }

    Result<void> add(const ConvT2Step& c) {
        const Shape& in = *TRY(value(c.input));
        const Shape& o = *TRY(value(c.output));
        TRY(apart(c.input, c.output));
        TRY(channels_fit(in));
        TRY(channels_fit(o));
        if (o.h != 2 * in.h || o.w != 2 * in.w) {
            return refuse(fmt::format("doubles {} into {}", shape_text(in), shape_text(o)));
        }
        TRY(weights_hold(c.w_offset, in.c * o.c * 4));
        TRY(weights_hold(c.b_offset, o.c));
        SegmentKernelStep s = common(c.input, c.output);
        take_input_shape(s, in);
        s.w = static_cast<uint32_t>(c.w_offset);
        s.b = static_cast<uint32_t>(c.b_offset);
        s.act = static_cast<uint32_t>(c.act);
        return emit_pixels(s, SegmentKernel::convt2);
    }

    Result<void> add(const UnaryStep& u) {
        const Shape& in = *TRY(value(u.input));
        const Shape& o = *TRY(value(u.output));
        TRY(same_floats(in, o));
        SegmentKernelStep s = common(u.input, u.output);
        s.act = static_cast<uint32_t>(u.act);
        return emit_flat(s, SegmentKernel::unary, s.len);
    }

    Result<void> add(const PoolStep& p) {
        const Shape& in = *TRY(value(p.input));
        const Shape& o = *TRY(value(p.output));
        TRY(apart(p.input, p.output));
        if (o.c != in.c || floats(o) != o.c || in.h * in.w == 0) {
            return refuse(fmt::format("pools {} into {}", shape_text(in), shape_text(o)));
        }
        SegmentKernelStep s = common(p.input, p.output);
        take_input_shape(s, in);
        return emit(s, SegmentKernel::pool, o.c, 1, 1);
    }

    Result<void> binary(uint64_t a, uint64_t b, uint64_t output, uint32_t op) {
        const Shape& sa = *TRY(value(a));
        const Shape& sb = *TRY(value(b));
        const Shape& o = *TRY(value(output));
        TRY(same_floats(sa, o));
        SegmentKernelStep s = common(a, output);
        s.in1 = out_.offsets[b];
        s.act = op;
        if (sb.h * sb.w == 1 && o.h * o.w >= 2) {
            if (sb.c != o.c) {
                return refuse(fmt::format("joins {} and {}", shape_text(sb), shape_text(o)));
            }
            s.bplane = static_cast<uint32_t>(o.h * o.w);
        } else {
            TRY(same_floats(sb, o));
        }
        return emit_flat(s, SegmentKernel::binary, s.len);
    }

    Result<void> add(const MulStep& m) { return binary(m.a, m.b, m.output, 0); }
    Result<void> add(const AddStep& a) { return binary(a.a, a.b, a.output, 1); }

    Result<void> add(const ResizeStep& r) {
        const Shape& in = *TRY(value(r.input));
        const Shape& o = *TRY(value(r.output));
        TRY(apart(r.input, r.output));
        if (in.c != o.c || in.h == 0 || in.w == 0) {
            return refuse(fmt::format("resizes {} into {}", shape_text(in), shape_text(o)));
        }
        SegmentKernelStep s = common(r.input, r.output);
        take_input_shape(s, in);
        return emit_pixels(s, SegmentKernel::resize);
    }

    Result<void> add(const AvgPoolStep& p) {
        const Shape& in = *TRY(value(p.input));
        const Shape& o = *TRY(value(p.output));
        TRY(apart(p.input, p.output));
        const auto window_fits = [](uint64_t outputs, uint64_t stride, uint64_t kernel,
                                    uint64_t inputs) {
            return outputs == 0 || (outputs - 1) * stride + kernel <= inputs;
        };
        if (in.c != o.c || p.kh == 0 || p.kw == 0 || p.kh > segment_side_cap ||
            p.kw > segment_side_cap || p.sh == 0 || p.sw == 0 ||
            !window_fits(o.h, p.sh, p.kh, in.h) || !window_fits(o.w, p.sw, p.kw, in.w)) {
            return refuse(fmt::format("averages {} x {} windows of {} into {}", p.kh, p.kw,
                                      shape_text(in), shape_text(o)));
        }
        SegmentKernelStep s = common(p.input, p.output);
        take_input_shape(s, in);
        s.kh = static_cast<uint32_t>(p.kh);
        s.kw = static_cast<uint32_t>(p.kw);
        s.sh = static_cast<uint32_t>(p.sh);
        s.sw = static_cast<uint32_t>(p.sw);
        return emit_pixels(s, SegmentKernel::avgpool);
    }

    // One copy per input into its place among the output's planes.
    Result<void> add(const ConcatStep& c) {
        const Shape& o = *TRY(value(c.output));
        uint64_t at = out_.offsets[c.output];
        uint64_t joined = 0;
        for (uint64_t input : c.inputs) {
            const Shape& in = *TRY(value(input));
            joined += floats(in);
            if (joined > floats(o)) {
                return refuse(fmt::format("joins more than {} holds", shape_text(o)));
            }
            SegmentKernelStep s;
            s.in0 = out_.offsets[input];
            s.out = static_cast<uint32_t>(at);
            s.len = static_cast<uint32_t>(floats(in));
            TRY(emit_flat(s, SegmentKernel::unary, s.len));
            at += floats(in);
        }
        if (joined != floats(o)) {
            return refuse(fmt::format("joins less than {} holds", shape_text(o)));
        }
        return {};
    }

    Result<void> add(const AffineStep& a) {
        const Shape& in = *TRY(value(a.input));
        const Shape& o = *TRY(value(a.output));
        TRY(same_floats(in, o));
        SegmentKernelStep s = common(a.input, a.output);
        s.fa = std::bit_cast<uint32_t>(a.scale);
        s.fb = std::bit_cast<uint32_t>(a.bias);
        return emit_flat(s, SegmentKernel::affine, s.len);
    }

    Result<void> add(const SoftmaxStep& m) {
        const Shape& in = *TRY(value(m.input));
        const Shape& o = *TRY(value(m.output));
        TRY(channels_fit(o));
        if (!(in == o)) {
            return refuse(fmt::format("turns {} into {}", shape_text(in), shape_text(o)));
        }
        SegmentKernelStep s = common(m.input, m.output);
        s.len = static_cast<uint32_t>(o.h * o.w);
        return emit_flat(s, SegmentKernel::softmax, s.len);
    }

    Result<void> add_picture_steps() {
        number_ = plan_.steps.size();
        const Shape& in = *TRY(value(plan_.input));
        const Shape& o = *TRY(value(plan_.output));
        const uint64_t person = plan_.two_class ? 1 : 0;
        if (in.c != 3 || in.h == 0 || in.w == 0 || o.h != in.h || o.w != in.w || person >= o.c) {
            return fail(fmt::format("the segmentation network turns {} into {}", shape_text(in),
                                    shape_text(o)));
        }
        if (ceil_div(in.w, 8) > segment_dispatch_cap || ceil_div(in.h, 8) > segment_dispatch_cap) {
            return fail("the segmentation network's picture is larger than a dispatch covers");
        }
        out_.width = static_cast<uint32_t>(in.w);
        out_.height = static_cast<uint32_t>(in.h);
        out_.take_box_step = static_cast<uint32_t>(out_.steps.size());
        for (uint32_t region = 0; region < 2; ++region) {
            for (uint32_t alpha = 0; alpha < 3; ++alpha) {
                SegmentKernelStep s;
                s.act = alpha;
                s.groups = region;
                s.out = out_.offsets[plan_.input];
                s.oh = out_.height;
                s.ow = out_.width;
                out_.steps.push_back(s);
            }
        }
        out_.give_step = static_cast<uint32_t>(out_.steps.size());
        SegmentKernelStep give;
        give.in0 = static_cast<uint32_t>(out_.offsets[plan_.output] + person * in.h * in.w);
        give.in1 = out_.offsets[plan_.input];
        give.oh = out_.height;
        give.ow = out_.width;
        out_.steps.push_back(give);
        return {};
    }

    const SegmentPlan& plan_;
    SegmentLowering out_;
    size_t number_ = 0;
};

}  // namespace

Result<SegmentLowering> lower_segment_plan(const segmentation::SegmentPlan& plan) {
    return Lowerer(plan).lower();
}

}  // namespace tandra::render
