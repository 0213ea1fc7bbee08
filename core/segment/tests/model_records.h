#pragma once
// Small read models for the builder's tests, made as records (the reader has its own tests), and
// the probes that show what the builder made of a name.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "segment/onnx_model.h"
#include "segment/segment_plan.h"

namespace tandra::segmentation {

// Readable test failures: a step shows its kind and fields, a shape its debug form.
inline void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape_text(shape);
}
inline void PrintTo(const ConvStep& s, std::ostream* out) {
    *out << fmt::format(
        "conv(act {}, {} -> {}, w {}, b {}, k {}x{}, s {}x{}, pad {},{}, groups {})",
        static_cast<int>(s.act), s.input, s.output, s.w_offset, s.b_offset, s.kh, s.kw, s.sh, s.sw,
        s.pad_top, s.pad_left, s.groups);
}
inline void PrintTo(const ConvT2Step& s, std::ostream* out) {
    *out << fmt::format("convt2(act {}, {} -> {}, w {}, b {})", static_cast<int>(s.act), s.input,
                        s.output, s.w_offset, s.b_offset);
}
inline void PrintTo(const UnaryStep& s, std::ostream* out) {
    *out << fmt::format("unary(act {}, {} -> {})", static_cast<int>(s.act), s.input, s.output);
}
inline void PrintTo(const PoolStep& s, std::ostream* out) {
    *out << fmt::format("pool({} -> {})", s.input, s.output);
}
inline void PrintTo(const MulStep& s, std::ostream* out) {
    *out << fmt::format("mul({}, {} -> {})", s.a, s.b, s.output);
}
inline void PrintTo(const AddStep& s, std::ostream* out) {
    *out << fmt::format("add({}, {} -> {})", s.a, s.b, s.output);
}
inline void PrintTo(const ResizeStep& s, std::ostream* out) {
    *out << fmt::format("resize({} -> {})", s.input, s.output);
}
inline void PrintTo(const AvgPoolStep& s, std::ostream* out) {
    *out << fmt::format("avgpool({} -> {}, k {}x{}, s {}x{})", s.input, s.output, s.kh, s.kw, s.sh,
                        s.sw);
}
inline void PrintTo(const ConcatStep& s, std::ostream* out) {
    *out << fmt::format("concat([{}] -> {})", fmt::join(s.inputs, ", "), s.output);
}
inline void PrintTo(const AffineStep& s, std::ostream* out) {
    *out << fmt::format("affine(x {} + {}, {} -> {})", s.scale, s.bias, s.input, s.output);
}
inline void PrintTo(const SoftmaxStep& s, std::ostream* out) {
    *out << fmt::format("softmax({} -> {})", s.input, s.output);
}

}  // namespace tandra::segmentation

namespace tandra::segmentation::records {

using Attrs = std::unordered_map<std::string, OnnxAttr>;

inline OnnxNode node(std::string op, std::vector<std::string> inputs,
                     std::vector<std::string> outputs, Attrs attrs = {}) {
    return {std::move(op), std::move(inputs), std::move(outputs), std::move(attrs)};
}

inline OnnxAttr ints(std::vector<int64_t> values) {
    return values;
}
inline OnnxAttr text(const char* value) {
    return std::string(value);
}

// A float weight of the given shape holding 0, 1, 2 ... (or `values` when given).
inline OnnxTensor floats(std::vector<int64_t> dims, std::vector<float> values = {}) {
    if (values.empty()) {
        int64_t count = 1;
        for (const int64_t dim : dims) {
            count *= dim;
        }
        for (int64_t i = 0; i < count; ++i) {
            values.push_back(static_cast<float>(i));
        }
    }
    return {std::move(values), std::move(dims)};
}

inline OnnxTensor integers(std::vector<int64_t> values) {
    const std::vector<int64_t> dims{static_cast<int64_t>(values.size())};
    return {std::move(values), dims};
}

// A model reading the picture "x" of the given dimensions, opset 17.
inline OnnxModel picture_model(std::vector<int64_t> dims, std::vector<OnnxNode> nodes = {}) {
    OnnxModel model;
    model.inputs = {{"x", std::move(dims)}};
    model.nodes = std::move(nodes);
    model.opset = 17;
    return model;
}

// Ends the model in a valid mask made from the value `name` of `channels` channels (laid out
// planar): resized to the picture's `rows` x `columns`, then a 1 x 1 convolution to one channel.
// The two steps come last in the plan, so the steps under test keep their positions.
inline OnnxModel ending_in(OnnxModel model, const std::string& name, int64_t channels, int64_t rows,
                           int64_t columns) {
    model.weights["end_size"] = integers({1, channels, rows, columns});
    model.weights["end_w"] = floats({1, channels, 1, 1});
    model.nodes.push_back(
        node("Resize", {name, "", "", "end_size"}, {"end_resized"},
             {{"mode", text("linear")}, {"coordinate_transformation_mode", text("half_pixel")}}));
    model.nodes.push_back(node("Conv", {"end_resized", "end_w"}, {"mask"}));
    model.outputs = {"mask"};
    return model;
}

inline std::string build_error(const OnnxModel& model) {
    const Result<SegmentPlan> plan = build_segment_plan(model);
    return plan ? std::string("(built)") : plan.error().message;
}

// How the model sees the value `name`, "Nchw" or "Nhwc", read from the message of a transpose
// that no layout allows; or the message of whatever fails before it.
inline std::string layout_of(OnnxModel model, const std::string& name) {
    model.nodes.push_back(node("Transpose", {name}, {"layout_probe"}, {{"perm", ints({9})}}));
    const std::string message = build_error(model);
    const std::string before = "the model reorders a ";
    if (message.starts_with(before) &&
        message.ends_with(" value as [9], which this reader can't")) {
        return message.substr(before.size(), 4);
    }
    return message;
}

}  // namespace tandra::segmentation::records
