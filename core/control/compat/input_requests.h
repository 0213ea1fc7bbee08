#pragma once
// The input and sound requests over one model snapshot: the kinds and the list of inputs (the
// collection's sources, scenes never), mute and volume. An input's kind is the other studio's
// kind it came from, else the one that stands for its type.

#include <optional>
#include <string>
#include <string_view>

#include "control/compat/edits.h"
#include "control/compat/scene_requests.h"
#include "model/records/sources/source.h"

namespace tandra::control::compat {

// The other studio's input kind of a source.
std::string input_kind(const Source& source);

// None when the type is not one of these requests.
std::optional<Outcome> input_request(const ModelState& state, std::string_view type,
                                     const json::Value& data, const RunNative& run,
                                     const ApplyEdit& edit);

}  // namespace tandra::control::compat
