// Merging an activation into the convolution before it saves the executor one full pass over the
// value; in person-segmentation networks nearly every activation follows a convolution.

#include <type_traits>

#include "segment/node_inputs.h"
#include "segment/segment_plan.h"

namespace tandra::segmentation {

namespace {

// Calls `read(value)` with a reference to every value number the step reads.
template <typename F>
void for_each_read(SegmentStep& step, F&& read) {
    std::visit(
        [&](auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, MulStep> || std::is_same_v<T, AddStep>) {
                read(s.a);
                read(s.b);
            } else if constexpr (std::is_same_v<T, ConcatStep>) {
                for (uint64_t& input : s.inputs) {
                    read(input);
                }
            } else {
                read(s.input);
            }
        },
        step);
}

// The activation and output of a conv or convt2 step that has none merged yet.
struct Unfused {
    Act* act = nullptr;
    uint64_t output = 0;
};

Unfused unfused_convolution(SegmentStep& step) {
    if (auto* conv = std::get_if<ConvStep>(&step); conv && conv->act == Act::none) {
        return {&conv->act, conv->output};
    }
    if (auto* conv = std::get_if<ConvT2Step>(&step); conv && conv->act == Act::none) {
        return {&conv->act, conv->output};
    }
    return {};
}

}  // namespace

void fuse_activations(SegmentPlan& plan) {
    std::vector<uint64_t> reads(plan.values.size(), 0);
    for (const SegmentStep& step : plan.steps) {
        for (const uint64_t value : list_node_inputs(step)) {
            if (value < reads.size()) {
                ++reads[value];
            }
        }
    }

    for (size_t i = 0; i + 1 < plan.steps.size(); ++i) {
        const Unfused conv = unfused_convolution(plan.steps[i]);
        const auto* next = std::get_if<UnaryStep>(&plan.steps[i + 1]);
        // The convolution's own result must be needed by nothing but the activation.
        if (!conv.act || !next || next->input != conv.output || conv.output >= reads.size() ||
            reads[conv.output] != 1 || conv.output == plan.output) {
            continue;
        }
        *conv.act = next->act;
        const uint64_t merged = next->output;
        plan.steps.erase(plan.steps.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        for (size_t later = i + 1; later < plan.steps.size(); ++later) {
            for_each_read(plan.steps[later], [&](uint64_t& value) {
                if (value == merged) {
                    value = conv.output;
                }
            });
        }
        if (plan.output == merged) {
            plan.output = conv.output;
        }
        reads[conv.output] = merged < reads.size() ? reads[merged] : 0;
    }
}

}  // namespace tandra::segmentation
