#pragma once
// The screen a shader's text passes before any compiler sees it: what the studio declares
// around the text (bindings, stages, storage) may not be declared again, in any spelling, and a
// loop must have a count the screen can see, so a shader can't hang the card.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/effects/shader_template.h"

namespace tandra::render {

inline constexpr size_t shader_text_limit = 256 * 1024;
inline constexpr long long shader_loop_limit = 1024;

// The first fault of the text as one line ("line 3: `@group` isn't allowed: ..."), or nothing.
// With `allow_loops` (the studio's own texts) `loop`, `while` and unbounded `for` pass.
std::optional<std::string> scan_shader_text(std::string_view text, bool allow_loops);

// The text defines the entry function of its kind ("fn effect(" or "fn transition(").
std::optional<std::string> missing_entry_function(ShaderKind kind, std::string_view text);

}  // namespace tandra::render
