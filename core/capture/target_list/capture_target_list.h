#pragma once
// What a capture picker shows for one display, window or game capture: the chooser it uses, the
// target the capture uses now and every target it could take.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/error.h"
#include "capture/targets/target_records.h"
#include "json/value.h"
#include "model/records/values/property_bag.h"

namespace tandra::capture {

// 0: the list; 1: the system's picker; 2: the system's picker for screens only.
enum class PickerMode : uint8_t { list = 0, system = 1, system_screens = 2 };

// {"chooser","current","kind","screens_only","targets"}; fails with "that source isn't a display,
// window or game capture" for any other type.
Result<json::Value> list_capture_targets(std::string_view type_id, const PropertyBag& props,
                                         std::span<const DisplayRecord> displays,
                                         std::span<const WindowRecord> windows, PickerMode mode);

// The entry's own reading: the source's JSON ({"type_id","props"}), the front end's display and
// window arrays and the picker number (1 and 2 as they are, any other the list). Failures are the
// texts the error answer carries.
Result<json::Value> list_capture_targets_from_json(std::string_view source_json,
                                                   std::string_view displays_json,
                                                   std::string_view windows_json, int64_t picker);

}  // namespace tandra::capture
