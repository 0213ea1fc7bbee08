#pragma once
// The display picker's list: one entry per display with its size and a position label ("left",
// "top right") when there are several, the display the capture uses marked current, and an entry
// for a saved display that is not connected now.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/targets/target_records.h"
#include "json/value.h"

namespace tandra::capture {

// One label per display, in order; all empty with fewer than two displays.
std::vector<std::string> position_labels(std::span<const DisplayRecord> displays);

// The display a capture uses: its own "display" text when not empty, else the imported
// settings' "monitor_id" when it is neither empty nor "DUMMY".
std::optional<std::string> saved_display_id(const std::optional<std::string>& display_property,
                                            const std::optional<std::string>& imported_monitor_id);

struct TargetList {
    json::Value current;  // the id of the current target, or null
    json::Array targets;
};

// Without a saved id every primary display is current; when none is, the first one is.
TargetList display_targets(std::span<const DisplayRecord> displays,
                           const std::optional<std::string>& saved_id);

}  // namespace tandra::capture
