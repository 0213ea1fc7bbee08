// Conv and ConvTranspose: checked against what the executor's convolution shaders run, with the
// padding and the output size fixed here.

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "segment/segment_builder.h"

namespace tandra::segmentation {

namespace {

struct Padding {
    uint64_t top = 0;
    uint64_t left = 0;
    uint64_t bottom = 0;
    uint64_t right = 0;
};

// SAME_UPPER and SAME_LOWER: enough padding that the output has ceil(n / s) entries; the odd
// one goes after the picture for SAME_UPPER and before it for SAME_LOWER.
std::pair<uint64_t, uint64_t> same_padding(uint64_t n, uint64_t k, uint64_t s, bool upper) {
    const uint64_t outputs = n / s + (n % s != 0);
    const uint64_t covered = (outputs - 1) * s + k;
    const uint64_t total = covered > n ? covered - n : 0;
    const uint64_t half = total / 2;
    return upper ? std::pair{half, total - half} : std::pair{total - half, half};
}

bool all_are(const std::vector<int64_t>* list, int64_t value) {
    return std::ranges::all_of(*list, [value](int64_t entry) { return entry == value; });
}

}  // namespace

Result<std::pair<uint64_t, uint64_t>> SegmentBuilder::append_conv_weights(const OnnxNode& node,
                                                                          uint64_t out_channels,
                                                                          std::string_view what) {
    const std::span<const float> kernel = TRY(float_weights(input_name(node, 1)));
    const std::string& bias_name = input_name(node, 2);
    std::span<const float> bias;
    if (!bias_name.empty()) {
        bias = TRY(float_weights(bias_name));
        if (bias.size() != out_channels) {
            return fail(fmt::format("{}'s bias doesn't hold one value per output channel", what));
        }
    }
    const uint64_t w_offset = plan_.weights.size();
    plan_.weights.insert(plan_.weights.end(), kernel.begin(), kernel.end());
    const uint64_t b_offset = plan_.weights.size();
    if (bias_name.empty()) {
        plan_.weights.resize(plan_.weights.size() + out_channels, 0.0f);
    } else {
        plan_.weights.insert(plan_.weights.end(), bias.begin(), bias.end());
    }
    return std::pair{w_offset, b_offset};
}

Result<void> SegmentBuilder::conv(const OnnxNode& node) {
    const NamedValue x = TRY(input_value(node, 0));
    if (x.layout != Layout::Nchw) {
        return fail("a convolution reads a value in NHWC order");
    }
    const OnnxTensor* kernel = weight(input_name(node, 1));
    if (!kernel) {
        return fail("a convolution has no weights");
    }
    if (kernel->dims.size() != 4) {
        return fail("a convolution's weights aren't 4D");
    }
    // The weights' dimensions are never negative (the reader refuses such a tensor); an empty
    // one would give a value of no channels or a window of no taps.
    if (std::ranges::find(kernel->dims, 0) != kernel->dims.end()) {
        return fail("a convolution's weights are empty");
    }
    const auto out_channels = static_cast<uint64_t>(kernel->dims[0]);
    const auto group_channels = static_cast<uint64_t>(kernel->dims[1]);
    const auto kh = static_cast<uint64_t>(kernel->dims[2]);
    const auto kw = static_cast<uint64_t>(kernel->dims[3]);
    const Shape in = shape(x.number);

    const int64_t* group = attr_int(node, "group");
    const uint64_t groups = group && *group >= 2 ? static_cast<uint64_t>(*group) : 1;
    uint64_t grouped = 0;
    if (__builtin_mul_overflow(group_channels, groups, &grouped) || grouped != in.c ||
        out_channels % groups != 0) {
        return fail(
            fmt::format("a convolution's weights ({}×{}, {} groups) don't fit its {} channels",
                        out_channels, group_channels, groups, in.c));
    }
    if (const auto* dilations = attr_ints(node, "dilations"); dilations && !all_are(dilations, 1)) {
        return fail("a convolution is dilated, which this reader can't");
    }

    const std::vector<int64_t> unit_strides{1, 1};
    const std::vector<int64_t>* strides = attr_ints(node, "strides");
    if (!strides) {
        strides = &unit_strides;
    }
    if (strides->size() != 2 || (*strides)[0] < 1 || (*strides)[1] < 1) {
        return fail("a convolution's strides aren't two steps of 1 or more");
    }
    const auto sh = static_cast<uint64_t>((*strides)[0]);
    const auto sw = static_cast<uint64_t>((*strides)[1]);

    Padding pad;
    const std::optional<std::string_view> auto_pad = attr_text(node, "auto_pad");
    if (!auto_pad || *auto_pad == "NOTSET") {
        const std::vector<int64_t>* pads = attr_ints(node, "pads");
        if (pads && !pads->empty()) {
            if (pads->size() != 4 || std::ranges::any_of(*pads, [](int64_t p) { return p < 0; })) {
                return fail("a convolution's pads aren't four sizes of 0 or more");
            }
            pad = {static_cast<uint64_t>((*pads)[0]), static_cast<uint64_t>((*pads)[1]),
                   static_cast<uint64_t>((*pads)[2]), static_cast<uint64_t>((*pads)[3])};
        }
    } else if (*auto_pad == "SAME_UPPER" || *auto_pad == "SAME_LOWER") {
        const bool upper = *auto_pad == "SAME_UPPER";
        std::tie(pad.top, pad.bottom) = same_padding(in.h, kh, sh, upper);
        std::tie(pad.left, pad.right) = same_padding(in.w, kw, sw, upper);
    } else if (*auto_pad != "VALID") {
        return fail(fmt::format("a convolution pads as {}, which this reader can't", *auto_pad));
    }

    uint64_t padded_h = 0;
    uint64_t padded_w = 0;
    if (__builtin_add_overflow(in.h, pad.top, &padded_h) ||
        __builtin_add_overflow(padded_h, pad.bottom, &padded_h) ||
        __builtin_add_overflow(in.w, pad.left, &padded_w) ||
        __builtin_add_overflow(padded_w, pad.right, &padded_w)) {
        return fail("a convolution's pads aren't four sizes of 0 or more");
    }
    if (padded_h < kh || padded_w < kw) {
        return fail("a convolution is bigger than its picture");
    }
    const Shape out{out_channels, (padded_h - kh) / sh + 1, (padded_w - kw) / sw + 1};

    const auto [w_offset, b_offset] = TRY(append_conv_weights(node, out_channels, "a convolution"));
    const uint64_t output = add_value(out);
    plan_.steps.push_back(ConvStep{Act::none, x.number, output, w_offset, b_offset, kh, kw, sh, sw,
                                   pad.top, pad.left, groups});
    define(node, {output, Layout::Nchw});
    return {};
}

Result<void> SegmentBuilder::conv_transpose(const OnnxNode& node) {
    const NamedValue x = TRY(input_value(node, 0));
    if (x.layout != Layout::Nchw) {
        return fail("a transposed convolution reads a value in NHWC order");
    }
    const OnnxTensor* kernel = weight(input_name(node, 1));
    if (!kernel) {
        return fail("a transposed convolution has no weights");
    }
    const std::vector<int64_t>& dims = kernel->dims;
    if (dims.size() != 4 || dims[2] != 2 || dims[3] != 2) {
        return fail("only 2×2 transposed convolutions are read");
    }
    const Shape in = shape(x.number);
    const std::vector<int64_t>* strides = attr_ints(node, "strides");
    const int64_t* group = attr_int(node, "group");
    const std::vector<int64_t>* pads = attr_ints(node, "pads");
    if (!strides || *strides != std::vector<int64_t>{2, 2} || (group && *group != 1) ||
        static_cast<uint64_t>(dims[0]) != in.c || (pads && !all_are(pads, 0))) {
        return fail("only stride-2, unpadded, ungrouped transposed convolutions are read");
    }
    if (dims[1] == 0) {
        return fail("a transposed convolution's weights are empty");
    }
    const auto out_channels = static_cast<uint64_t>(dims[1]);
    const auto [w_offset, b_offset] =
        TRY(append_conv_weights(node, out_channels, "a transposed convolution"));
    const uint64_t output = add_value({out_channels, in.h * 2, in.w * 2});
    plan_.steps.push_back(ConvT2Step{Act::none, x.number, output, w_offset, b_offset});
    define(node, {output, Layout::Nchw});
    return {};
}

}  // namespace tandra::segmentation
