#pragma once
// The name a trigger's texts give a source: its name in the snapshot, or the empty text for a
// source the collection no longer holds.

#include <string>

#include "base/uuid.h"

namespace tandra {

struct ModelState;

std::string source_name_or_empty(const ModelState& snapshot, const Uuid& source);

}  // namespace tandra
