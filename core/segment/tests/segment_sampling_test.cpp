#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model_records.h"
#include "segment/segment_plan.h"

namespace tandra::segmentation {
namespace {

using namespace records;

// The picture "x" (3, 8, 8) as value 0 and "n", the same seen channels-last, then `step`; the
// plan ends in a mask resized from the step's result.
OnnxModel sampling_model(OnnxNode step) {
    OnnxModel model = picture_model(
        {1, 3, 8, 8},
        {node("Transpose", {"x"}, {"n"}, {{"perm", ints({0, 2, 3, 1})}}), std::move(step)});
    model.weights["double"] = floats({4}, {1, 1, 2, 2});
    model.weights["tiny"] = floats({4}, {1, 1, 0.1f, 0.1f});
    model.weights["no_scales"] = floats({0});
    model.weights["int_scales"] = integers({1, 1, 2, 2});
    model.weights["to_16x12"] = integers({1, 3, 16, 12});
    model.weights["to_4_channels"] = integers({1, 4, 16, 16});
    model.weights["to_no_rows"] = integers({1, 3, 0, 16});
    model.weights["three_sizes"] = integers({3, 16, 16});
    return model;
}

std::string result_of(const OnnxModel& model) {
    const Result<SegmentPlan> plan = build_segment_plan(ending_in(model, "y", 3, 8, 8));
    if (!plan) {
        return plan.error().message;
    }
    const Shape& s = plan->values.at(1);
    return fmt::format("{}x{}x{}", s.c, s.h, s.w);
}

TEST(SegmentSampling, ResizeIsBilinearHalfPixelToAFixedSize) {
    const Attrs bilinear = {{"mode", text("linear")},
                            {"coordinate_transformation_mode", text("half_pixel")}};
    const auto with = [&](Attrs more) {
        Attrs attrs = bilinear;
        for (auto& [name, value] : more) {
            attrs.insert_or_assign(name, value);
        }
        return attrs;
    };
    const auto resize = [](std::vector<std::string> inputs, Attrs attrs) {
        return node("Resize", std::move(inputs), {"y"}, std::move(attrs));
    };
    const std::string unreadable = "the model resizes by a scale or size this reader can't";
    const std::string other = "the model resizes in a way other than bilinear, half-pixel";
    struct Case {
        const char* what;
        OnnxNode node;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"scales", resize({"x", "", "double"}, bilinear), "3x16x16"},
        {"sizes", resize({"x", "", "", "to_16x12"}, bilinear), "3x16x12"},
        {"sizes beside an empty scale list", resize({"x", "", "no_scales", "to_16x12"}, bilinear),
         "3x16x12"},
        {"the neutral settings",
         resize({"x", "", "double"}, with({{"antialias", int64_t{0}},
                                           {"exclude_outside", int64_t{0}},
                                           {"keep_aspect_ratio_policy", text("stretch")},
                                           {"nearest_mode", text("floor")}})),
         "3x16x16"},
        {"two inputs", resize({"x", ""}, bilinear), unreadable},
        {"no scales and no sizes", resize({"x", "", ""}, bilinear), unreadable},
        {"scales and sizes", resize({"x", "", "double", "to_16x12"}, bilinear), unreadable},
        {"a scale of the channels", resize({"x", "", "to_4_channels"}, bilinear),
         "the model's weights \"to_4_channels\" are missing or not numbers"},
        {"integer scales", resize({"x", "", "int_scales"}, bilinear),
         "the model's weights \"int_scales\" are missing or not numbers"},
        {"float sizes", resize({"x", "", "", "double"}, bilinear),
         "the model's shape \"double\" is missing"},
        {"sizes of other channels", resize({"x", "", "", "to_4_channels"}, bilinear),
         "the model resizes to [1, 4, 16, 16], which this reader can't"},
        {"sizes of no rows", resize({"x", "", "", "to_no_rows"}, bilinear),
         "the model resizes to [1, 3, 0, 16], which this reader can't"},
        {"three sizes", resize({"x", "", "", "three_sizes"}, bilinear),
         "the model resizes to [3, 16, 16], which this reader can't"},
        {"a size that rounds to nothing", resize({"x", "", "tiny"}, bilinear), other},
        {"no mode",
         resize({"x", "", "double"}, {{"coordinate_transformation_mode", text("half_pixel")}}),
         other},
        {"nearest", resize({"x", "", "double"}, with({{"mode", text("nearest")}})), other},
        {"align corners",
         resize({"x", "", "double"},
                with({{"coordinate_transformation_mode", text("align_corners")}})),
         other},
        {"antialiased", resize({"x", "", "double"}, with({{"antialias", int64_t{1}}})), other},
        {"outside excluded", resize({"x", "", "double"}, with({{"exclude_outside", int64_t{1}}})),
         other},
        {"axes", resize({"x", "", "double"}, with({{"axes", ints({2, 3})}})), other},
        {"aspect kept",
         resize({"x", "", "double"}, with({{"keep_aspect_ratio_policy", text("not_larger")}})),
         other},
        {"a channels-last value", resize({"n", "", "double"}, bilinear), other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(result_of(sampling_model(c.node)), c.result) << c.what;
    }

    OnnxModel model = sampling_model(resize({"x", "", "double"}, bilinear));
    for (const std::vector<float>& scales :
         {std::vector<float>{1, 2, 2, 2}, std::vector<float>{1, 1, 2},
          std::vector<float>{1, 1, -1, 2}, std::vector<float>{1, 1, NAN, 2}}) {
        model.weights["double"] = floats({static_cast<int64_t>(scales.size())}, scales);
        EXPECT_EQ(result_of(model), unreadable) << testing::PrintToString(scales);
    }
}

TEST(SegmentSampling, AveragesAreWholeChannelMeansOrPlainWindows) {
    const auto pool = [](const char* op, const char* input, Attrs attrs = {}) {
        return node(op, {input}, {"y"}, std::move(attrs));
    };
    const auto other = [](const char* op) {
        return fmt::format(
            "the model averages something other than whole channels or plain windows ({})", op);
    };
    const std::string bigger = "the model averages windows bigger than its picture";
    const Attrs window4 = {{"kernel_shape", ints({4, 4})}, {"strides", ints({4, 4})}};
    const auto window = [&](Attrs more) {
        Attrs attrs = window4;
        for (auto& [name, value] : more) {
            attrs.insert_or_assign(name, value);
        }
        return attrs;
    };
    struct Case {
        OnnxNode node;
        std::string result;
    };
    const std::vector<Case> cases = {
        {pool("GlobalAveragePool", "x"), "3x1x1"},
        {pool("GlobalAveragePool", "n"), other("GlobalAveragePool")},
        {pool("ReduceMean", "x", {{"axes", ints({2, 3})}}), "3x1x1"},
        {pool("ReduceMean", "x", {{"axes", ints({2, 3})}, {"keepdims", int64_t{1}}}), "3x1x1"},
        {pool("ReduceMean", "x", {{"axes", ints({3, 2})}}), other("ReduceMean")},
        {pool("ReduceMean", "x", {{"axes", ints({-2, -1})}}), other("ReduceMean")},
        {pool("ReduceMean", "n", {{"axes", ints({2, 3})}}), other("ReduceMean")},
        {pool("ReduceMean", "x", {{"axes", ints({2, 3})}, {"keepdims", int64_t{0}}}),
         other("ReduceMean")},
        {pool("ReduceMean", "x"), other("ReduceMean")},
        // A kernel the size of the plane is a whole-plane mean whatever its strides.
        {pool("AveragePool", "x", {{"kernel_shape", ints({8, 8})}, {"strides", ints({5, 0})}}),
         "3x1x1"},
        {pool("AveragePool", "x", window4), "3x2x2"},
        {pool("AveragePool", "x", {{"kernel_shape", ints({2, 3})}}), "3x7x6"},
        {pool("AveragePool", "x",
              window({{"pads", ints({0, 0, 0, 0})},
                      {"auto_pad", text("VALID")},
                      {"ceil_mode", int64_t{0}},
                      {"dilations", ints({1, 1})},
                      {"count_include_pad", int64_t{1}}})),
         "3x2x2"},
        {pool("AveragePool", "x", window({{"ceil_mode", int64_t{1}}})), other("AveragePool")},
        {pool("AveragePool", "x", window({{"pads", ints({1, 1, 1, 1})}})), other("AveragePool")},
        {pool("AveragePool", "x", window({{"auto_pad", text("SAME_UPPER")}})),
         other("AveragePool")},
        {pool("AveragePool", "x", window({{"dilations", ints({2, 2})}})), other("AveragePool")},
        {pool("AveragePool", "x", window({{"strides", ints({4})}})), other("AveragePool")},
        {pool("AveragePool", "x", {{"kernel_shape", ints({4})}}), other("AveragePool")},
        {pool("AveragePool", "x"), other("AveragePool")},
        {pool("AveragePool", "n", window4), other("AveragePool")},
        {pool("AveragePool", "x", {{"kernel_shape", ints({0, 0})}}), other("AveragePool")},
        {pool("AveragePool", "x", window({{"strides", ints({-1, 1})}})), other("AveragePool")},
        {pool("AveragePool", "x", {{"kernel_shape", ints({9, 2})}}), bigger},
        {pool("AveragePool", "x", window({{"strides", ints({0, 4})}})), bigger},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(result_of(sampling_model(c.node)), c.result)
            << c.node.op << " " << c.node.inputs[0] << " " << c.node.attrs.size();
    }

    // A mean over a channels-last value's rows and columns keeps its view.
    EXPECT_EQ(layout_of(sampling_model(pool("ReduceMean", "n", {{"axes", ints({1, 2})}})), "y"),
              "Nhwc");
    const Result<SegmentPlan> windowed = build_segment_plan(
        ending_in(sampling_model(pool("AveragePool", "x", window4)), "y", 3, 8, 8));
    ASSERT_TRUE(windowed) << windowed.error().message;
    EXPECT_EQ(windowed->steps.at(0), SegmentStep(AvgPoolStep{0, 1, 4, 4, 4, 4}));
}

}  // namespace
}  // namespace tandra::segmentation
