#pragma once
// The bound of the window tests' waits: twice the hang limit, as a first frame on llvmpipe
// compiles the renderer's programs before anything reaches a window.

#include <chrono>

#include "testing/poll_until.h"

namespace tandra {

inline constexpr std::chrono::seconds first_frame_limit = 2 * hang_limit;

}  // namespace tandra
