#pragma once
// Which values one step of a segmentation plan reads, in the order it reads them: a Mul's or an
// Add's two inputs, a Concat's whole input list, every other step's one input. The value a step
// writes is never among them, nor its parameters.

#include <cstdint>
#include <vector>

#include "segment/segment_plan.h"

namespace tandra::segmentation {

// A new list of value numbers, allocated once at its length; none for an empty Concat.
std::vector<uint64_t> list_node_inputs(const SegmentStep& step);

}  // namespace tandra::segmentation
