#pragma once
// The state word of each of a list of sinks, copied out of their status records.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "output/engine/outputs/sink_status.h"

namespace tandra::output {

// One entry per record, in order: a copy of its state word ("live", "buffering", ...), none where
// the record has none.
std::vector<std::optional<std::string>> copy_leading_texts(std::span<const SinkStatus> records);

}  // namespace tandra::output
