#pragma once
// The state of one build of a segmentation plan, shared by the files that lower each family of
// operators. Not part of the component's interface.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "segment/onnx_model.h"
#include "segment/segment_plan.h"

namespace tandra::segmentation {

// What a name of the model stands for so far: a value of the plan and how the model sees it.
struct NamedValue {
    uint64_t number = 0;
    Layout layout = Layout::Nchw;
};

// Attribute getters: an attribute of another kind counts as a missing one.
const int64_t* attr_int(const OnnxNode& node, const std::string& name);
const std::vector<int64_t>* attr_ints(const OnnxNode& node, const std::string& name);
const float* attr_float(const OnnxNode& node, const std::string& name);
std::optional<std::string_view> attr_text(const OnnxNode& node, const std::string& name);

// The node's input name at `position`; the empty name past the node's last input.
const std::string& input_name(const OnnxNode& node, size_t position);

// "[1, 3, 256, 256]", how lists appear in messages.
std::string list_text(std::span<const int64_t> list);

class SegmentBuilder {
  public:
    explicit SegmentBuilder(const OnnxModel& model) : model_(model) {}

    Result<SegmentPlan> build();

    // Lowering of the operators; each defines the node's first output name.
    Result<void> mul_or_add(const OnnxNode& node, bool mul);
    Result<void> conv(const OnnxNode& node);
    Result<void> conv_transpose(const OnnxNode& node);
    Result<void> activation(const OnnxNode& node, Act act);
    Result<void> softmax(const OnnxNode& node);
    Result<void> reshape(const OnnxNode& node);
    Result<void> transpose(const OnnxNode& node);
    Result<void> concat(const OnnxNode& node);
    Result<void> resize(const OnnxNode& node);
    Result<void> average(const OnnxNode& node);

  private:
    Result<void> picture();
    Result<void> output();

    Result<NamedValue> value(const std::string& name) const;
    Result<NamedValue> input_value(const OnnxNode& node, size_t position) const {
        return value(input_name(node, position));
    }
    const OnnxTensor* weight(const std::string& name) const;
    Result<std::span<const float>> float_weights(const std::string& name) const;
    Result<std::span<const int64_t>> int_weights(const std::string& name) const;
    // Appends the convolution's weights and then its bias (the node's third input, or zeros);
    // gives the two offsets.
    Result<std::pair<uint64_t, uint64_t>> append_conv_weights(const OnnxNode& node,
                                                              uint64_t out_channels,
                                                              std::string_view what);

    Shape shape(uint64_t number) const { return plan_.values[number]; }
    uint64_t add_value(Shape shape);
    void define(const OnnxNode& node, NamedValue value);

    const OnnxModel& model_;
    SegmentPlan plan_;
    std::unordered_map<std::string, NamedValue> names_;
    std::vector<uint64_t> softmax_outputs_;
    uint64_t rows_ = 0;  // the picture's fixed size
    uint64_t columns_ = 0;
};

}  // namespace tandra::segmentation
