// The walk over a model's nodes, its picture and output, and the operators that only combine or
// re-tag values. Convolutions and the resampling operators have files of their own.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/unicode.h"
#include "segment/segment_builder.h"

namespace tandra::segmentation {

namespace {

template <typename T>
const T* attr_of_kind(const OnnxNode& node, const std::string& name) {
    const auto found = node.attrs.find(name);
    return found == node.attrs.end() ? nullptr : std::get_if<T>(&found->second);
}

bool single_pixel(const Shape& shape) {
    return shape.h == 1 && shape.w == 1;
}

bool same_list(const std::vector<int64_t>* list, std::initializer_list<int64_t> expected) {
    return list && std::ranges::equal(*list, expected);
}

}  // namespace

std::string shape_text(const Shape& shape) {
    return fmt::format("Shape {{ c: {}, h: {}, w: {} }}", shape.c, shape.h, shape.w);
}

const int64_t* attr_int(const OnnxNode& node, const std::string& name) {
    return attr_of_kind<int64_t>(node, name);
}

const std::vector<int64_t>* attr_ints(const OnnxNode& node, const std::string& name) {
    return attr_of_kind<std::vector<int64_t>>(node, name);
}

const float* attr_float(const OnnxNode& node, const std::string& name) {
    return attr_of_kind<float>(node, name);
}

std::optional<std::string_view> attr_text(const OnnxNode& node, const std::string& name) {
    const std::string* bytes = attr_of_kind<std::string>(node, name);
    if (!bytes || !is_valid_utf8(*bytes)) {
        return std::nullopt;
    }
    return std::string_view(*bytes);
}

const std::string& input_name(const OnnxNode& node, size_t position) {
    static const std::string none;
    return position < node.inputs.size() ? node.inputs[position] : none;
}

std::string list_text(std::span<const int64_t> list) {
    return fmt::format("[{}]", fmt::join(list, ", "));
}

Result<NamedValue> SegmentBuilder::value(const std::string& name) const {
    const auto found = names_.find(name);
    if (found == names_.end()) {
        return fail(fmt::format("the model reads \"{}\" before anything makes it", name));
    }
    return found->second;
}

const OnnxTensor* SegmentBuilder::weight(const std::string& name) const {
    const auto found = model_.weights.find(name);
    return found == model_.weights.end() ? nullptr : &found->second;
}

Result<std::span<const float>> SegmentBuilder::float_weights(const std::string& name) const {
    const OnnxTensor* tensor = weight(name);
    const auto* values = tensor ? std::get_if<std::vector<float>>(&tensor->data) : nullptr;
    if (!values) {
        return fail(fmt::format("the model's weights \"{}\" are missing or not numbers", name));
    }
    return std::span<const float>(*values);
}

Result<std::span<const int64_t>> SegmentBuilder::int_weights(const std::string& name) const {
    const OnnxTensor* tensor = weight(name);
    const auto* values = tensor ? std::get_if<std::vector<int64_t>>(&tensor->data) : nullptr;
    if (!values) {
        return fail(fmt::format("the model's shape \"{}\" is missing", name));
    }
    return std::span<const int64_t>(*values);
}

uint64_t SegmentBuilder::add_value(Shape shape) {
    plan_.values.push_back(shape);
    return plan_.values.size() - 1;
}

void SegmentBuilder::define(const OnnxNode& node, NamedValue value) {
    names_.insert_or_assign(node.outputs.empty() ? std::string() : node.outputs.front(), value);
}

Result<void> SegmentBuilder::picture() {
    if (model_.inputs.empty()) {
        return fail("the model takes no picture");
    }
    const OnnxInput& input = model_.inputs.front();
    const std::vector<int64_t>& dims = input.dims;
    int64_t rows = 0;
    int64_t columns = 0;
    Layout layout = Layout::Nchw;
    // Channels last is tested first: [1, 3, 256, 3] is a 3 x 256 picture.
    if (dims.size() == 4 && dims[0] == 1 && dims[3] == 3) {
        rows = dims[1];
        columns = dims[2];
        layout = Layout::Nhwc;
    } else if (dims.size() == 4 && dims[0] == 1 && dims[1] == 3) {
        rows = dims[2];
        columns = dims[3];
    } else {
        return fail(fmt::format("the model takes a {} input, not a 1 × height × width × 3 picture",
                                list_text(dims)));
    }
    if (rows < 1 || columns < 1) {
        return fail("the model's picture size isn't fixed");
    }
    rows_ = static_cast<uint64_t>(rows);
    columns_ = static_cast<uint64_t>(columns);
    plan_.input = add_value({3, rows_, columns_});
    names_.insert_or_assign(input.name, NamedValue{plan_.input, layout});
    return {};
}

Result<void> SegmentBuilder::output() {
    if (model_.outputs.empty()) {
        return fail("the model has no output");
    }
    const NamedValue out = TRY(value(model_.outputs.front()));
    const Shape s = shape(out.number);
    const bool from_softmax =
        std::ranges::find(softmax_outputs_, out.number) != softmax_outputs_.end();
    if (s.c != 1 && !(s.c == 2 && from_softmax)) {
        return fail(fmt::format(
            "the model's output is {}, not one channel (or a two-class softmax)", shape_text(s)));
    }
    if (s.h != rows_ || s.w != columns_) {
        return fail(fmt::format("the model's output is {}, not the picture's size", shape_text(s)));
    }
    plan_.output = out.number;
    plan_.two_class = s.c == 2;
    return {};
}

Result<SegmentPlan> SegmentBuilder::build() {
    TRY(picture());
    for (const OnnxNode& node : model_.nodes) {
        const std::string& op = node.op;
        if (op == "Mul" || op == "Add") {
            TRY(mul_or_add(node, op == "Mul"));
        } else if (op == "Conv") {
            TRY(conv(node));
        } else if (op == "ConvTranspose") {
            TRY(conv_transpose(node));
        } else if (op == "Relu") {
            TRY(activation(node, Act::relu));
        } else if (op == "HardSwish") {
            TRY(activation(node, Act::hard_swish));
        } else if (op == "Sigmoid") {
            TRY(activation(node, Act::sigmoid));
        } else if (op == "HardSigmoid") {
            TRY(activation(node, Act::hard_sigmoid));
        } else if (op == "Softmax") {
            TRY(softmax(node));
        } else if (op == "Reshape") {
            TRY(reshape(node));
        } else if (op == "Transpose") {
            TRY(transpose(node));
        } else if (op == "Concat") {
            TRY(concat(node));
        } else if (op == "Resize") {
            TRY(resize(node));
        } else if (op == "GlobalAveragePool" || op == "ReduceMean" || op == "AveragePool") {
            TRY(average(node));
        } else {
            return fail(fmt::format("the model uses {}, which this reader can't run", op));
        }
    }
    TRY(output());
    fuse_activations(plan_);
    return std::move(plan_);
}

Result<SegmentPlan> build_segment_plan(const OnnxModel& model) {
    return SegmentBuilder(model).build();
}

Result<void> SegmentBuilder::mul_or_add(const OnnxNode& node, bool mul) {
    // A one-value constant as the second operand needs no value: the step carries it.
    const std::string& second = input_name(node, 1);
    const OnnxTensor* constant = names_.contains(second) ? nullptr : weight(second);
    const auto* floats = constant ? std::get_if<std::vector<float>>(&constant->data) : nullptr;
    if (floats && floats->size() == 1) {
        const NamedValue x = TRY(input_value(node, 0));
        const float c = floats->front();
        const uint64_t out = add_value(shape(x.number));
        plan_.steps.push_back(AffineStep{mul ? c : 1.0f, mul ? 0.0f : c, x.number, out});
        define(node, {out, x.layout});
        return {};
    }

    NamedValue x = TRY(input_value(node, 0));
    NamedValue y = TRY(input_value(node, 1));
    if (single_pixel(shape(x.number)) && !single_pixel(shape(y.number))) {
        std::swap(x, y);
    }
    const Shape sx = shape(x.number);
    const Shape sy = shape(y.number);
    const auto cannot = [&] {
        return fail(fmt::format("the model combines {} with {}, which this reader can't",
                                shape_text(sx), shape_text(sy)));
    };
    if (sx == sy) {
        if (x.layout != y.layout && !single_pixel(sx)) {
            return cannot();
        }
    } else {
        if (sy.c != sx.c || !single_pixel(sy)) {
            return cannot();
        }
        if (!mul) {
            return fail("the model adds one value per channel, which this reader can't");
        }
    }
    const uint64_t out = add_value(sx);
    if (mul) {
        plan_.steps.push_back(MulStep{x.number, y.number, out});
    } else {
        plan_.steps.push_back(AddStep{x.number, y.number, out});
    }
    define(node, {out, x.layout});
    return {};
}

Result<void> SegmentBuilder::activation(const OnnxNode& node, Act act) {
    if (act == Act::hard_sigmoid) {
        const float* alpha = attr_float(node, "alpha");
        const float* beta = attr_float(node, "beta");
        if ((alpha && !(std::fabs(*alpha - 0.2f) <= 0.000001f)) ||
            (beta && !(std::fabs(*beta - 0.5f) <= 0.000001f))) {
            return fail("the model's HardSigmoid isn't 0.2 x + 0.5, which this reader can't");
        }
    }
    const NamedValue x = TRY(input_value(node, 0));
    const uint64_t out = add_value(shape(x.number));
    plan_.steps.push_back(UnaryStep{act, x.number, out});
    define(node, {out, x.layout});
    return {};
}

Result<void> SegmentBuilder::softmax(const OnnxNode& node) {
    const NamedValue x = TRY(input_value(node, 0));
    const int64_t* axis = attr_int(node, "axis");
    // Before operator set 13 a softmax flattens every axis from `axis` on: not across channels.
    if (x.layout != Layout::Nchw || !axis || *axis != 1 || model_.opset < 13) {
        return fail("the model's softmax isn't across channels");
    }
    const uint64_t out = add_value(shape(x.number));
    plan_.steps.push_back(SoftmaxStep{x.number, out});
    softmax_outputs_.push_back(out);
    define(node, {out, Layout::Nchw});
    return {};
}

Result<void> SegmentBuilder::reshape(const OnnxNode& node) {
    const NamedValue x = TRY(input_value(node, 0));
    const std::span<const int64_t> target = TRY(int_weights(input_name(node, 1)));
    const Shape s = shape(x.number);
    if (!single_pixel(s)) {
        return fail("the model reshapes a whole picture, which this reader can't");
    }
    const auto c = static_cast<int64_t>(s.c);
    const auto is = [&](std::initializer_list<int64_t> expected) {
        return std::ranges::equal(target, expected);
    };
    if (is({1, c, 1, 1})) {
        define(node, {x.number, Layout::Nchw});
    } else if (is({1, 1, 1, c})) {
        define(node, {x.number, Layout::Nhwc});
    } else {
        return fail(fmt::format("the model reshapes {} values to {}", s.c, list_text(target)));
    }
    return {};
}

Result<void> SegmentBuilder::transpose(const OnnxNode& node) {
    const NamedValue x = TRY(input_value(node, 0));
    const std::vector<int64_t>* perm = attr_ints(node, "perm");
    if (x.layout == Layout::Nchw && same_list(perm, {0, 2, 3, 1})) {
        define(node, {x.number, Layout::Nhwc});
    } else if (x.layout == Layout::Nhwc && same_list(perm, {0, 3, 1, 2})) {
        define(node, {x.number, Layout::Nchw});
    } else {
        return fail(fmt::format("the model reorders a {} value as {}, which this reader can't",
                                x.layout == Layout::Nchw ? "Nchw" : "Nhwc",
                                perm ? list_text(*perm) : list_text({})));
    }
    return {};
}

Result<void> SegmentBuilder::concat(const OnnxNode& node) {
    std::vector<NamedValue> parts;
    for (const std::string& name : node.inputs) {
        parts.push_back(TRY(value(name)));
    }
    if (parts.empty()) {
        return fail("the model concatenates nothing");
    }
    const int64_t* axis = attr_int(node, "axis");
    const Shape first = shape(parts.front().number);
    Shape joined{0, first.h, first.w};
    bool fits = !axis || *axis == 1;
    ConcatStep step;
    for (const NamedValue& part : parts) {
        const Shape s = shape(part.number);
        fits = fits && part.layout == Layout::Nchw && s.h == first.h && s.w == first.w &&
               !__builtin_add_overflow(joined.c, s.c, &joined.c);
        step.inputs.push_back(part.number);
    }
    if (!fits) {
        return fail("the model concatenates other than channels of same-size pictures");
    }
    step.output = add_value(joined);
    define(node, {step.output, Layout::Nchw});
    plan_.steps.push_back(std::move(step));
    return {};
}

}  // namespace tandra::segmentation
