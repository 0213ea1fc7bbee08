#pragma once
// Which input each of a list of sources captures, as one text per source ("type|capture key"),
// so the caller can sort them and find the sources that capture the same input.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

// One entry per id, in the ids' order: none for an id that names no source and for a source
// whose capture key names nothing.
std::vector<std::optional<std::string>> source_input_keys(const ModelState& state,
                                                          std::span<const Uuid> ids);

}  // namespace tandra
