#pragma once
// Xlib's own handler of protocol errors ends the process. A preview window the front end destroys
// while the graphics library still draws into it (or any other stale window id) raises such an
// error on a connection we don't own, so the process's handler is replaced by one that writes the
// error to the log and goes on.

#include <functional>
#include <string>
#include <string_view>

namespace tandra::render {

// The line written for one error: "[preview-present] X error ignored: <text> (request
// <major>.<minor>, resource 0x<id>)\n".
std::string x_error_line(std::string_view text, int major, int minor, unsigned long resource);

// Installs the handler for the whole process (every Xlib connection), sending each line to
// `log`; installing again replaces the sink. Safe to call from any thread.
void install_x_error_log(std::function<void(const std::string& line)> log);

}  // namespace tandra::render
