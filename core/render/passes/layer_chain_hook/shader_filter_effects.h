#pragma once
// The effect a shader filter draws: the text its settings name (a built-in effect or a file),
// wrapped in the studio's effect template, with its declared settings packed as slots as they
// stand at the frame's time.

#include <optional>

#include "model/records/sources/filter.h"
#include "render/passes/shader_effects/shader_effect_pass.h"

namespace tandra::render {

// None when the filter names no shader, its file cannot be read, the built-in is unknown or the
// text's header does not parse: the filter is skipped and the picture drawn as it is.
std::optional<ResolvedEffect> resolve_filter_effect(const Filter& filter, int64_t frame_ms);

}  // namespace tandra::render
