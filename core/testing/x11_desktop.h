#pragma once
// A desktop for the tests that list or capture windows: an Xvfb of the test's own with a
// connection to it, and top-level windows named as applications name theirs. Xvfb runs no window
// manager, so the test lists the clients in the root window itself, as a manager would.
//
// Include last: Xlib's macros (None, Bool, Status) would break headers after it.

#include <cstdint>
#include <string>
#include <vector>

#include "testing/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tandra::testing {

// Sets the text property `name` of `window`, of type `type` ("UTF8_STRING", "STRING").
inline void set_text_property(Display* display, Window window, const char* name, const char* type,
                              const std::string& bytes) {
    XChangeProperty(display, window, XInternAtom(display, name, False),
                    XInternAtom(display, type, False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}

// An unmapped 10 x 10 top-level window with its title, its WM_CLASS (instance and class, each
// ended by a NUL) and, when `pid` is positive, the process it names as its own.
inline Window client_window(Display* display, const std::string& title, const std::string& wm_class,
                            long pid) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    set_text_property(display, window, "_NET_WM_NAME", "UTF8_STRING", title);
    set_text_property(display, window, "WM_CLASS", "STRING", wm_class);
    if (pid > 0) {
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    return window;
}

// Lists `clients` in the root window's _NET_CLIENT_LIST, in that order, and waits until the
// server holds the list.
inline void publish_clients(Display* display, const std::vector<Window>& clients) {
    const std::vector<long> ids(clients.begin(), clients.end());
    XChangeProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(ids.data()),
                    static_cast<int>(ids.size()));
    XSync(display, False);
}

// The test's Xvfb, a connection to it (null when the server did not start or took no
// connection) and the windows listed as the manager's clients.
struct X11Desktop {
    XvfbServer server;
    Display* display = nullptr;
    std::vector<Window> clients;

    X11Desktop() {
        if (!server.name().empty()) {
            display = XOpenDisplay(server.name().c_str());
        }
    }
    ~X11Desktop() {
        if (display) {
            XCloseDisplay(display);
        }
    }
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    Window root() const { return DefaultRootWindow(display); }

    // A mapped top-level window filled with `colour` (0xRRGGBB), listed as a client.
    Window open_window(const std::string& title, int x, int y, uint32_t w, uint32_t h,
                       unsigned long colour) {
        const Window window = XCreateSimpleWindow(display, root(), x, y, w, h, 0, 0, colour);
        set_text_property(display, window, "_NET_WM_NAME", "UTF8_STRING", title);
        XSetWindowAttributes keep{};
        keep.override_redirect = True;  // placed where asked, as no manager moves it
        XChangeWindowAttributes(display, window, CWOverrideRedirect, &keep);
        XMapWindow(display, window);
        clients.push_back(window);
        publish();
        return window;
    }
    void close_window(Window window) {
        std::erase(clients, window);
        XDestroyWindow(display, window);
        publish();
    }
    void publish() { publish_clients(display, clients); }
    void fill_root(unsigned long colour) {
        XSetWindowBackground(display, root(), colour);
        XClearWindow(display, root());
        XSync(display, False);
    }
};

}  // namespace tandra::testing
