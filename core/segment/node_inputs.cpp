#include "segment/node_inputs.h"

#include <type_traits>

namespace tandra::segmentation {

std::vector<uint64_t> list_node_inputs(const SegmentStep& step) {
    return std::visit(
        [](const auto& s) -> std::vector<uint64_t> {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, MulStep> || std::is_same_v<T, AddStep>) {
                return {s.a, s.b};
            } else if constexpr (std::is_same_v<T, ConcatStep>) {
                return s.inputs;
            } else {
                return {s.input};
            }
        },
        step);
}

}  // namespace tandra::segmentation
