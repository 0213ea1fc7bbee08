#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "onnx_bytes.h"
#include "segment/onnx_model.h"
#include "segment/segment_plan.h"

namespace tandra::segmentation {
namespace {

using namespace onnx_bytes;

// A network that uses most of what the reader walks: attributes of every kind, raw and typed
// weights, value_info, an opset entry of another domain.
std::string sample_file() {
    return model(
        graph_node(node("Transpose", {"input_1"}, {"t"}, {attr_ints("perm", {0, 3, 1, 2})})) +
        graph_node(node("Conv", {"t", "w", "b"}, {"c"},
                        {attr_ints("pads", {1, 1, 1, 1}), attr_text("auto_pad", "NOTSET"),
                         attr_int("group", 1)})) +
        graph_node(node("HardSigmoid", {"c"}, {"h"}, {attr_float("alpha", 0.2f)})) +
        graph_node(node("GlobalAveragePool", {"h"}, {"g"})) +
        graph_node(node("Mul", {"h", "g"}, {"m"})) +
        graph_node(node("Resize", {"m", "", "scales"}, {"r"},
                        {attr_text("mode", "linear"),
                         attr_text("coordinate_transformation_mode", "half_pixel")})) +
        graph_node(node("Conv", {"r", "w1"}, {"logit"})) +
        graph_node(node("Sigmoid", {"logit"}, {"mask"})) +
        graph_weight(float_weight("w", {2, 3, 3, 3}, std::vector<float>(54, 0.5f))) +
        graph_weight(packed_numbers(1, std::vector<int64_t>{2}) + number_field(2, 1) +
                     length_field(8, "b") + packed_floats(4, std::vector<float>{1, 2})) +
        graph_weight(float_weight("scales", {4}, {1, 1, 1, 1})) +
        graph_weight(float_weight("w1", {1, 2, 1, 1}, {1, -1})) +
        graph_input("input_1", {1, 4, 4, 3}) + graph_output("mask", {1, 4, 4, 1}) +
        length_field(13, value_info("c", {1, 2, 4, 4})));
}

bool is_reader_text(const std::string& message) {
    for (const char* text :
         {"the model file ends in the middle of a number", "a number in the model file is too long",
          "the model file ends in the middle of a field", "the model file has no graph"}) {
        if (message == text) {
            return true;
        }
    }
    return message.starts_with("the model file has a field of an unknown kind (") ||
           message.starts_with("weights \"");
}

// Every value number a step names exists and every convolution's weights lie inside the plan's
// list: what the executor relies on when it lays the plan out.
std::string plan_fault(const SegmentPlan& plan) {
    const auto value = [&](uint64_t number) { return number < plan.values.size(); };
    if (!value(plan.input) || !value(plan.output)) {
        return "input or output";
    }
    for (const SegmentStep& step : plan.steps) {
        bool whole = true;
        std::visit(
            [&](const auto& s) {
                using T = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<T, MulStep> || std::is_same_v<T, AddStep>) {
                    whole = value(s.a) && value(s.b) && value(s.output);
                } else if constexpr (std::is_same_v<T, ConcatStep>) {
                    whole = value(s.output);
                    for (const uint64_t input : s.inputs) {
                        whole = whole && value(input);
                    }
                } else {
                    whole = value(s.input) && value(s.output);
                    if constexpr (std::is_same_v<T, ConvStep> || std::is_same_v<T, ConvT2Step>) {
                        if (whole) {
                            const Shape in = plan.values[s.input];
                            const Shape out = plan.values[s.output];
                            uint64_t taps = 4;
                            if constexpr (std::is_same_v<T, ConvStep>) {
                                taps = in.c / s.groups * s.kh * s.kw;
                            } else {
                                taps = in.c * 4;
                            }
                            whole = s.w_offset + out.c * taps <= plan.weights.size() &&
                                    s.b_offset + out.c <= plan.weights.size();
                        }
                    }
                }
            },
            step);
        if (!whole) {
            return "a step reaches past the plan";
        }
    }
    return "";
}

// Reading gives a whole model or one of the reader's texts; building what was read gives a whole
// plan or a text. Nothing may crash, hang or leak on the way.
void expect_harmless(const std::string& bytes, const std::string& what) {
    const Result<OnnxModel> model = read_onnx_model(as_bytes(bytes));
    if (!model) {
        EXPECT_TRUE(is_reader_text(model.error().message)) << what << ": " << model.error().message;
        return;
    }
    const Result<SegmentPlan> plan = build_segment_plan(*model);
    if (plan) {
        EXPECT_EQ(plan_fault(*plan), "") << what;
    } else {
        EXPECT_FALSE(plan.error().message.empty()) << what;
    }
}

TEST(DamagedModelFile, EveryCutAndEveryChangedByteIsReadOrRefusedWithoutHarm) {
    const std::string file = sample_file();
    ASSERT_TRUE(build_segment_plan(read_onnx_model(as_bytes(file)).value()));
    for (size_t length = 0; length < file.size(); ++length) {
        expect_harmless(file.substr(0, length), "cut to " + std::to_string(length) + " bytes");
    }
    for (size_t at = 0; at < file.size(); ++at) {
        const auto original = static_cast<uint8_t>(file[at]);
        for (const uint8_t changed : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x7f}, uint8_t{0x80},
                                      uint8_t{0xff}, static_cast<uint8_t>(original ^ 0x08)}) {
            std::string damaged = file;
            damaged[at] = static_cast<char>(changed);
            expect_harmless(damaged,
                            "byte " + std::to_string(at) + " set to " + std::to_string(changed));
        }
    }
}

}  // namespace
}  // namespace tandra::segmentation
