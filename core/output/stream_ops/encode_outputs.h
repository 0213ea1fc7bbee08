#pragma once
// The outputs one encode owns, copied out of an outputs table the caller holds.

#include <cstdint>
#include <utility>
#include <vector>

#include "output/engine/outputs/output_entry.h"

namespace tandra::output {

// In increasing id order, each entry with its id.
std::vector<std::pair<uint64_t, OutputEntry>> outputs_of_encode(const OutputTable& table,
                                                                uint64_t encode);

}  // namespace tandra::output
