#pragma once
// A segmentation network lowered to a fixed list of GPU compute steps. Every size, offset, stride
// and padding is decided here; the executor computes nothing but the steps.
//
// Every value is stored planar: `c` planes of `h` x `w` 32-bit floats, row-major, one plane after
// the other. The layout tag records how the model indexes a value, not how it is stored, so a
// channels-last model's transposes and reshapes between the two views only re-tag a value.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "segment/onnx_model.h"

namespace tandra::segmentation {

struct Shape {
    uint64_t c = 0;  // channels
    uint64_t h = 0;  // rows
    uint64_t w = 0;  // columns

    friend bool operator==(const Shape&, const Shape&) = default;
};

// "Shape { c: 1, h: 256, w: 256 }", the form the builder's messages show.
std::string shape_text(const Shape& shape);

enum class Layout : uint8_t {
    Nchw,  // batch x channels x rows x columns
    Nhwc,  // batch x rows x columns x channels
};

// The activation a step applies to each result.
enum class Act : uint8_t {
    none = 0,
    relu = 1,
    hard_swish = 2,    // x * clamp(x + 3, 0, 6) / 6
    sigmoid = 3,       // 1 / (1 + e^-x)
    hard_sigmoid = 4,  // clamp(0.2 x + 0.5, 0, 1)
};

// Grouped 2-D convolution with zero padding; weights [out, in / groups, kh, kw], then `out`
// biases, at `w_offset` and `b_offset` of the plan's weights (counted in floats).
struct ConvStep {
    Act act = Act::none;
    uint64_t input = 0;
    uint64_t output = 0;
    uint64_t w_offset = 0;
    uint64_t b_offset = 0;
    uint64_t kh = 0;
    uint64_t kw = 0;
    uint64_t sh = 0;
    uint64_t sw = 0;
    uint64_t pad_top = 0;
    uint64_t pad_left = 0;
    uint64_t groups = 1;

    friend bool operator==(const ConvStep&, const ConvStep&) = default;
};

// Transposed 2 x 2 convolution, stride 2, no padding, one group; weights [in, out, 2, 2].
struct ConvT2Step {
    Act act = Act::none;
    uint64_t input = 0;
    uint64_t output = 0;
    uint64_t w_offset = 0;
    uint64_t b_offset = 0;

    friend bool operator==(const ConvT2Step&, const ConvT2Step&) = default;
};

struct UnaryStep {
    Act act = Act::none;
    uint64_t input = 0;
    uint64_t output = 0;

    friend bool operator==(const UnaryStep&, const UnaryStep&) = default;
};

// The mean of each channel plane; the output is c x 1 x 1.
struct PoolStep {
    uint64_t input = 0;
    uint64_t output = 0;

    friend bool operator==(const PoolStep&, const PoolStep&) = default;
};

// a x b per float; a `b` of c x 1 x 1 multiplies each of a's channel planes by its value.
struct MulStep {
    uint64_t a = 0;
    uint64_t b = 0;
    uint64_t output = 0;

    friend bool operator==(const MulStep&, const MulStep&) = default;
};

// a + b per float, same shapes.
struct AddStep {
    uint64_t a = 0;
    uint64_t b = 0;
    uint64_t output = 0;

    friend bool operator==(const AddStep&, const AddStep&) = default;
};

// Bilinear, half-pixel resize of every plane to the output value's size.
struct ResizeStep {
    uint64_t input = 0;
    uint64_t output = 0;

    friend bool operator==(const ResizeStep&, const ResizeStep&) = default;
};

// The mean of each kh x kw window, sh x sw apart, unpadded.
struct AvgPoolStep {
    uint64_t input = 0;
    uint64_t output = 0;
    uint64_t kh = 0;
    uint64_t kw = 0;
    uint64_t sh = 0;
    uint64_t sw = 0;

    friend bool operator==(const AvgPoolStep&, const AvgPoolStep&) = default;
};

// The inputs' planes one after the other.
struct ConcatStep {
    uint64_t output = 0;
    std::vector<uint64_t> inputs;

    friend bool operator==(const ConcatStep&, const ConcatStep&) = default;
};

// x * scale + bias per float.
struct AffineStep {
    float scale = 1;
    float bias = 0;
    uint64_t input = 0;
    uint64_t output = 0;

    friend bool operator==(const AffineStep&, const AffineStep&) = default;
};

// Softmax across the channels of each pixel, the largest value subtracted first.
struct SoftmaxStep {
    uint64_t input = 0;
    uint64_t output = 0;

    friend bool operator==(const SoftmaxStep&, const SoftmaxStep&) = default;
};

using SegmentStep = std::variant<ConvStep, ConvT2Step, UnaryStep, PoolStep, MulStep, AddStep,
                                 ResizeStep, AvgPoolStep, ConcatStep, AffineStep, SoftmaxStep>;

struct SegmentPlan {
    std::vector<Shape> values;  // a value's number is its position
    std::vector<SegmentStep> steps;
    std::vector<float> weights;  // every convolution's weights and biases, in step order
    uint64_t input = 0;          // the picture, (3, H, W)
    uint64_t output = 0;         // the person mask, H x W
    // False: the output's one channel is the person value. True: the output's two channels come
    // from a softmax over channels, and the second is the person value.
    bool two_class = false;
};

// Lowers a read model; the first thing it cannot run ends the build with a sentence naming it.
Result<SegmentPlan> build_segment_plan(const OnnxModel& model);

// Merges each activation that alone reads a convolution's result into that convolution.
void fuse_activations(SegmentPlan& plan);

}  // namespace tandra::segmentation
