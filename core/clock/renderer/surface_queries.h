#pragma once
// What the front end asks of a preview window bound to the renderer, answered from the presences
// the clock thread keeps; a null handle or a number naming no surface is a bad argument.

#include <cstdint>
#include <optional>
#include <string>

#include "clock/renderer/renderer_handle.h"

namespace tandra {

// -1 bad arguments or a failed presenter, 1 a picture shown, 2 alive, 3 the window not visible,
// 0 otherwise.
int32_t surface_state(const TandraRenderer* handle, uint32_t number);

// The failed presenter's text; none for bad arguments, nothing bound or a presenter that works.
std::optional<std::string> surface_error(const TandraRenderer* handle, uint32_t number);

// The bound presenter's status text; none for bad arguments or nothing bound.
std::optional<std::string> surface_status(const TandraRenderer* handle, uint32_t number);

}  // namespace tandra
