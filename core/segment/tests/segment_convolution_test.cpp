#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model_records.h"
#include "segment/segment_plan.h"

namespace tandra::segmentation {
namespace {

using namespace records;

// The picture "x" of `rows` x `columns`, "n" the same seen channels-last, and the weights the
// cases name.
OnnxModel convolution_model(OnnxNode conv, int64_t rows = 8, int64_t columns = 8) {
    OnnxModel model = picture_model(
        {1, 3, rows, columns},
        {node("Transpose", {"x"}, {"n"}, {{"perm", ints({0, 2, 3, 1})}}), std::move(conv)});
    model.weights["w"] = floats({2, 3, 3, 3});
    model.weights["b"] = floats({2}, {0.5f, -0.5f});
    model.weights["b3"] = floats({3}, {1, 2, 3});
    model.weights["w1"] = floats({4, 3, 1, 1});
    model.weights["w9"] = floats({1, 3, 9, 9});
    model.weights["w_3d"] = floats({2, 3, 9});
    model.weights["w_84"] = floats({8, 4, 3, 3});
    model.weights["w_grouped"] = floats({6, 1, 3, 3});
    model.weights["w_empty"] = floats({0, 3, 3, 3});
    model.weights["w_ints"] = {std::vector<int64_t>(54, 1), {2, 3, 3, 3}};
    model.weights["wt"] = floats({3, 2, 2, 2});
    model.weights["wt_4"] = floats({4, 2, 2, 2});
    model.weights["wt_3x3"] = floats({3, 2, 3, 3});
    return model;
}

Result<SegmentPlan> build_ending(OnnxNode conv, int64_t channels, int64_t rows = 8,
                                 int64_t columns = 8) {
    return build_segment_plan(
        ending_in(convolution_model(std::move(conv), rows, columns), "y", channels, rows, columns));
}

TEST(SegmentConvolution, PaddingStridesAndGroupsAreFixedInTheStep) {
    struct Case {
        const char* what;
        OnnxNode conv;
        int64_t rows, columns;
        ConvStep step;  // input 0, output 1, weights at 0
        Shape out;
    };
    const auto conv = [](Attrs attrs, std::string weight = "w") {
        return node("Conv", {"x", weight, "b"}, {"y"}, std::move(attrs));
    };
    const std::vector<Case> cases = {
        {"no padding", conv({}), 8, 8, {Act::none, 0, 1, 0, 54, 3, 3, 1, 1, 0, 0, 1}, {2, 6, 6}},
        {"explicit pads, only top and left kept",
         conv({{"pads", ints({1, 2, 3, 0})}}),
         8,
         8,
         {Act::none, 0, 1, 0, 54, 3, 3, 1, 1, 1, 2, 1},
         {2, 10, 8}},
        {"empty pads",
         conv({{"pads", ints({})}}),
         8,
         8,
         {Act::none, 0, 1, 0, 54, 3, 3, 1, 1, 0, 0, 1},
         {2, 6, 6}},
        {"VALID",
         conv({{"auto_pad", text("VALID")}, {"pads", ints({5, 5, 5, 5})}}),
         8,
         8,
         {Act::none, 0, 1, 0, 54, 3, 3, 1, 1, 0, 0, 1},
         {2, 6, 6}},
        {"SAME_UPPER, stride 2, 255 rows and 256 columns",
         conv({{"auto_pad", text("SAME_UPPER")}, {"strides", ints({2, 2})}}),
         255,
         256,
         {Act::none, 0, 1, 0, 54, 3, 3, 2, 2, 1, 0, 1},
         {2, 128, 128}},
        {"SAME_LOWER puts the odd row first",
         conv({{"auto_pad", text("SAME_LOWER")}, {"strides", ints({2, 2})}}),
         255,
         256,
         {Act::none, 0, 1, 0, 54, 3, 3, 2, 2, 1, 1, 1},
         {2, 128, 128}},
        {"SAME_UPPER, stride 1",
         conv({{"auto_pad", text("SAME_UPPER")}}),
         8,
         8,
         {Act::none, 0, 1, 0, 54, 3, 3, 1, 1, 1, 1, 1},
         {2, 8, 8}},
        {"strides 2 by 3",
         conv({{"strides", ints({2, 3})}}),
         8,
         8,
         {Act::none, 0, 1, 0, 54, 3, 3, 2, 3, 0, 0, 1},
         {2, 3, 2}},
        {"three groups (a depthwise convolution)",
         node("Conv", {"x", "w_grouped"}, {"y"}, {{"group", int64_t{3}}}),
         8,
         8,
         {Act::none, 0, 1, 0, 54, 3, 3, 1, 1, 0, 0, 3},
         {6, 6, 6}},
        {"a group count below 2 is one group",
         node("Conv", {"x", "w1"}, {"y"}, {{"group", int64_t{0}}}),
         8,
         8,
         {Act::none, 0, 1, 0, 12, 1, 1, 1, 1, 0, 0, 1},
         {4, 8, 8}},
        {"dilations of 1",
         conv({{"dilations", ints({1, 1})}}),
         8,
         8,
         {Act::none, 0, 1, 0, 54, 3, 3, 1, 1, 0, 0, 1},
         {2, 6, 6}},
    };
    for (const Case& c : cases) {
        const Result<SegmentPlan> plan =
            build_ending(c.conv, static_cast<int64_t>(c.out.c), c.rows, c.columns);
        ASSERT_TRUE(plan) << c.what << ": " << plan.error().message;
        EXPECT_EQ(plan->steps.at(0), SegmentStep(c.step)) << c.what;
        EXPECT_EQ(plan->values.at(1), c.out) << c.what;
    }
}

TEST(SegmentConvolution, WeightsThenBiasAreAppendedAndAMissingBiasIsZeros) {
    const std::vector<float> kernel = std::get<std::vector<float>>(floats({2, 3, 3, 3}).data);
    struct Case {
        OnnxNode conv;
        std::vector<float> bias;
    };
    const std::vector<Case> cases = {
        {node("Conv", {"x", "w", "b"}, {"y"}), {0.5f, -0.5f}},
        {node("Conv", {"x", "w", ""}, {"y"}), {0, 0}},
        {node("Conv", {"x", "w"}, {"y"}), {0, 0}},
    };
    for (const Case& c : cases) {
        const Result<SegmentPlan> plan = build_ending(c.conv, 2);
        ASSERT_TRUE(plan) << plan.error().message;
        std::vector<float> expected = kernel;
        expected.insert(expected.end(), c.bias.begin(), c.bias.end());
        EXPECT_EQ(std::vector<float>(plan->weights.begin(), plan->weights.begin() + 56), expected)
            << c.conv.inputs.size() << " inputs";
    }
}

TEST(SegmentConvolution, ATransposedConvolutionDoublesRowsAndColumns) {
    const auto up = [](std::vector<std::string> inputs, Attrs attrs) {
        return node("ConvTranspose", std::move(inputs), {"y"}, std::move(attrs));
    };
    const Attrs stride2 = {{"strides", ints({2, 2})}};
    OnnxModel model = convolution_model(up({"x", "wt", ""}, stride2));
    model = ending_in(model, "y", 2, 16, 16);
    // The mask is the picture's size only when the ending resizes to 8 x 8.
    model.weights["end_size"] = integers({1, 2, 8, 8});
    const Result<SegmentPlan> plan = build_segment_plan(model);
    ASSERT_TRUE(plan) << plan.error().message;
    EXPECT_EQ(plan->steps.at(0), SegmentStep(ConvT2Step{Act::none, 0, 1, 0, 24}));
    EXPECT_EQ(plan->values.at(1), (Shape{2, 16, 16}));
    EXPECT_EQ(std::vector<float>(plan->weights.begin() + 24, plan->weights.begin() + 26),
              (std::vector<float>{0, 0}));

    const std::string only_plain =
        "only stride-2, unpadded, ungrouped transposed convolutions are read";
    struct Case {
        OnnxNode node;
        std::string message;
    };
    const std::vector<Case> cases = {
        {up({"x", "wt", "b"}, {{"strides", ints({2, 2})},
                               {"group", int64_t{1}},
                               {"pads", ints({0, 0, 0, 0})},
                               {"output_padding", ints({1, 1})}}),
         "(built)"},
        {up({"n", "wt"}, stride2), "a transposed convolution reads a value in NHWC order"},
        {up({"x", "none"}, stride2), "a transposed convolution has no weights"},
        {up({"x", "wt_3x3"}, stride2), "only 2×2 transposed convolutions are read"},
        {up({"x", "w"}, stride2), "only 2×2 transposed convolutions are read"},
        {up({"x", "wt"}, {}), only_plain},
        {up({"x", "wt"}, {{"strides", ints({1, 1})}}), only_plain},
        {up({"x", "wt"}, {{"strides", ints({2, 2})}, {"group", int64_t{3}}}), only_plain},
        {up({"x", "wt_4"}, stride2), only_plain},
        {up({"x", "wt"}, {{"strides", ints({2, 2})}, {"pads", ints({0, 1, 0, 1})}}), only_plain},
        {up({"x", "wt", "b3"}, stride2),
         "a transposed convolution's bias doesn't hold one value per output channel"},
        {up({"x", "wt", "missing"}, stride2),
         "the model's weights \"missing\" are missing or not numbers"},
    };
    for (const Case& c : cases) {
        OnnxModel m = ending_in(convolution_model(c.node), "y", 2, 8, 8);
        EXPECT_EQ(build_error(m), c.message) << c.node.inputs[1];
    }
}

TEST(SegmentConvolution, AConvolutionItCannotRunIsRefusedWithItsReason) {
    const auto conv = [](std::vector<std::string> inputs, Attrs attrs = {}) {
        return node("Conv", std::move(inputs), {"y"}, std::move(attrs));
    };
    const std::string strides = "a convolution's strides aren't two steps of 1 or more";
    const std::string pads = "a convolution's pads aren't four sizes of 0 or more";
    struct Case {
        OnnxNode node;
        std::string message;
    };
    const std::vector<Case> cases = {
        {conv({"n", "w"}), "a convolution reads a value in NHWC order"},
        {conv({"x", "none"}), "a convolution has no weights"},
        {conv({"x"}), "a convolution has no weights"},
        {conv({"x", "w_3d"}), "a convolution's weights aren't 4D"},
        {conv({"x", "w_84"}), "a convolution's weights (8×4, 1 groups) don't fit its 3 channels"},
        {conv({"x", "w_grouped"}, {{"group", int64_t{2}}}),
         "a convolution's weights (6×1, 2 groups) don't fit its 3 channels"},
        {conv({"x", "w"}, {{"dilations", ints({2, 2})}}),
         "a convolution is dilated, which this reader can't"},
        {conv({"x", "w"}, {{"auto_pad", text("SAME_MIDDLE")}}),
         "a convolution pads as SAME_MIDDLE, which this reader can't"},
        {conv({"x", "w9"}), "a convolution is bigger than its picture"},
        {conv({"x", "w9"}, {{"pads", ints({1, 0, 0, 0})}}),
         "a convolution is bigger than its picture"},
        {conv({"x", "w_ints"}), "the model's weights \"w_ints\" are missing or not numbers"},
        {conv({"x", "w", "gone"}), "the model's weights \"gone\" are missing or not numbers"},
        {conv({"x", "w", "b3"}), "a convolution's bias doesn't hold one value per output channel"},
        {conv({"x", "w"}, {{"strides", ints({2})}}), strides},
        {conv({"x", "w"}, {{"strides", ints({0, 1})}}), strides},
        {conv({"x", "w"}, {{"strides", ints({2, 2, 2})}}), strides},
        {conv({"x", "w"}, {{"pads", ints({1, 1})}}), pads},
        {conv({"x", "w"}, {{"pads", ints({-1, 0, 0, 0})}}), pads},
        {conv({"x", "w"}, {{"pads", ints({INT64_MAX, 0, INT64_MAX, 0})}}), pads},
        {conv({"x", "w_empty"}), "a convolution's weights are empty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(build_error(ending_in(convolution_model(c.node), "y", 2, 8, 8)), c.message)
            << c.node.inputs.size() << " inputs, " << c.node.attrs.size() << " attributes";
    }
}

}  // namespace
}  // namespace tandra::segmentation
