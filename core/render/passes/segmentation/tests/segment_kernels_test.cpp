#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/passes/segmentation/segment_network.h"
#include "segment_reference.h"

namespace tandra::render {
namespace {

using namespace tandra::segmentation;

// A plan around the steps under test: value 0 is a 1-pixel picture and value 1 a 1-pixel mask,
// which the steps leave alone; the values and weights the steps use come after.
struct PlanMaker {
    SegmentPlan plan;
    uint32_t seed = 12345;

    PlanMaker() {
        plan.values = {{3, 1, 1}, {1, 1, 1}};
        plan.input = 0;
        plan.output = 1;
    }
    uint64_t value(uint64_t c, uint64_t h, uint64_t w) {
        plan.values.push_back({c, h, w});
        return plan.values.size() - 1;
    }
    float next() {  // -2 to 2, the same every run
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / float(1 << 24) * 4.0f - 2.0f;
    }
    uint64_t weights(uint64_t count) {
        const uint64_t at = plan.weights.size();
        for (uint64_t i = 0; i < count; ++i) {
            plan.weights.push_back(next() / 2);
        }
        return at;
    }
};

struct KernelCase {
    std::string name;
    std::function<void(PlanMaker&)> make;
    // Values set by hand after the random fill, as (value, element, number).
    std::vector<std::tuple<uint64_t, uint64_t, float>> set = {};
};

// Conv with the weights of its shapes.
ConvStep random_conv(PlanMaker& m, Act act, uint64_t in, uint64_t out, uint64_t k, uint64_t stride,
                     uint64_t pad, uint64_t groups) {
    const Shape& si = m.plan.values[in];
    const Shape& so = m.plan.values[out];
    ConvStep c;
    c.act = act;
    c.input = in;
    c.output = out;
    c.w_offset = m.weights(so.c * (si.c / groups) * k * k);
    c.b_offset = m.weights(so.c);
    c.kh = c.kw = k;
    c.sh = c.sw = stride;
    c.pad_top = c.pad_left = pad;
    c.groups = groups;
    return c;
}

const std::vector<KernelCase>& kernel_cases() {
    static const std::vector<KernelCase> cases = {
        {"conv 3x3 padded, two inputs to three outputs, relu",
         [](PlanMaker& m) {
             const uint64_t in = m.value(2, 5, 6), out = m.value(3, 5, 6);
             m.plan.steps.push_back(random_conv(m, Act::relu, in, out, 3, 1, 1, 1));
         }},
        {"conv 3x3 stride 2, hard swish",
         [](PlanMaker& m) {
             const uint64_t in = m.value(3, 7, 5), out = m.value(2, 4, 3);
             m.plan.steps.push_back(random_conv(m, Act::hard_swish, in, out, 3, 2, 1, 1));
         }},
        {"depthwise conv, sigmoid",
         [](PlanMaker& m) {
             const uint64_t in = m.value(4, 6, 6), out = m.value(4, 6, 6);
             m.plan.steps.push_back(random_conv(m, Act::sigmoid, in, out, 3, 1, 1, 4));
         }},
        {"grouped conv, two groups of two",
         [](PlanMaker& m) {
             const uint64_t in = m.value(4, 5, 5), out = m.value(2, 5, 5);
             m.plan.steps.push_back(random_conv(m, Act::none, in, out, 3, 1, 1, 2));
         }},
        {"1x1 conv over a plane (pointwise), hard sigmoid",
         [](PlanMaker& m) {
             const uint64_t in = m.value(5, 4, 7), out = m.value(3, 4, 7);
             m.plan.steps.push_back(random_conv(m, Act::hard_sigmoid, in, out, 1, 1, 0, 1));
         }},
        {"1x1 conv on one pixel of 100 channels (pointwise_one)",
         [](PlanMaker& m) {
             const uint64_t in = m.value(100, 1, 1), out = m.value(3, 1, 1);
             m.plan.steps.push_back(random_conv(m, Act::relu, in, out, 1, 1, 0, 1));
         }},
        {"1x1 conv on one pixel of one channel",
         [](PlanMaker& m) {
             const uint64_t in = m.value(1, 1, 1), out = m.value(2, 1, 1);
             m.plan.steps.push_back(random_conv(m, Act::none, in, out, 1, 1, 0, 1));
         }},
        {"1x1 conv with stride 2 (the general kernel)",
         [](PlanMaker& m) {
             const uint64_t in = m.value(2, 5, 5), out = m.value(2, 3, 3);
             m.plan.steps.push_back(random_conv(m, Act::none, in, out, 1, 2, 0, 1));
         }},
        {"transposed 2x2 conv, relu",
         [](PlanMaker& m) {
             const uint64_t in = m.value(3, 2, 3), out = m.value(2, 4, 6);
             ConvT2Step c{Act::relu, in, out, m.weights(3 * 2 * 4), m.weights(2)};
             m.plan.steps.push_back(c);
         }},
        {"unary hard swish",
         [](PlanMaker& m) {
             const uint64_t in = m.value(2, 3, 5), out = m.value(2, 3, 5);
             m.plan.steps.push_back(UnaryStep{Act::hard_swish, in, out});
         }},
        {"global average pool of 150 pixels",
         [](PlanMaker& m) {
             const uint64_t in = m.value(3, 10, 15), out = m.value(3, 1, 1);
             m.plan.steps.push_back(PoolStep{in, out});
         }},
        {"mul by one value per channel",
         [](PlanMaker& m) {
             const uint64_t a = m.value(3, 4, 4), b = m.value(3, 1, 1), out = m.value(3, 4, 4);
             m.plan.steps.push_back(MulStep{a, b, out});
         }},
        {"mul on one pixel",
         [](PlanMaker& m) {
             const uint64_t a = m.value(3, 1, 1), b = m.value(3, 1, 1), out = m.value(3, 1, 1);
             m.plan.steps.push_back(MulStep{a, b, out});
         }},
        {"add of the same shapes",
         [](PlanMaker& m) {
             const uint64_t a = m.value(2, 3, 3), b = m.value(2, 3, 3), out = m.value(2, 3, 3);
             m.plan.steps.push_back(AddStep{a, b, out});
         }},
        {"resize up, 2x3 to 4x5",
         [](PlanMaker& m) {
             const uint64_t in = m.value(2, 2, 3), out = m.value(2, 4, 5);
             m.plan.steps.push_back(ResizeStep{in, out});
         }},
        {"resize down, 6x6 to 3x2",
         [](PlanMaker& m) {
             const uint64_t in = m.value(1, 6, 6), out = m.value(1, 3, 2);
             m.plan.steps.push_back(ResizeStep{in, out});
         }},
        {"average pool 2x2 stride 2",
         [](PlanMaker& m) {
             const uint64_t in = m.value(2, 5, 5), out = m.value(2, 2, 2);
             m.plan.steps.push_back(AvgPoolStep{in, out, 2, 2, 2, 2});
         }},
        {"average pool 3x2 stride 1x2",
         [](PlanMaker& m) {
             const uint64_t in = m.value(1, 5, 6), out = m.value(1, 3, 3);
             m.plan.steps.push_back(AvgPoolStep{in, out, 3, 2, 1, 2});
         }},
        {"concat of 4 and 8 floats",
         [](PlanMaker& m) {
             const uint64_t a = m.value(1, 2, 2), b = m.value(2, 2, 2), out = m.value(3, 2, 2);
             m.plan.steps.push_back(ConcatStep{out, {a, b}});
         }},
        {"affine",
         [](PlanMaker& m) {
             const uint64_t in = m.value(3, 2, 2), out = m.value(3, 2, 2);
             m.plan.steps.push_back(AffineStep{0.5f, -1.25f, in, out});
         }},
        {"softmax over three channels",
         [](PlanMaker& m) {
             const uint64_t in = m.value(3, 3, 4), out = m.value(3, 3, 4);
             m.plan.steps.push_back(SoftmaxStep{in, out});
         }},
        {"softmax of (1000, 0) without overflow",
         [](PlanMaker& m) {
             const uint64_t in = m.value(2, 1, 1), out = m.value(2, 1, 1);
             m.plan.steps.push_back(SoftmaxStep{in, out});
         },
         {{2, 0, 1000.0f}, {2, 1, 0.0f}}},
        {"a chain: conv, pool, gate by mul, add back",
         [](PlanMaker& m) {
             const uint64_t x = m.value(2, 4, 4), c = m.value(2, 4, 4), g = m.value(2, 1, 1),
                            s = m.value(2, 1, 1), y = m.value(2, 4, 4), z = m.value(2, 4, 4);
             m.plan.steps.push_back(random_conv(m, Act::hard_swish, x, c, 3, 1, 1, 1));
             m.plan.steps.push_back(PoolStep{c, g});
             m.plan.steps.push_back(UnaryStep{Act::sigmoid, g, s});
             m.plan.steps.push_back(MulStep{c, s, y});
             m.plan.steps.push_back(AddStep{y, x, z});
         }},
    };
    return cases;
}

gpu::Device& device() {
    return gpu::testing::shared_device();
}

void submit(const std::function<void(WGPUCommandEncoder)>& record) {
    const gpu::Procs& procs = device().procs();
    gpu::Owned encoder(procs.DeviceCreateCommandEncoder(device().raw(), nullptr),
                       procs.CommandEncoderRelease);
    record(encoder.get());
    gpu::Owned commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                        procs.CommandBufferRelease);
    const WGPUCommandBuffer batch[] = {commands.get()};
    auto submitted = device().submit(batch);
    ASSERT_TRUE(submitted) << submitted.error().message;
}

// Every value, not only the outputs: a kernel that writes past its output shows too.
TEST(SegmentKernels, EachStepKindMatchesItsFormulaOnTheCard) {
    for (const KernelCase& row : kernel_cases()) {
        SCOPED_TRACE(row.name);
        PlanMaker m;
        row.make(m);
        testing::ReferenceRun reference(m.plan);
        std::vector<float> start(reference.values().size());
        for (size_t i = 0; i < start.size(); ++i) {
            start[i] = m.next();
        }
        for (const auto& [value, element, number] : row.set) {
            start[reference.offset(value) + element] = number;
        }
        std::copy(start.begin(), start.end(), reference.values().begin());
        reference.run();

        auto network = make_segment_network(device(), m.plan);
        if (!network) {
            ADD_FAILURE() << network.error().message;
            continue;
        }
        std::vector<uint8_t> bytes(start.size() * 4);
        std::memcpy(bytes.data(), start.data(), bytes.size());
        EXPECT_TRUE(gpu::write_buffer(device(), (*network)->values(), 0, bytes));
        submit([&](WGPUCommandEncoder encoder) { (*network)->record_steps(encoder); });
        auto back = read_segment_values(device(), **network);
        if (!back || back->size() != start.size()) {
            ADD_FAILURE() << "no values read back";
            continue;
        }
        size_t wrong = 0;
        for (size_t i = 0; i < start.size(); ++i) {
            const double want = reference.values()[i];
            if (std::abs((*back)[i] - want) > 1e-4 * std::max(1.0, std::abs(want)) &&
                wrong++ == 0) {
                ADD_FAILURE() << "float " << i << " is " << (*back)[i] << ", not " << want;
            }
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_TRUE(device().take_uncaptured_errors().empty());
    }
}

}  // namespace
}  // namespace tandra::render
