#include "x11/x_connections.h"

#include <mutex>

#include <xcb/xcb.h>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xge.h>

namespace tandra::x11 {
namespace {

// Held while a connection is made, and while the kept member of libXext's list is.
std::mutex& connecting() {
    static std::mutex lock;
    return lock;
}

// The connection that keeps libXext's generic-event list from ever being emptied; made once, on
// the server of the first connection opened here, and never closed. Only its membership counts:
// once it has joined, nothing is sent or read on it, so it outlives its server harmlessly.
Display* list_keeper = nullptr;

const char* name_or_environment(const std::string& display_name) {
    return display_name.empty() ? nullptr : display_name.c_str();
}

}  // namespace

void use_xlib_threads() {
    static std::once_flag once;
    std::call_once(once, [] { XInitThreads(); });
}

_XDisplay* open_xlib_display(const std::string& display_name) {
    use_xlib_threads();
    std::lock_guard hold(connecting());
    Display* display = XOpenDisplay(name_or_environment(display_name));
    if (display == nullptr || list_keeper != nullptr) {
        return display;
    }
    Display* keeper = XOpenDisplay(name_or_environment(display_name));
    if (keeper == nullptr) {
        // No connection of ours may exist without the keeper: this one is refused like the server's
        // refusal of the keeper, and the next open tries both again.
        XCloseDisplay(display);
        return nullptr;
    }
    int event_base = 0;
    int error_base = 0;
    XGEQueryExtension(keeper, &event_base, &error_base);
    list_keeper = keeper;
    return display;
}

xcb_connection_t* connect_xcb(const std::string& display_name, int* screen) {
    std::lock_guard hold(connecting());
    return xcb_connect(name_or_environment(display_name), screen);
}

}  // namespace tandra::x11
