#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "matte_testing.h"
#include "render/passes/filter_passes/tests/pass_testing.h"
#include "render/passes/layer_filters/apply_layer_filters.h"
#include "render/passes/segmentation/person_matte.h"
#include "render/passes/segmentation/segment_network.h"
#include "segment/segment_plan.h"
#include "segment/tests/onnx_bytes.h"
#include "segment_reference.h"

namespace tandra::render {
namespace {

using namespace tandra::segmentation::onnx_bytes;

constexpr int64_t net_side = 8;

std::string red_person_model() {
    return testing::red_person_model(net_side, net_side);
}

// A one-channel mask with no squashing at its end: 1.7 on red, -0.3 on blue.
std::string unbounded_model() {
    return model(graph_node(node("Conv", {"picture", "w", "b"}, {"mask"})) +
                 graph_weight(float_weight("w", {1, 3, 1, 1}, {2, 0, 0})) +
                 graph_weight(float_weight("b", {1}, {-0.3f})) +
                 graph_input("picture", {1, 3, net_side, net_side}) +
                 graph_output("mask", {1, 1, net_side, net_side}));
}

// Every kind of layer a small network is made of, on the way to a one-channel mask: a padded
// 3 x 3 convolution, a gate from the pooled channels, a down- and up-sampling and a sigmoid.
std::string layered_model() {
    std::vector<float> w1(4 * 3 * 9), w2(1 * 4);
    for (size_t i = 0; i < w1.size(); ++i) {
        w1[i] = std::sin(float(i)) * 0.5f;
    }
    for (size_t i = 0; i < w2.size(); ++i) {
        w2[i] = 0.7f - 0.4f * float(i);
    }
    return model(
        graph_node(node("Conv", {"picture", "w1", "b1"}, {"c1"},
                        {attr_ints("kernel_shape", {3, 3}), attr_ints("pads", {1, 1, 1, 1})})) +
        graph_node(node("HardSwish", {"c1"}, {"a1"})) +
        graph_node(node("GlobalAveragePool", {"a1"}, {"p"})) +
        graph_node(node("HardSigmoid", {"p"}, {"g"})) +
        graph_node(node("Mul", {"a1", "g"}, {"m"})) +
        graph_node(node("AveragePool", {"m"}, {"d"},
                        {attr_ints("kernel_shape", {2, 2}), attr_ints("strides", {2, 2})})) +
        graph_node(node("ConvTranspose", {"d", "wt", "bt"}, {"u"},
                        {attr_ints("kernel_shape", {2, 2}), attr_ints("strides", {2, 2})})) +
        graph_node(node("Add", {"u", "m"}, {"s"})) +
        graph_node(node("Conv", {"s", "w2", "b2"}, {"c2"})) +
        graph_node(node("Sigmoid", {"c2"}, {"mask"})) +
        graph_weight(float_weight("w1", {4, 3, 3, 3}, w1)) +
        graph_weight(float_weight("b1", {4}, {0.1f, -0.2f, 0.3f, 0.0f})) +
        graph_weight(float_weight("wt", {4, 4, 2, 2}, std::vector<float>(64, 0.125f))) +
        graph_weight(float_weight("bt", {4}, {0, 0.1f, 0, -0.1f})) +
        graph_weight(float_weight("w2", {1, 4, 1, 1}, w2)) +
        graph_weight(float_weight("b2", {1}, {0.05f})) +
        graph_input("picture", {1, 3, net_side, net_side}) +
        graph_output("mask", {1, 1, net_side, net_side}));
}

segmentation::SegmentPlan plan_of(const std::string& file) {
    auto read = segmentation::read_onnx_model(as_bytes(file));
    EXPECT_TRUE(read) << read.error().message;
    auto plan = read ? segmentation::build_segment_plan(*read)
                     : Result<segmentation::SegmentPlan>(fail("unread"));
    EXPECT_TRUE(plan) << plan.error().message;
    return plan ? std::move(*plan) : segmentation::SegmentPlan{};
}

// Red on the left half, blue on the right, opaque; 16 x 16.
std::array<uint8_t, 4> half_red(uint32_t x, uint32_t) {
    return x < 8 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255};
}

struct MatteFixture : testing::PassFixture {
    gpu::Device& device = road.device;

    // One whole run of `network` over `picture`, the mask read back.
    gpu::Picture run_network(const SegmentNetwork& network, const GpuPicture& picture,
                             uint32_t alpha = 1) {
        auto mask = make_segment_mask(device, network);
        EXPECT_TRUE(mask) << mask.error().message;
        if (!mask) {
            return {};
        }
        return run(
            [&](WGPUCommandEncoder encoder) {
                network.record_run(encoder, picture->view.get(), alpha, (*mask)->view.get());
            },
            [&] { return *mask; });
    }
};

TEST(PersonMatte, AModelWrittenByteByByteRunsToAMask) {
    MatteFixture f;
    struct Row {
        std::string name;
        std::string file;
    };
    const std::vector<Row> rows = {{"two classes", red_person_model()},
                                   {"every layer kind", layered_model()},
                                   {"a mask past 0 to 1, clamped", unbounded_model()}};
    const GpuPicture picture = f.drawn(16, 16, half_red);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const segmentation::SegmentPlan plan = plan_of(row.file);
        auto network = make_segment_network(f.device, plan);
        ASSERT_TRUE(network) << network.error().message;
        const gpu::Picture mask = f.run_network(**network, picture);
        ASSERT_EQ(mask.width, uint32_t(net_side));
        auto values = read_segment_values(f.device, **network);
        ASSERT_TRUE(values) << values.error().message;

        // The input holds the picture's sRGB values, two picture pixels to one.
        testing::ReferenceRun reference(plan);
        const uint64_t in = reference.offset(plan.input);
        const uint64_t plane = net_side * net_side;
        for (uint64_t k = 0; k < plane; ++k) {
            const bool red = k % net_side < 4;
            EXPECT_NEAR((*values)[in + k], red ? 1.0 : 0.0, 1e-5) << k;
            EXPECT_NEAR((*values)[in + plane + k], 0.0, 1e-5) << k;
            EXPECT_NEAR((*values)[in + 2 * plane + k], red ? 0.0 : 1.0, 1e-5) << k;
        }
        std::copy(values->begin() + in, values->begin() + in + 3 * plane,
                  reference.values().begin() + in);
        reference.run();
        const uint64_t person = reference.offset(plan.output) + (plan.two_class ? plane : 0);
        for (uint32_t y = 0; y < net_side; ++y) {
            for (uint32_t x = 0; x < net_side; ++x) {
                const double p = reference.values()[person + y * net_side + x];
                const uint8_t* got = mask.pixel(x, y);
                EXPECT_NEAR(got[3], std::lround(std::clamp(p, 0.0, 1.0) * 255), 1) << x << "," << y;
                // Beside the mask, the picture as the network saw it.
                for (uint32_t c = 0; c < 3; ++c) {
                    EXPECT_NEAR(got[c],
                                std::lround((*values)[in + c * plane + y * net_side + x] * 255), 1)
                        << x << "," << y;
                }
            }
        }
    }
}

// At the network's own size each network pixel takes one sample at its picture pixel's centre.
TEST(PersonMatte, ThePictureReachesTheNetworkAsSrgbValuesByItsAlphaKind) {
    MatteFixture f;
    const auto pixel = [](uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(30 * x + 10),
                                      static_cast<uint8_t>(200 - 20 * y), 90,
                                      static_cast<uint8_t>(x == 0 ? 0 : 40 + 30 * y)};
    };
    const GpuPicture picture = f.drawn(net_side, net_side, pixel);
    const segmentation::SegmentPlan plan = plan_of(red_person_model());
    auto network = make_segment_network(f.device, plan);
    ASSERT_TRUE(network) << network.error().message;
    struct Row {
        std::string name;
        uint32_t alpha;
    };
    const std::vector<Row> rows = {{"straight: clear pixels are black", 0},
                                   {"premultiplied: divided by alpha", 1},
                                   {"no alpha: the colour as it is", 2},
                                   {"an unknown kind counts as none", 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        f.run_network(**network, picture, row.alpha);
        auto values = read_segment_values(f.device, **network);
        ASSERT_TRUE(values) << values.error().message;
        const testing::ReferenceRun places(plan);
        const uint64_t in = places.offset(plan.input);
        const uint64_t plane = net_side * net_side;
        size_t wrong = 0;
        for (uint32_t y = 0; y < net_side; ++y) {
            for (uint32_t x = 0; x < net_side; ++x) {
                const auto p = pixel(x, y);
                const double a = p[3] / 255.0;
                for (uint32_t c = 0; c < 3; ++c) {
                    double lin = testing::decode(p[c] / 255.0);
                    if (row.alpha == 0 && a == 0) {
                        lin = 0;
                    } else if (row.alpha == 1 && a > 0) {
                        lin = std::min(lin / a, 1.0);
                    }
                    const double want = testing::encode(lin);
                    const float got = (*values)[in + c * plane + y * net_side + x];
                    // Dividing by a small alpha magnifies the card's rounding of the colour.
                    const double tolerance = row.alpha == 1 && a > 0 ? 2e-3 / a : 2e-3;
                    if (std::abs(got - want) > tolerance && wrong++ == 0) {
                        ADD_FAILURE() << "channel " << c << " at " << x << "," << y << " is " << got
                                      << ", not " << want;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// The network runs on every other frame; the frames between reuse its matte.
Filter removal(bool fast_edges = false) {
    Filter f;
    f.id.bytes[15] = 9;
    f.type_id = "tandra.filter.bg_removal";
    f.props.values.emplace("interval", Value(int64_t{2}));
    if (fast_edges) {
        f.props.values.emplace("edges", Value(PropertyText{"fast"}));
    }
    return f;
}

struct FilterRun {
    FilterChainResult result;
    gpu::Picture back;
};

FilterRun draw(MatteFixture& f, LayerFilterCaches& caches, const LayerFilterBuilders& builders,
               WGPUBindGroup picture, uint32_t width = 16, uint32_t height = 16,
               bool fast_edges = false) {
    FilterRun out;
    const std::vector<Filter> filters = {removal(fast_edges)};
    const LayerFilterInput in{picture, width, height, 0, 0, 3};
    out.back = f.run(
        [&](WGPUCommandEncoder encoder) {
            out.result = apply_layer_filters(f.passes, encoder, caches, filters, in, builders);
        },
        [&] { return out.result.current ? out.result.current->texture : nullptr; });
    return out;
}

TEST(PersonMatte, TheFilterKeepsThePersonAndClearsTheRest) {
    MatteFixture f;
    const std::string file = red_person_model();
    struct Row {
        std::string name;
        uint32_t width;
        uint32_t height;
        bool fast_edges;
    };
    const std::vector<Row> rows = {
        {"a square picture", 16, 16, false},
        {"a square picture, the matte without the guided filter", 16, 16, true},
        {"a wide picture halved twice before the network sees it", 2600, 6, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> asked;
        LayerFilterBuilders builders;
        builders.person_matte = person_matte_builder(f.passes, [&](bool large, bool landscape) {
            asked.push_back(std::string(large ? "large" : "small") +
                            (landscape ? " wide" : " square"));
            return as_bytes(file);
        });
        ASSERT_TRUE(builders.person_matte);
        asked.clear();  // the builder looked for any model at all
        const uint32_t w = row.width;
        const uint32_t h = row.height;
        const GpuPicture picture = f.drawn(w, h, [w](uint32_t x, uint32_t) {
            return x < w / 2 ? std::array<uint8_t, 4>{255, 0, 0, 255}
                             : std::array<uint8_t, 4>{0, 0, 255, 255};
        });
        const auto group = f.group_of(picture);
        LayerFilterCaches caches;
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            caches.frame = frame;
            const FilterRun run = draw(f, caches, builders, group.get(), w, h, row.fast_edges);
            EXPECT_TRUE(run.result.statuses.empty());
            ASSERT_TRUE(run.result.current);
            for (uint32_t y : {0u, h / 2, h - 1}) {
                for (uint32_t x : {0u, w / 8, w / 3}) {
                    testing::expect_pixel(run.back, x, y, {1, 0, 0, 1}, 2);
                }
                for (uint32_t x : {w * 2 / 3, w * 7 / 8, w - 1}) {
                    testing::expect_pixel(run.back, x, y, {0, 0, 0, 0}, 2);
                }
            }
        }
        // The square and the wide network of the quality were each built once and kept.
        EXPECT_EQ(asked, (std::vector<std::string>{"small square", "small wide"}));
    }
    EXPECT_TRUE(f.device.take_uncaptured_errors().empty());
}

TEST(PersonMatte, WithoutAModelTheFilterHidesThePictureAndSaysSo) {
    MatteFixture f;
    LayerFilterBuilders builders;
    builders.person_matte =
        person_matte_builder(f.passes, [](bool, bool) { return std::span<const uint8_t>(); });
    EXPECT_FALSE(builders.person_matte);
    // The program's own models: none ships.
    EXPECT_FALSE(person_matte_builder(f.passes));

    const GpuPicture picture = f.drawn(16, 16, half_red);
    const auto group = f.group_of(picture);
    LayerFilterCaches caches;
    const FilterRun run = draw(f, caches, builders, group.get());
    ASSERT_EQ(run.result.statuses.size(), 1u);
    EXPECT_EQ(run.result.statuses[0].text, no_segmentation_model_status);
    for (uint32_t x : {2u, 13u}) {
        testing::expect_pixel(run.back, x, 4, {0, 0, 0, 0}, 0);
    }
}

TEST(PersonMatte, AModelThatCannotBeBuiltHidesThePictureUntilAMatteExists) {
    MatteFixture f;
    // A file that reads as no graph at all.
    const std::string broken = "\x08\x08";
    LayerFilterBuilders builders;
    builders.person_matte =
        person_matte_builder(f.passes, [&](bool, bool) { return as_bytes(broken); });
    ASSERT_TRUE(builders.person_matte);
    const GpuPicture picture = f.drawn(16, 16, half_red);
    const auto group = f.group_of(picture);
    LayerFilterCaches caches;
    const FilterRun run = draw(f, caches, builders, group.get());
    ASSERT_EQ(run.result.statuses.size(), 1u);
    EXPECT_EQ(run.result.statuses[0].text, no_matte_yet_status);
    testing::expect_pixel(run.back, 2, 4, {0, 0, 0, 0}, 0);
}

}  // namespace
}  // namespace tandra::render
