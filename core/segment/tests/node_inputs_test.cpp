// The values each kind of plan step reads: listed in reading order, repeats kept, the written
// value and the step's parameters never among them, the step unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "segment/node_inputs.h"

namespace tandra::segmentation {
namespace {

TEST(NodeInputs, EachStepListsWhatItReads) {
    struct Case {
        const char* what;
        SegmentStep step;
        std::vector<uint64_t> inputs;
    };
    const Case cases[] = {
        {"conv", ConvStep{Act::relu, 3, 4, 100, 200, 3, 3, 1, 1, 1, 1, 1}, {3}},
        {"transposed conv", ConvT2Step{Act::none, 5, 6, 7, 8}, {5}},
        {"activation", UnaryStep{Act::sigmoid, 9, 10}, {9}},
        {"global average", PoolStep{11, 12}, {11}},
        {"mul", MulStep{1, 2, 3}, {1, 2}},
        {"mul of one value twice", MulStep{7, 7, 8}, {7, 7}},
        {"add", AddStep{4, 5, 6}, {4, 5}},
        {"add of one value twice", AddStep{2, 2, 3}, {2, 2}},
        {"resize", ResizeStep{13, 14}, {13}},
        {"average pool", AvgPoolStep{15, 16, 2, 2, 2, 2}, {15}},
        {"concat", ConcatStep{20, {3, 1, 2}}, {3, 1, 2}},
        {"concat naming one value twice", ConcatStep{9, {4, 4, 1}}, {4, 4, 1}},
        {"concat of nothing", ConcatStep{9, {}}, {}},
        {"affine", AffineStep{2.5f, -1.0f, 17, 18}, {17}},
        {"softmax", SoftmaxStep{19, 20}, {19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SegmentStep before = c.step;
        const std::vector<uint64_t> inputs = list_node_inputs(c.step);
        EXPECT_EQ(inputs, c.inputs);
        EXPECT_EQ(inputs.capacity(), inputs.size());
        EXPECT_EQ(c.step, before);
    }
}

}  // namespace
}  // namespace tandra::segmentation
