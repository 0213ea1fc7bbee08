#pragma once
// The checks a dynamic source's "library" setting passes before an edit stores it: it is JSON,
// it reads as a library, its rules can hold, and it lists exactly the sources the dynamic source
// owns.

#include <expected>

#include "base/error.h"
#include "base/uuid.h"
#include "json/value.h"
#include "model/automation/picture_library.h"
#include "model/commands/command_error.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"

namespace tandra {

// The library the JSON value holds, or ValueOutOfRange "library: " and the reader's message.
std::expected<dynamic::Library, CommandError> library_error(const json::Value& value);

// The refusal of storing `value` (none: the setting is absent, which is the empty library) as
// the library of the dynamic source `dynamic_id`, which need not exist yet.
std::expected<void, CommandError> check_library_value(const ModelState& state,
                                                      const Uuid& dynamic_id, const Value* value);

}  // namespace tandra
