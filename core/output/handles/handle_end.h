#pragma once
// Ending what a handle holds: retiring its output while the encode goes on (the closing report
// is waited for with `wait_for_removal`, which gives up only on an encode that stalled in bounded
// work), and finishing the whole handle.

#include <optional>

#include "output/engine/records/encode_records.h"
#include "output/engine/requests/output_removal.h"
#include "output/handles/output_handle.h"

namespace tandra::output {

// Takes the handle's output off it (the handle keeps its encode) and retires it, waiting at most
// 1 s to hand the command over. None for a handle without output.
std::optional<RetiredOutput> retire_handle_output(OutputHandle& handle);

// Stops the encode and gives its final statistics with the handle's output's own values: its
// timing pair, the size of its file (the output's own byte count when the file can't be
// measured) and its error when the encode has none. Never fails.
EncodeStats finish_output(OutputHandle handle);

}  // namespace tandra::output
