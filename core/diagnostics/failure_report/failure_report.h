#pragma once
// The process-wide log hook the front end registers, and the report of a failure that ends a
// core thread: "[panic] thread 'name' panicked at file:line:column: message", through the hook,
// or to standard error without one. A failure while a report is being written (in the hook, or on
// another thread at the same moment) only writes a short line to standard error, so a failing
// hook cannot recurse into itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tandra {

// UTF-8 without a NUL at the end and without a line break.
using LogHook = void (*)(const char* text, uint64_t length);

// Replaces the hook atomically (null: none). The first call installs the failure report as the
// process's handler of failures that end it, once per process.
void set_log_hook(LogHook hook);
LogHook current_log_hook();

struct FailureLocation {
    std::string file;
    uint32_t line = 0;
    uint32_t column = 0;
};

struct Failure {
    std::optional<std::string> message;
    std::optional<FailureLocation> location;
    std::optional<std::string> thread_name;
    uint64_t thread_id = 0;
    bool main_thread = false;
};

// The message, or "(a panic without a message)".
std::string failure_message(const Failure& failure);

// Writes the failure's one line. `standard_error` receives whole texts (line break included).
void report_failure(const Failure& failure,
                    const std::function<void(std::string_view)>& standard_error);
void report_failure(const Failure& failure);

// The failure being handled on this thread as the failure report sees it: the current
// exception's text, this thread's name and id.
Failure current_failure();

}  // namespace tandra
