#pragma once
// The core's threads that nobody joins: each ends by itself once what it serves has stopped (a
// card watch once its stream ends, a capture's reader once its handle stops it, a joiner once
// the thread it waits for has ended). They are kept in one process-wide list from their start to
// their end, so that the last close of the core, or the process's exit, can wait for them with a
// bound instead of tearing down the code and the data they still run on.

#include <chrono>
#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace tandra {

// Starts `body` on a thread named `name` (the system's copy cut as `os_thread_name` cuts it),
// listed until the body returns; the system's text when no thread could be made.
std::expected<void, std::string> start_listed_thread(std::string name,
                                                     std::move_only_function<void()> body);

// The names of the listed threads still running, oldest first.
std::vector<std::string> listed_threads();

// Waits until no listed thread runs or `deadline` passes: the names of those still running.
std::vector<std::string> wait_for_listed_threads(std::chrono::steady_clock::time_point deadline);

}  // namespace tandra
