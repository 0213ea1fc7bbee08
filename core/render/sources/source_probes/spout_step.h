#pragma once
// The Spout step of a Spout source on this system: Spout shares pictures between programs on
// Windows only, so its receiver never opens here and the source's status says why, written once
// to standard error while it stays the same.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::render {

inline constexpr std::string_view spout_unavailable_reason =
    "Spout shares pictures between Windows programs; Linux has no counterpart";

// The status of a Spout source whose receiver cannot be opened for `reason`.
std::string spout_open_failure_status(std::string_view reason);

// One frame of the source named `name`: keeps its status in `last` (see set_spout_status).
void spout_step_without_receiver(std::optional<std::string>& last, std::string_view name,
                                 const std::function<void(std::string_view)>& print = {});

}  // namespace tandra::render
