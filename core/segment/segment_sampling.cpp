// Resize and the averaging operators (GlobalAveragePool, ReduceMean, AveragePool), which share
// one path: each is a whole-plane mean or a plain window average, or it is refused.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "segment/segment_builder.h"

namespace tandra::segmentation {

namespace {

// Float to unsigned as a saturating cast: not-a-number and negatives give 0.
uint64_t saturating_u64(float value) {
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 18446744073709551616.0f) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(value);
}

bool is_list(const std::vector<int64_t>* list, std::initializer_list<int64_t> expected) {
    return list && std::ranges::equal(*list, expected);
}

bool all_zero(const std::vector<int64_t>* list) {
    return !list || std::ranges::all_of(*list, [](int64_t v) { return v == 0; });
}

}  // namespace

Result<void> SegmentBuilder::resize(const OnnxNode& node) {
    const NamedValue x = TRY(input_value(node, 0));
    const Shape in = shape(x.number);
    const auto unreadable = [] {
        return fail("the model resizes by a scale or size this reader can't");
    };
    if (node.inputs.size() < 3) {
        return unreadable();
    }
    // Inputs: X, roi (never read), scales, sizes.
    std::optional<std::span<const float>> scales;
    if (!input_name(node, 2).empty()) {
        scales = TRY(float_weights(input_name(node, 2)));
    }
    uint64_t rows = 0;
    uint64_t columns = 0;
    if (const std::string& sizes_name = input_name(node, 3); !sizes_name.empty()) {
        if (scales && !scales->empty()) {
            return unreadable();
        }
        const std::span<const int64_t> sizes = TRY(int_weights(sizes_name));
        if (sizes.size() != 4 || sizes[0] != 1 || sizes[1] != static_cast<int64_t>(in.c) ||
            sizes[2] < 1 || sizes[3] < 1) {
            return fail(
                fmt::format("the model resizes to {}, which this reader can't", list_text(sizes)));
        }
        rows = static_cast<uint64_t>(sizes[2]);
        columns = static_cast<uint64_t>(sizes[3]);
    } else {
        if (!scales || scales->size() != 4 || (*scales)[0] != 1.0f || (*scales)[1] != 1.0f ||
            !((*scales)[2] > 0.0f) || !((*scales)[3] > 0.0f)) {
            return unreadable();
        }
        rows = saturating_u64(std::floor((*scales)[2] * static_cast<float>(in.h)));
        columns = saturating_u64(std::floor((*scales)[3] * static_cast<float>(in.w)));
    }

    const int64_t* antialias = attr_int(node, "antialias");
    const int64_t* exclude_outside = attr_int(node, "exclude_outside");
    const std::optional<std::string_view> policy = attr_text(node, "keep_aspect_ratio_policy");
    if (x.layout != Layout::Nchw || attr_text(node, "mode") != "linear" ||
        attr_text(node, "coordinate_transformation_mode") != "half_pixel" ||
        (antialias && *antialias != 0) || (exclude_outside && *exclude_outside != 0) ||
        attr_ints(node, "axes") || (policy && *policy != "stretch") || rows == 0 || columns == 0) {
        return fail("the model resizes in a way other than bilinear, half-pixel");
    }
    const uint64_t output = add_value({in.c, rows, columns});
    plan_.steps.push_back(ResizeStep{x.number, output});
    define(node, {output, Layout::Nchw});
    return {};
}

Result<void> SegmentBuilder::average(const OnnxNode& node) {
    const NamedValue x = TRY(input_value(node, 0));
    const Shape in = shape(x.number);
    const bool planar = x.layout == Layout::Nchw;
    const auto other = [&] {
        return fail(fmt::format(
            "the model averages something other than whole channels or plain windows ({})",
            node.op));
    };
    const auto plane_mean = [&]() -> Result<void> {
        const uint64_t output = add_value({in.c, 1, 1});
        plan_.steps.push_back(PoolStep{x.number, output});
        define(node, {output, x.layout});
        return {};
    };

    if (node.op == "GlobalAveragePool") {
        return planar ? plane_mean() : other();
    }
    if (node.op == "ReduceMean") {
        const std::vector<int64_t>* axes = attr_ints(node, "axes");
        const int64_t* keepdims = attr_int(node, "keepdims");
        const bool whole = (planar && is_list(axes, {2, 3})) || (!planar && is_list(axes, {1, 2}));
        return whole && (!keepdims || *keepdims == 1) ? plane_mean() : other();
    }

    const std::vector<int64_t>* kernel = attr_ints(node, "kernel_shape");
    const std::vector<int64_t>* pads = attr_ints(node, "pads");
    if (planar && all_zero(pads) &&
        is_list(kernel, {static_cast<int64_t>(in.h), static_cast<int64_t>(in.w)})) {
        return plane_mean();
    }

    const std::vector<int64_t> unit_strides{1, 1};
    const std::vector<int64_t>* strides = attr_ints(node, "strides");
    if (!strides) {
        strides = &unit_strides;
    }
    const std::optional<std::string_view> auto_pad = attr_text(node, "auto_pad");
    const int64_t* ceil_mode = attr_int(node, "ceil_mode");
    const std::vector<int64_t>* dilations = attr_ints(node, "dilations");
    // A window of no taps or a negative step has no mean to take.
    if (!planar || !kernel || kernel->size() != 2 || (*kernel)[0] < 1 || (*kernel)[1] < 1 ||
        strides->size() != 2 || (*strides)[0] < 0 || (*strides)[1] < 0 || !all_zero(pads) ||
        (auto_pad && *auto_pad != "VALID" && *auto_pad != "NOTSET") ||
        (ceil_mode && *ceil_mode != 0) ||
        (dilations && !std::ranges::all_of(*dilations, [](int64_t d) { return d == 1; }))) {
        return other();
    }
    const auto kh = static_cast<uint64_t>((*kernel)[0]);
    const auto kw = static_cast<uint64_t>((*kernel)[1]);
    const auto sh = static_cast<uint64_t>((*strides)[0]);
    const auto sw = static_cast<uint64_t>((*strides)[1]);
    if (in.h < kh || in.w < kw || sh == 0 || sw == 0) {
        return fail("the model averages windows bigger than its picture");
    }
    const uint64_t output = add_value({in.c, (in.h - kh) / sh + 1, (in.w - kw) / sw + 1});
    plan_.steps.push_back(AvgPoolStep{x.number, output, kh, kw, sh, sw});
    define(node, {output, Layout::Nchw});
    return {};
}

}  // namespace tandra::segmentation
