#include "render/card/presentation/x_error_log.h"

#include <mutex>

#include <fmt/format.h>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace tandra::render {

namespace {

std::mutex sink_lock;
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> log;
    return log;
}

int log_x_error(Display* display, XErrorEvent* event) {
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text - 1);
    const std::string line =
        x_error_line(text, event->request_code, event->minor_code, event->resourceid);
    std::lock_guard lock(sink_lock);
    if (sink()) {
        sink()(line);
    }
    return 0;
}

}  // namespace

std::string x_error_line(std::string_view text, int major, int minor, unsigned long resource) {
    return fmt::format("[preview-present] X error ignored: {} (request {}.{}, resource {:#x})\n",
                       text, major, minor, resource);
}

void install_x_error_log(std::function<void(const std::string& line)> log) {
    {
        std::lock_guard lock(sink_lock);
        sink() = std::move(log);
    }
    XSetErrorHandler(log_x_error);
}

}  // namespace tandra::render
