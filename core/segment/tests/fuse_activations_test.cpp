#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model_records.h"
#include "segment/segment_plan.h"

namespace tandra::segmentation {
namespace {

ConvStep conv(uint64_t input, uint64_t output, Act act = Act::none) {
    return ConvStep{act, input, output, 0, 9, 3, 3, 1, 1, 1, 1, 1};
}

UnaryStep unary(Act act, uint64_t input, uint64_t output) {
    return {act, input, output};
}

// A plan of `values` values of one shape and the given steps.
SegmentPlan plan_of(size_t values, std::vector<SegmentStep> steps, uint64_t output) {
    SegmentPlan plan;
    plan.values.assign(values, Shape{1, 4, 4});
    plan.steps = std::move(steps);
    plan.output = output;
    return plan;
}

TEST(FuseActivations, AnActivationThatAloneReadsAConvolutionMergesIntoIt) {
    struct Case {
        const char* what;
        SegmentPlan plan;
        std::vector<SegmentStep> steps;
        uint64_t output;
    };
    const std::vector<Case> cases = {
        {"later reads follow the merge",
         plan_of(5,
                 {conv(0, 1), unary(Act::relu, 1, 2), AddStep{2, 0, 3}, ConcatStep{4, {2, 3, 2}}},
                 4),
         {conv(0, 1, Act::relu), AddStep{1, 0, 3}, ConcatStep{4, {1, 3, 1}}},
         4},
        {"the activation's result is the output",
         plan_of(3, {conv(0, 1), unary(Act::sigmoid, 1, 2)}, 2),
         {conv(0, 1, Act::sigmoid)},
         1},
        {"a transposed convolution",
         plan_of(
             4,
             {ConvT2Step{Act::none, 0, 1, 0, 16}, unary(Act::hard_swish, 1, 2), MulStep{2, 0, 3}},
             3),
         {ConvT2Step{Act::hard_swish, 0, 1, 0, 16}, MulStep{1, 0, 3}},
         3},
        {"only one activation merges into a convolution",
         plan_of(4, {conv(0, 1), unary(Act::relu, 1, 2), unary(Act::sigmoid, 2, 3)}, 3),
         {conv(0, 1, Act::relu), unary(Act::sigmoid, 1, 3)},
         3},
        {"a chain of pairs",
         plan_of(5,
                 {conv(0, 1), unary(Act::relu, 1, 2), conv(2, 3), unary(Act::hard_sigmoid, 3, 4)},
                 4),
         {conv(0, 1, Act::relu), conv(1, 3, Act::hard_sigmoid)},
         3},
        {"the convolution's result is read twice",
         plan_of(4, {conv(0, 1), unary(Act::relu, 1, 2), AddStep{1, 2, 3}}, 3),
         {conv(0, 1), unary(Act::relu, 1, 2), AddStep{1, 2, 3}},
         3},
        {"the convolution's result is the output",
         plan_of(3, {conv(0, 1), unary(Act::relu, 1, 2)}, 1),
         {conv(0, 1), unary(Act::relu, 1, 2)},
         1},
        {"an activation already merged",
         plan_of(3, {conv(0, 1, Act::relu), unary(Act::sigmoid, 1, 2)}, 2),
         {conv(0, 1, Act::relu), unary(Act::sigmoid, 1, 2)},
         2},
        {"a step between them",
         plan_of(4, {conv(0, 1), PoolStep{0, 3}, unary(Act::relu, 1, 2)}, 2),
         {conv(0, 1), PoolStep{0, 3}, unary(Act::relu, 1, 2)},
         2},
        {"an activation of another value",
         plan_of(3, {conv(0, 1), unary(Act::relu, 0, 2), AddStep{1, 2, 2}}, 2),
         {conv(0, 1), unary(Act::relu, 0, 2), AddStep{1, 2, 2}},
         2},
    };
    for (const Case& c : cases) {
        SegmentPlan plan = c.plan;
        fuse_activations(plan);
        EXPECT_EQ(plan.steps, c.steps) << c.what;
        EXPECT_EQ(plan.output, c.output) << c.what;
        EXPECT_EQ(plan.values.size(), c.plan.values.size())
            << c.what << ": values keep their numbers";
    }
}

}  // namespace
}  // namespace tandra::segmentation
