#pragma once
// Stopping the process on a programming defect or a failure it cannot go on without (a thread
// that cannot start, the random source gone). Prints "fatal: " and the text, then aborts.

#include <string_view>

namespace tandra {

[[noreturn]] void fatal(std::string_view what);

}  // namespace tandra
