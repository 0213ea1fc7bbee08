#pragma once
// A segmentation plan lowered for the card: one 96-byte step record per dispatch of the
// segmentation kernels, the dispatches in execution order and where every value lies in the one
// buffer of floats that holds them all. Every count the kernels read is checked here, in 64
// bits, against the values and weights it indexes, so a run never reads or writes outside them
// and every loop of a kernel is bounded. Pure: no GPU.

#include <cstdint>
#include <vector>

#include "base/error.h"
#include "segment/segment_plan.h"

namespace tandra::render {

// The kernels of the segmentation program, in the order of its pipeline table.
enum class SegmentKernel : uint8_t {
    conv,
    pointwise,
    pointwise_one,
    convt2,
    unary,
    binary,
    pool,
    resize,
    avgpool,
    affine,
    softmax,
    take_box,
    give,
};
inline constexpr size_t segment_kernel_count = 13;

// The kernels' uniform record; offsets count floats (of the values' or the weights' buffer).
struct SegmentKernelStep {
    uint32_t in0 = 0;
    uint32_t in1 = 0;
    uint32_t out = 0;
    uint32_t w = 0;
    uint32_t b = 0;
    uint32_t act = 0;     // activation; binary: 0 multiply, 1 add; take_box: the picture's alpha
    uint32_t groups = 0;  // take_box: 0 the whole picture, else the region in the state
    uint32_t len = 0;     // elements; softmax: pixels of one channel
    uint32_t ic = 0;
    uint32_t ih = 0;
    uint32_t iw = 0;
    uint32_t bplane = 0;  // binary: pixels that share one value of the second input; 0: none
    uint32_t oc = 0;
    uint32_t oh = 0;
    uint32_t ow = 0;
    uint32_t reserved = 0;
    uint32_t kh = 0;
    uint32_t kw = 0;
    uint32_t sh = 0;
    uint32_t sw = 0;
    uint32_t pt = 0;
    uint32_t pl = 0;
    uint32_t fa = 0;  // affine: the scale's bits
    uint32_t fb = 0;  // affine: the shift's bits
};
static_assert(sizeof(SegmentKernelStep) == 96);

struct SegmentDispatch {
    uint32_t step = 0;  // its record's place in the step list
    SegmentKernel kernel = SegmentKernel::conv;
    uint32_t x = 1;
    uint32_t y = 1;
    uint32_t z = 1;
    friend bool operator==(const SegmentDispatch&, const SegmentDispatch&) = default;
};

// The largest kernel side and channel count a step may have: the kernels' loops stop there.
inline constexpr uint64_t segment_side_cap = 128;
inline constexpr uint64_t segment_channel_cap = 4096;
// Workgroups along one dimension of a dispatch.
inline constexpr uint64_t segment_dispatch_cap = 65535;

struct SegmentLowering {
    std::vector<SegmentKernelStep> steps;     // the network's, then the seven picture steps
    std::vector<SegmentDispatch> dispatches;  // the network's only
    std::vector<uint32_t> offsets;            // of each value, in floats
    uint64_t value_floats = 0;                // all values together
    // The first of six: whole picture then region, each for straight, premultiplied and no alpha.
    uint32_t take_box_step = 0;
    uint32_t give_step = 0;
    uint32_t width = 0;  // the picture's size as the network sees it
    uint32_t height = 0;
};

// The first thing a run could not do safely ends the lowering with a sentence naming it.
Result<SegmentLowering> lower_segment_plan(const segmentation::SegmentPlan& plan);

}  // namespace tandra::render
