#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model_records.h"
#include "onnx_bytes.h"
#include "segment/segment_network_cache.h"

namespace tandra::segmentation {
namespace {

using namespace onnx_bytes;

// What a made network remembers of its plan.
struct TestNetwork {
    Shape input;
    bool two_class = false;
};

// A model file of the choice's form: the small ones channels-last with a sigmoid mask, the large
// ones channels-first with a two-class softmax; wide pictures are 144 x 256, square 256 x 256.
std::string model_file(bool large, bool landscape) {
    const int64_t rows = landscape ? 144 : 256;
    if (large) {
        return model(
            graph_node(onnx_bytes::node("Conv", {"picture", "w"}, {"logits"})) +
            graph_node(onnx_bytes::node("Softmax", {"logits"}, {"person"}, {attr_int("axis", 1)})) +
            graph_weight(float_weight("w", {2, 3, 1, 1}, {1, 0, 0, 0, 1, 0})) +
            graph_input("picture", {1, 3, rows, 256}) + graph_output("person", {1, 2, rows, 256}));
    }
    return model(graph_node(onnx_bytes::node("Transpose", {"input_1"}, {"t"},
                                             {attr_ints("perm", {0, 3, 1, 2})})) +
                 graph_node(onnx_bytes::node("Conv", {"t", "w"}, {"c"})) +
                 graph_node(onnx_bytes::node("Sigmoid", {"c"}, {"mask"})) +
                 graph_weight(float_weight("w", {1, 3, 1, 1}, {1, 1, 1})) +
                 graph_input("input_1", {1, rows, 256, 3}) +
                 graph_output("mask", {1, rows, 256, 1}));
}

struct Models {
    std::vector<std::string> files{model_file(false, false), model_file(false, true),
                                   model_file(true, false), model_file(true, true)};
    std::vector<std::string> asked;

    SegmentModelSource source() {
        return [this](bool large, bool landscape) {
            asked.push_back(std::string(large ? "large" : "small") +
                            (landscape ? " wide" : " square"));
            return as_bytes(files[(large ? 2 : 0) + (landscape ? 1 : 0)]);
        };
    }
};

SegmentNetworkCache<TestNetwork>::Maker maker(int& made) {
    return [&made](SegmentPlan plan) {
        ++made;
        return std::make_shared<TestNetwork>(
            TestNetwork{plan.values.at(plan.input), plan.two_class});
    };
}

TEST(SegmentNetworkCache, EachChoiceIsBuiltOnceAndShared) {
    Models models;
    SegmentNetworkCache<TestNetwork> cache(models.source());
    int made = 0;
    const auto first = cache.network(true, true, maker(made));
    const auto again = cache.network(true, true, maker(made));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(models.asked, (std::vector<std::string>{"large wide"}));
    EXPECT_EQ(first->input, (Shape{3, 144, 256}));
    EXPECT_TRUE(first->two_class);

    struct Case {
        bool large, landscape;
        Shape input;
        bool two_class;
    };
    const std::vector<Case> cases = {
        {false, false, {3, 256, 256}, false},
        {false, true, {3, 144, 256}, false},
        {true, false, {3, 256, 256}, true},
    };
    for (const Case& c : cases) {
        const auto network = cache.network(c.large, c.landscape, maker(made));
        ASSERT_TRUE(network) << c.large << c.landscape;
        EXPECT_NE(network, first);
        EXPECT_EQ(network->input, c.input) << c.large << c.landscape;
        EXPECT_EQ(network->two_class, c.two_class) << c.large << c.landscape;
    }
    EXPECT_EQ(made, 4);
}

TEST(SegmentNetworkCache, AModelThatCannotBeReadOrBuiltGivesNothingAndIsTriedAgain) {
    Models models;
    models.files[0] = "not a model";
    models.files[1] = model(graph_node(onnx_bytes::node("Gemm", {"input_1"}, {"mask"})) +
                            graph_input("input_1", {1, 144, 256, 3}));
    SegmentNetworkCache<TestNetwork> cache(models.source());
    int made = 0;
    EXPECT_FALSE(cache.network(false, false, maker(made)));
    EXPECT_FALSE(cache.network(false, true, maker(made)));
    EXPECT_EQ(made, 0);

    // A maker that fails (the device refused) keeps nothing either.
    const auto refused = [](SegmentPlan) { return std::shared_ptr<TestNetwork>(); };
    EXPECT_FALSE(cache.network(true, false, refused));

    models.files[0] = model_file(false, false);
    EXPECT_TRUE(cache.network(false, false, maker(made)));
    EXPECT_TRUE(cache.network(true, false, maker(made)));
    EXPECT_EQ(models.asked, (std::vector<std::string>{"small square", "small wide", "large square",
                                                      "small square", "large square"}));
}

TEST(SegmentNetworkCache, WithoutBuiltInModelsNoNetworkIsMade) {
    SegmentNetworkCache<TestNetwork> cache;
    int made = 0;
    for (const bool large : {false, true}) {
        for (const bool landscape : {false, true}) {
            EXPECT_FALSE(cache.network(large, landscape, maker(made))) << large << landscape;
        }
    }
    EXPECT_EQ(made, 0);
}

}  // namespace
}  // namespace tandra::segmentation
