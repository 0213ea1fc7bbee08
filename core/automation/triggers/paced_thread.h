#pragma once
// A named engine thread that runs one pass after another with a pause between them. Stopping it
// wakes the pause at once, so it ends as soon as the pass in progress has; the owner joins it.
// A failure inside a pass ends the thread with a line on the error stream, never the process.

#include <chrono>
#include <functional>
#include <string>

#include "base/thread.h"

namespace tandra {

// `pass` returns the pause before the next pass.
NamedThread start_paced_thread(std::string name, std::function<std::chrono::milliseconds()> pass);

}  // namespace tandra
