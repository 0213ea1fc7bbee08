#pragma once
// The threads that read pictures off the frame thread: how many, and how one is started.

#include <functional>
#include <optional>
#include <string>

#include "base/thread.h"

namespace tandra::render {

// Starts one named thread running `body`; none when the system refuses the thread.
using ThreadStarter =
    std::function<std::optional<NamedThread>(std::string name, std::function<void()> body)>;
std::optional<NamedThread> start_named_thread(std::string name, std::function<void()> body);

// The number of reader threads for this many logical processors: 2 to 4, and 4 when it is
// unknown (0).
unsigned picture_worker_count(unsigned processors);

}  // namespace tandra::render
