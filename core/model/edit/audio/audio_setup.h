#pragma once
// Proposed audio settings for sources: how viewers and the recording get each source's sound,
// and, when asked, which mixer folder it belongs in. The answer is a list of commands the caller
// may send as one transaction; the state is only read.

#include <optional>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "model/commands/command.h"
#include "model/state/model_state.h"

namespace tandra {

// The given sources in their order (each must have audio settings, else the request is refused),
// or, with none, every source with audio settings in id order. Folder groups that do not exist
// yet are created, once per name, before every other command.
Result<std::vector<Command>> suggest_audio_setup(const ModelState& state,
                                                 const std::optional<std::vector<Uuid>>& ids,
                                                 bool assign_groups);

}  // namespace tandra
