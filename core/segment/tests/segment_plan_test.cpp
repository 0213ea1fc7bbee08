#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model_records.h"
#include "onnx_bytes.h"
#include "segment/onnx_model.h"
#include "segment/segment_plan.h"

namespace tandra::segmentation {
namespace {

using namespace records;

std::vector<float> counting(size_t count) {
    std::vector<float> values;
    for (size_t i = 0; i < count; ++i) {
        values.push_back(static_cast<float>(i) * 0.125f);
    }
    return values;
}

TEST(SegmentPlan, AChannelsLastNetworkFromItsFileBecomesFixedStepsWithActivationsMerged) {
    // A small network of the small kind, written byte by byte: a channels-last 8 x 8 picture, a
    // strided convolution with HardSwish, a squeeze-and-excite gate, a scale, a transposed
    // convolution back to full size and a sigmoid mask.
    using namespace onnx_bytes;
    const std::vector<float> w1 = counting(4 * 3 * 3 * 3);
    const std::vector<float> w2 = counting(4 * 4);
    const std::vector<float> wt = counting(4 * 2 * 2 * 2);
    const std::string graph =
        graph_node(
            onnx_bytes::node("Transpose", {"input_1"}, {"t"}, {attr_ints("perm", {0, 3, 1, 2})})) +
        graph_node(onnx_bytes::node("Conv", {"t", "w1", "b1"}, {"c1"},
                                    {attr_ints("pads", {1, 1, 1, 1}), attr_ints("strides", {2, 2}),
                                     attr_ints("kernel_shape", {3, 3})})) +
        graph_node(onnx_bytes::node("HardSwish", {"c1"}, {"h1"})) +
        graph_node(onnx_bytes::node("GlobalAveragePool", {"h1"}, {"g"})) +
        graph_node(onnx_bytes::node("Conv", {"g", "w2", "b2"}, {"c2"})) +
        graph_node(onnx_bytes::node("Sigmoid", {"c2"}, {"s"})) +
        graph_node(onnx_bytes::node("Mul", {"h1", "s"}, {"m"})) +
        graph_node(onnx_bytes::node("Mul", {"m", "half"}, {"a"})) +
        graph_node(onnx_bytes::node("ConvTranspose", {"a", "wt", ""}, {"u"},
                                    {attr_ints("strides", {2, 2})})) +
        graph_node(onnx_bytes::node("Relu", {"u"}, {"r"})) +
        graph_node(onnx_bytes::node("Conv", {"r", "w3", "b3"}, {"logit"})) +
        graph_node(onnx_bytes::node("Sigmoid", {"logit"}, {"segment_back"})) +
        graph_weight(float_weight("w1", {4, 3, 3, 3}, w1)) +
        graph_weight(float_weight("b1", {4}, {1, 2, 3, 4})) +
        graph_weight(float_weight("w2", {4, 4, 1, 1}, w2)) +
        graph_weight(float_weight("b2", {4}, {5, 6, 7, 8})) +
        graph_weight(float_weight("half", {}, {0.5f})) +
        graph_weight(float_weight("wt", {4, 2, 2, 2}, wt)) +
        graph_weight(float_weight("w3", {1, 2, 1, 1}, {-1, 1})) +
        graph_weight(float_weight("b3", {1}, {0.25f})) + graph_input("input_1", {1, 8, 8, 3}) +
        graph_output("segment_back", {1, 8, 8, 1});
    const std::string file = model(graph);
    const Result<OnnxModel> read = read_onnx_model(as_bytes(file));
    ASSERT_TRUE(read) << read.error().message;
    const Result<SegmentPlan> plan = build_segment_plan(*read);
    ASSERT_TRUE(plan) << plan.error().message;

    const std::vector<Shape> values = {
        {3, 8, 8},  // 0 the picture, seen channels-last and transposed without a copy
        {4, 4, 4},  // 1 c1
        {4, 4, 4},  // 2 h1, merged into c1
        {4, 1, 1},  // 3 g
        {4, 1, 1},  // 4 c2
        {4, 1, 1},  // 5 s, merged into c2
        {4, 4, 4},  // 6 m
        {4, 4, 4},  // 7 a
        {2, 8, 8},  // 8 u
        {2, 8, 8},  // 9 r, merged into u
        {1, 8, 8},  // 10 logit
        {1, 8, 8},  // 11 the mask, merged into logit
    };
    EXPECT_EQ(plan->values, values);
    const std::vector<SegmentStep> steps = {
        ConvStep{Act::hard_swish, 0, 1, 0, 108, 3, 3, 2, 2, 1, 1, 1},
        PoolStep{1, 3},
        ConvStep{Act::sigmoid, 3, 4, 112, 128, 1, 1, 1, 1, 0, 0, 1},
        MulStep{1, 4, 6},
        AffineStep{0.5f, 0.0f, 6, 7},
        ConvT2Step{Act::relu, 7, 8, 132, 164},
        ConvStep{Act::sigmoid, 8, 10, 166, 168, 1, 1, 1, 1, 0, 0, 1},
    };
    EXPECT_EQ(plan->steps, steps);

    std::vector<float> weights = w1;
    weights.insert(weights.end(), {1, 2, 3, 4});
    weights.insert(weights.end(), w2.begin(), w2.end());
    weights.insert(weights.end(), {5, 6, 7, 8});
    weights.insert(weights.end(), wt.begin(), wt.end());
    weights.insert(weights.end(), {0, 0});  // the transposed convolution has no bias
    weights.insert(weights.end(), {-1, 1, 0.25f});
    EXPECT_EQ(plan->weights, weights);
    EXPECT_EQ(plan->input, 0u);
    EXPECT_EQ(plan->output, 10u);
    EXPECT_FALSE(plan->two_class);
}

TEST(SegmentPlan, ThePictureIsAFixedSizeThreeChannelInputInEitherOrder) {
    struct Case {
        std::vector<int64_t> dims;
        std::string message;  // the build's answer with the picture as its output
        std::string layout;
    };
    const std::string not_a_mask = ", not one channel (or a two-class softmax)";
    const std::vector<Case> cases = {
        {{1, 144, 256, 3},
         "the model's output is Shape { c: 3, h: 144, w: 256 }" + not_a_mask,
         "Nhwc"},
        {{1, 3, 256, 3}, "the model's output is Shape { c: 3, h: 3, w: 256 }" + not_a_mask, "Nhwc"},
        {{1, 3, 144, 256},
         "the model's output is Shape { c: 3, h: 144, w: 256 }" + not_a_mask,
         "Nchw"},
        {{1, 3, -1, -1}, "the model's picture size isn't fixed", ""},
        {{1, -1, 256, 3}, "the model's picture size isn't fixed", ""},
        {{1, 3, 0, 8}, "the model's picture size isn't fixed", ""},
        {{1, 1, 256, 256},
         "the model takes a [1, 1, 256, 256] input, not a 1 × height × width × 3 picture",
         ""},
        {{-1, 3, 8, 8},
         "the model takes a [-1, 3, 8, 8] input, not a 1 × height × width × 3 picture",
         ""},
        {{3, 8, 8}, "the model takes a [3, 8, 8] input, not a 1 × height × width × 3 picture", ""},
    };
    for (const Case& c : cases) {
        OnnxModel model = picture_model(c.dims);
        model.outputs = {"x"};
        EXPECT_EQ(build_error(model), c.message) << testing::PrintToString(c.dims);
        if (!c.layout.empty()) {
            EXPECT_EQ(layout_of(model, "x"), c.layout) << testing::PrintToString(c.dims);
        }
    }

    OnnxModel none = picture_model({1, 3, 8, 8});
    none.inputs.clear();
    EXPECT_EQ(build_error(none), "the model takes no picture");
}

TEST(SegmentPlan, TheOutputIsOneChannelOrATwoClassSoftmaxOfThePicturesSize) {
    const auto with_output = [](std::vector<OnnxNode> nodes, std::vector<std::string> outputs,
                                int opset = 17) {
        OnnxModel model = picture_model({1, 3, 8, 8}, std::move(nodes));
        model.weights["w1"] = floats({1, 3, 1, 1});
        model.weights["w2"] = floats({2, 3, 1, 1});
        model.outputs = std::move(outputs);
        model.opset = opset;
        return model;
    };
    const OnnxNode one = node("Conv", {"x", "w1"}, {"one"});
    const OnnxNode two = node("Conv", {"x", "w2"}, {"two"});
    const OnnxNode softmax = node("Softmax", {"two"}, {"classes"}, {{"axis", int64_t{1}}});
    const OnnxNode strided = node("Conv", {"x", "w1"}, {"small"}, {{"strides", ints({2, 2})}});
    struct Case {
        const char* what;
        OnnxModel model;
        std::string message;
        bool two_class = false;
    };
    const std::vector<Case> cases = {
        {"one channel", with_output({one}, {"one", "ignored"}), "(built)", false},
        {"a two-class softmax", with_output({two, softmax}, {"classes"}), "(built)", true},
        {"two channels without a softmax", with_output({two, softmax}, {"two"}),
         "the model's output is Shape { c: 2, h: 8, w: 8 }, not one channel (or a two-class "
         "softmax)"},
        {"one channel of half the size", with_output({strided}, {"small"}),
         "the model's output is Shape { c: 1, h: 4, w: 4 }, not the picture's size"},
        {"no output", with_output({one}, {}), "the model has no output"},
        {"an output nothing makes", with_output({one}, {"mask"}),
         "the model reads \"mask\" before anything makes it"},
        {"a softmax of an old operator set", with_output({two, softmax}, {"classes"}, 12),
         "the model's softmax isn't across channels"},
    };
    for (const Case& c : cases) {
        const Result<SegmentPlan> plan = build_segment_plan(c.model);
        EXPECT_EQ(plan ? std::string("(built)") : plan.error().message, c.message) << c.what;
        if (plan) {
            EXPECT_EQ(plan->two_class, c.two_class) << c.what;
        }
    }
}

// The picture "x" (3, 8, 8) is value 0; "p" its channel means (3, 1, 1), value 1; "n" the picture
// seen channels-last; "q" four channel means (4, 1, 1), value 2; "k" a one-value weight.
OnnxModel operands(std::vector<OnnxNode> nodes) {
    std::vector<OnnxNode> all = {
        node("GlobalAveragePool", {"x"}, {"p"}),
        node("Transpose", {"x"}, {"n"}, {{"perm", ints({0, 2, 3, 1})}}),
        node("Conv", {"p", "w4"}, {"q"}),
    };
    all.insert(all.end(), nodes.begin(), nodes.end());
    OnnxModel model = picture_model({1, 3, 8, 8}, std::move(all));
    model.weights["w4"] = floats({4, 3, 1, 1});
    model.weights["k"] = floats({1}, {2.5f});
    model.weights["k3"] = floats({3}, {1, 2, 3});
    model.weights["ik"] = integers({2});
    return model;
}

TEST(SegmentPlan, MulAndAddTakeAConstantOrOneValuePerChannelAsThePlanAllows) {
    struct Case {
        OnnxNode node;
        std::string message;
        SegmentStep step = PoolStep{};  // the step made, third in the plan, writing value 3
    };
    const auto mul = [](std::string a, std::string b) { return node("Mul", {a, b}, {"out"}); };
    const auto add = [](std::string a, std::string b) { return node("Add", {a, b}, {"out"}); };
    const std::string picture = "Shape { c: 3, h: 8, w: 8 }";
    const std::vector<Case> cases = {
        {mul("x", "k"), "(built)", AffineStep{2.5f, 0.0f, 0, 3}},
        {add("x", "k"), "(built)", AffineStep{1.0f, 2.5f, 0, 3}},
        {mul("x", "p"), "(built)", MulStep{0, 1, 3}},
        {mul("p", "x"), "(built)", MulStep{0, 1, 3}},  // the picture goes first
        {add("x", "x"), "(built)", AddStep{0, 0, 3}},
        {mul("k", "x"), "the model reads \"k\" before anything makes it"},
        {mul("x", "k3"), "the model reads \"k3\" before anything makes it"},
        {mul("x", "ik"), "the model reads \"ik\" before anything makes it"},
        {add("x", "p"), "the model adds one value per channel, which this reader can't"},
        {add("x", "n"),
         "the model combines " + picture + " with " + picture + ", which this reader can't"},
        {mul("x", "q"), "the model combines " + picture +
                            " with Shape { c: 4, h: 1, w: 1 }, which this reader can't"},
        {mul("x", "x_missing"), "the model reads \"x_missing\" before anything makes it"},
    };
    for (const Case& c : cases) {
        const OnnxModel model = ending_in(operands({c.node}), "out", 3, 8, 8);
        const Result<SegmentPlan> plan = build_segment_plan(model);
        EXPECT_EQ(plan ? std::string("(built)") : plan.error().message, c.message)
            << c.node.op << " " << c.node.inputs[0] << " " << c.node.inputs[1];
        if (plan) {
            EXPECT_EQ(plan->steps.at(2), c.step) << c.node.op << " " << c.node.inputs[0];
            EXPECT_EQ(plan->values.at(3), (Shape{3, 8, 8}));
        }
    }

    // A one-value weight whose name a node has made is read as that value.
    OnnxModel made = operands({node("Relu", {"x"}, {"k"}), node("Mul", {"x", "k"}, {"out"})});
    const Result<SegmentPlan> plan = build_segment_plan(ending_in(made, "out", 3, 8, 8));
    ASSERT_TRUE(plan) << plan.error().message;
    EXPECT_EQ(plan->steps.at(3), SegmentStep(MulStep{0, 3, 4}));

    // A sum of two 1 x 1 values seen in different orders is allowed, and keeps the first's view.
    const OnnxModel views =
        operands({node("Reshape", {"p", "nhwc"}, {"pn"}), node("Add", {"pn", "p"}, {"sum"})});
    OnnxModel with_shape = views;
    with_shape.weights["nhwc"] = integers({1, 1, 1, 3});
    EXPECT_EQ(layout_of(with_shape, "sum"), "Nhwc");
}

TEST(SegmentPlan, TransposesAndReshapesOnlyChangeHowAValueIsSeen) {
    struct Case {
        std::vector<OnnxNode> nodes;
        std::string name;
        std::string layout_or_message;
    };
    const auto reshape = [](std::string in, std::string target, std::string out) {
        return node("Reshape", {in, target}, {out});
    };
    const std::vector<Case> cases = {
        {{reshape("p", "to_nhwc", "r1")}, "r1", "Nhwc"},
        {{reshape("p", "to_nhwc", "r1"), reshape("r1", "to_nchw", "r2")}, "r2", "Nchw"},
        {{reshape("one", "ones", "r1")}, "r1", "Nchw"},  // one channel: the first form wins
        {{reshape("p", "to_column", "r1")}, "r1", "the model reshapes 3 values to [1, 1, 3, 1]"},
        {{reshape("x", "to_nchw", "r1")},
         "r1",
         "the model reshapes a whole picture, which this reader can't"},
        {{reshape("p", "gone", "r1")}, "r1", "the model's shape \"gone\" is missing"},
        {{reshape("p", "w1", "r1")}, "r1", "the model's shape \"w1\" is missing"},
        {{node("Transpose", {"n"}, {"t"}, {{"perm", ints({0, 3, 1, 2})}})}, "t", "Nchw"},
        {{node("Transpose", {"n"}, {"t"}, {{"perm", ints({0, 2, 3, 1})}})},
         "t",
         "the model reorders a Nhwc value as [0, 2, 3, 1], which this reader can't"},
        {{node("Transpose", {"x"}, {"t"})},
         "t",
         "the model reorders a Nchw value as [], which this reader can't"},
        {{node("Transpose", {"x"}, {"t"}, {{"perm", text("0231")}})},
         "t",
         "the model reorders a Nchw value as [], which this reader can't"},
    };
    for (const Case& c : cases) {
        OnnxModel model = operands(c.nodes);
        model.nodes.insert(model.nodes.begin() + 3, node("Conv", {"p", "w1"}, {"one"}));
        model.weights["w1"] = floats({1, 3, 1, 1});
        model.weights["to_nhwc"] = integers({1, 1, 1, 3});
        model.weights["to_nchw"] = integers({1, 3, 1, 1});
        model.weights["ones"] = integers({1, 1, 1, 1});
        model.weights["to_column"] = integers({1, 1, 3, 1});
        EXPECT_EQ(layout_of(model, c.name), c.layout_or_message) << c.name;
    }

    // A channels-last value reaches a convolution only after a transpose back.
    OnnxModel model = operands({node("Conv", {"n", "w4"}, {"c"})});
    EXPECT_EQ(build_error(model), "a convolution reads a value in NHWC order");
}

TEST(SegmentPlan, ConcatJoinsTheChannelsOfSameSizePictures) {
    const std::string other = "the model concatenates other than channels of same-size pictures";
    struct Case {
        OnnxNode node;
        std::string message;
    };
    const std::vector<Case> cases = {
        {node("Concat", {"x", "x"}, {"out"}, {{"axis", int64_t{1}}}), "(built)"},
        {node("Concat", {"x", "x"}, {"out"}), "(built)"},
        {node("Concat", {}, {"out"}), "the model concatenates nothing"},
        {node("Concat", {"x", "x"}, {"out"}, {{"axis", int64_t{-3}}}), other},
        {node("Concat", {"x", "n"}, {"out"}), other},
        {node("Concat", {"x", "p"}, {"out"}), other},
        {node("Concat", {"x", "ghost"}, {"out"}),
         "the model reads \"ghost\" before anything makes it"},
    };
    for (const Case& c : cases) {
        const Result<SegmentPlan> plan =
            build_segment_plan(ending_in(operands({c.node}), "out", 6, 8, 8));
        EXPECT_EQ(plan ? std::string("(built)") : plan.error().message, c.message)
            << c.node.inputs.size();
        if (plan) {
            EXPECT_EQ(plan->steps.at(2), SegmentStep(ConcatStep{3, {0, 0}}));
            EXPECT_EQ(plan->values.at(3), (Shape{6, 8, 8}));
        }
    }
}

TEST(SegmentPlan, ActivationsAndSoftmaxCheckWhatTheyRelyOn) {
    struct Case {
        OnnxNode node;
        int64_t opset;
        std::string message;
    };
    const std::string not_channels = "the model's softmax isn't across channels";
    const std::string hard_sigmoid =
        "the model's HardSigmoid isn't 0.2 x + 0.5, which this reader can't";
    const std::vector<Case> cases = {
        {node("Softmax", {"x"}, {"out"}, {{"axis", int64_t{1}}}), 13, "(built)"},
        {node("Softmax", {"x"}, {"out"}, {{"axis", int64_t{1}}}), 12, not_channels},
        {node("Softmax", {"x"}, {"out"}), 17, not_channels},
        {node("Softmax", {"x"}, {"out"}, {{"axis", int64_t{-3}}}), 17, not_channels},
        {node("Softmax", {"n"}, {"out"}, {{"axis", int64_t{1}}}), 17, not_channels},
        {node("HardSigmoid", {"x"}, {"out"}), 17, "(built)"},
        {node("HardSigmoid", {"x"}, {"out"}, {{"alpha", 0.2000005f}, {"beta", 0.4999995f}}), 17,
         "(built)"},
        {node("HardSigmoid", {"x"}, {"out"}, {{"alpha", int64_t{3}}}), 17, "(built)"},
        {node("HardSigmoid", {"x"}, {"out"}, {{"alpha", 1.0f / 6.0f}}), 17, hard_sigmoid},
        {node("HardSigmoid", {"x"}, {"out"}, {{"beta", 0.51f}}), 17, hard_sigmoid},
        {node("Relu", {"w4"}, {"out"}), 17, "the model reads \"w4\" before anything makes it"},
        {node("Gemm", {"x"}, {"out"}), 17, "the model uses Gemm, which this reader can't run"},
        {node("relu", {"x"}, {"out"}), 17, "the model uses relu, which this reader can't run"},
        {node("Relu\uFFFD", {"x"}, {"out"}), 17,
         "the model uses Relu\uFFFD, which this reader can't run"},
    };
    for (const Case& c : cases) {
        OnnxModel model = ending_in(operands({c.node}), "out", 3, 8, 8);
        model.opset = c.opset;
        EXPECT_EQ(build_error(model), c.message) << c.node.op << " " << c.opset;
    }
}

TEST(SegmentPlan, OnlyANodesFirstOutputIsMade) {
    OnnxModel model =
        operands({node("Relu", {"x"}, {"first", "second"}), node("Relu", {"second"}, {"out"})});
    EXPECT_EQ(build_error(ending_in(model, "out", 3, 8, 8)),
              "the model reads \"second\" before anything makes it");

    // A later node of the same output name replaces what the name stands for.
    OnnxModel renamed = operands({node("Relu", {"x"}, {"out"}), node("Sigmoid", {"out"}, {"out"})});
    const Result<SegmentPlan> plan = build_segment_plan(ending_in(renamed, "out", 3, 8, 8));
    ASSERT_TRUE(plan) << plan.error().message;
    EXPECT_EQ(plan->steps.at(3), SegmentStep(UnaryStep{Act::sigmoid, 3, 4}));
    EXPECT_EQ(plan->steps.at(4), SegmentStep(ResizeStep{4, 5}));
}

}  // namespace
}  // namespace tandra::segmentation
