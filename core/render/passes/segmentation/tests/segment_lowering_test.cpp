#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/passes/segmentation/segment_lowering.h"

namespace tandra::render {
namespace {

using namespace tandra::segmentation;

// A 3 x 4 x 4 picture in value 0 and a one-channel mask of its size in value 1; the values of
// the steps follow.
SegmentPlan plan_with(std::vector<Shape> more, std::vector<SegmentStep> steps,
                      uint64_t weights = 0) {
    SegmentPlan plan;
    plan.values = {{3, 4, 4}, {1, 4, 4}};
    plan.values.insert(plan.values.end(), more.begin(), more.end());
    plan.steps = std::move(steps);
    plan.weights.assign(weights, 0.5f);
    plan.input = 0;
    plan.output = 1;
    return plan;
}

ConvStep conv_step(uint64_t in, uint64_t out, uint64_t k, uint64_t stride, uint64_t pad,
                   uint64_t groups) {
    ConvStep c;
    c.input = in;
    c.output = out;
    c.kh = c.kw = k;
    c.sh = c.sw = stride;
    c.pad_top = c.pad_left = pad;
    c.groups = groups;
    return c;
}

struct DispatchCase {
    std::string name;
    SegmentPlan plan;
    std::vector<SegmentDispatch> want;
};

TEST(SegmentLowering, EachStepGetsItsKernelAndWorkgroups) {
    const uint64_t big = 65535ull * 256 * 2 + 1;  // one element past two rows of workgroups
    const std::vector<DispatchCase> cases = {
        {"3x3 conv: 8 x 8 pixels a workgroup, one channel a layer",
         plan_with({{2, 9, 17}, {5, 9, 17}}, {conv_step(2, 3, 3, 1, 1, 1)}, 200),
         {{0, SegmentKernel::conv, 3, 2, 5}}},
        {"1x1 conv over a plane: pointwise, spilling into a second row of workgroups",
         plan_with({{1, 1, big}, {1, 1, big}}, {conv_step(2, 3, 1, 1, 0, 1)}, 2),
         {{0, SegmentKernel::pointwise, 65535, 3, 1}}},
        {"1x1 conv on one pixel: one workgroup per output channel",
         plan_with({{7, 1, 1}, {9, 1, 1}}, {conv_step(2, 3, 1, 1, 0, 1)}, 72),
         {{0, SegmentKernel::pointwise_one, 9, 1, 1}}},
        {"1x1 conv with stride 2: the general kernel",
         plan_with({{2, 5, 5}, {2, 3, 3}}, {conv_step(2, 3, 1, 2, 0, 1)}, 6),
         {{0, SegmentKernel::conv, 1, 1, 2}}},
        {"1x1 conv with padding: the general kernel",
         plan_with({{2, 5, 5}, {2, 7, 7}}, {conv_step(2, 3, 1, 1, 1, 1)}, 6),
         {{0, SegmentKernel::conv, 1, 1, 2}}},
        {"1x1 conv in two groups: the general kernel",
         plan_with({{2, 5, 5}, {2, 5, 5}}, {conv_step(2, 3, 1, 1, 0, 2)}, 4),
         {{0, SegmentKernel::conv, 1, 1, 2}}},
        {"concat: one copy per input",
         plan_with({{1, 2, 5}, {1, 2, 3}, {2, 2, 4}}, {ConcatStep{4, {2, 3}}}),
         {{0, SegmentKernel::unary, 1, 1, 1}, {1, SegmentKernel::unary, 1, 1, 1}}},
    };
    for (const DispatchCase& row : cases) {
        SCOPED_TRACE(row.name);
        auto lowered = lower_segment_plan(row.plan);
        ASSERT_TRUE(lowered) << lowered.error().message;
        EXPECT_EQ(lowered->dispatches, row.want);
        // The six picture steps and the mask step follow the network's.
        EXPECT_EQ(lowered->steps.size(), row.want.size() + 7);
        EXPECT_EQ(lowered->take_box_step, row.want.size());
        EXPECT_EQ(lowered->give_step, row.want.size() + 6);
    }
}

TEST(SegmentLowering, RecordsPlaceEveryValueAndReadTheRightParts) {
    // Values: picture 48 floats at 0, mask 16 at 48, then 10, 6 and 16 floats, and a gate.
    SegmentPlan plan = plan_with({{1, 2, 5}, {1, 2, 3}, {1, 4, 4}, {1, 1, 1}, {1, 4, 4}},
                                 {ConcatStep{4, {2, 3}}, MulStep{4, 5, 6}});
    plan.values[4] = {1, 4, 4};
    plan.values[2] = {1, 2, 5};
    plan.values[3] = {1, 2, 3};
    auto lowered = lower_segment_plan(plan);
    ASSERT_TRUE(lowered) << lowered.error().message;
    EXPECT_EQ(lowered->offsets, (std::vector<uint32_t>{0, 48, 64, 74, 80, 96, 97}));
    EXPECT_EQ(lowered->value_floats, 113u);
    const auto& s = lowered->steps;
    EXPECT_EQ(s[0].in0, 64u);
    EXPECT_EQ(s[0].out, 80u);
    EXPECT_EQ(s[0].len, 10u);
    EXPECT_EQ(s[1].in0, 74u);
    EXPECT_EQ(s[1].out, 90u);
    EXPECT_EQ(s[1].len, 6u);
    // The gate holds one value for the output's whole 4 x 4 plane.
    EXPECT_EQ(s[2].in1, 96u);
    EXPECT_EQ(s[2].bplane, 16u);
    EXPECT_EQ(s[2].act, 0u);
    // Each alpha kind has its own picture step, over the whole picture and over the region; the
    // mask step reads the person channel and the input picture.
    for (uint32_t region = 0; region < 2; ++region) {
        for (uint32_t a = 0; a < 3; ++a) {
            const SegmentKernelStep& take = s[lowered->take_box_step + 3 * region + a];
            EXPECT_EQ(take.act, a);
            EXPECT_EQ(take.groups, region);
            EXPECT_EQ(take.out, 0u);
            EXPECT_EQ(take.oh, 4u);
            EXPECT_EQ(take.ow, 4u);
        }
    }
    EXPECT_EQ(s[lowered->give_step].in0, 48u);
    EXPECT_EQ(s[lowered->give_step].in1, 0u);
    EXPECT_EQ(lowered->width, 4u);

    SegmentPlan two = plan_with({}, {});
    two.values[1] = {2, 4, 4};
    two.two_class = true;
    auto lowered_two = lower_segment_plan(two);
    ASSERT_TRUE(lowered_two) << lowered_two.error().message;
    EXPECT_EQ(lowered_two->steps[lowered_two->give_step].in0, 48u + 16u);
}

TEST(SegmentLowering, AStepThatWouldReachOutsideItsValuesIsRefused) {
    struct Row {
        std::string name;
        SegmentPlan plan;
        std::string error;
    };
    ConvStep late_bias = conv_step(2, 3, 3, 1, 1, 1);
    late_bias.b_offset = 18;
    const std::vector<Row> rows = {
        {"weights past the end",
         plan_with({{2, 4, 4}, {1, 4, 4}}, {conv_step(2, 3, 3, 1, 1, 1)}, 17),
         "the segmentation network's step 1 reads weights past the network's end"},
        {"a bias past the end", plan_with({{2, 4, 4}, {1, 4, 4}}, {late_bias}, 18),
         "the segmentation network's step 1 reads weights past the network's end"},
        {"a kernel past the side cap",
         plan_with({{1, 4, 4}, {1, 4, 4}}, {conv_step(2, 3, 129, 1, 64, 1)}, 129 * 129 + 1),
         "the segmentation network's step 1 has a 129 x 129 kernel, stride 1 x 1 and padding 64, "
         "64"},
        {"groups that do not divide the channels",
         plan_with({{3, 4, 4}, {2, 4, 4}}, {conv_step(2, 3, 1, 1, 0, 2)}, 100),
         "the segmentation network's step 1 splits Shape { c: 3, h: 4, w: 4 } into 2 groups"},
        {"too many channels", plan_with({{5000, 1, 1}, {5000, 1, 1}}, {SoftmaxStep{2, 3}}),
         "the segmentation network's step 1 has 5000 channels (1 to 4096 run)"},
        {"a value the network lacks", plan_with({}, {UnaryStep{Act::none, 0, 9}}),
         "the segmentation network's step 1 names value 9, which the network lacks"},
        {"a unary step between sizes", plan_with({{1, 2, 2}}, {UnaryStep{Act::none, 0, 2}}),
         "the segmentation network's step 1 joins Shape { c: 3, h: 4, w: 4 } and Shape { c: 1, "
         "h: 2, w: 2 }"},
        {"a concat that leaves part of its output unwritten",
         plan_with({{1, 2, 2}, {2, 2, 2}}, {ConcatStep{3, {2}}}),
         "the segmentation network's step 1 joins less than Shape { c: 2, h: 2, w: 2 } holds"},
        {"an average window past the input",
         plan_with({{1, 4, 4}, {1, 2, 2}}, {AvgPoolStep{2, 3, 3, 3, 2, 2}}),
         "the segmentation network's step 1 averages 3 x 3 windows of Shape { c: 1, h: 4, w: 4 } "
         "into Shape { c: 1, h: 2, w: 2 }"},
        {"more workgroups than a dispatch holds",
         plan_with({{1, 1, 8 * 65536}, {1, 1, 8 * 65536}}, {conv_step(2, 3, 3, 1, 1, 1)}, 10),
         "the segmentation network's step 1 needs more workgroups than a dispatch holds"},
        {"a convolution over its own input",
         plan_with({{2, 4, 4}}, {conv_step(2, 2, 3, 1, 1, 1)}, 100),
         "the segmentation network's step 1 writes over its own input"},
        {"values past 2^32 floats", plan_with({{65536, 256, 256}}, {}),
         "the segmentation network's values pass 2^32 floats"},
        {"a picture without three channels",
         [] {
             SegmentPlan p = plan_with({}, {});
             p.values[0] = {4, 4, 4};
             return p;
         }(),
         "the segmentation network turns Shape { c: 4, h: 4, w: 4 } into Shape { c: 1, h: 4, w: 4 "
         "}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto lowered = lower_segment_plan(row.plan);
        ASSERT_FALSE(lowered);
        EXPECT_EQ(lowered.error().message, row.error);
    }
}

}  // namespace
}  // namespace tandra::render
