#include "automation/triggers/x11_front_window.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "capture/targets/desktop_targets.h"
#include "capture/targets/x11_targets.h"
#include "x11/x_connections.h"

namespace tandra {

namespace {

class X11ForegroundWatcher : public ForegroundWatcher {
  public:
    explicit X11ForegroundWatcher(const char* display) {
        int screen_number = 0;
        connection_ = x11::connect_xcb(display ? display : "", &screen_number);
        if (xcb_connection_has_error(connection_)) {
            return;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screen_number && screens.rem > 0; ++i) {
            xcb_screen_next(&screens);
        }
        if (screens.rem == 0) {
            return;
        }
        root_ = screens.data->root;
        active_ = atom("_NET_ACTIVE_WINDOW");
        name_ = atom("_NET_WM_NAME");
        utf8_ = atom("UTF8_STRING");
        pid_ = atom("_NET_WM_PID");
        usable_ = active_ != XCB_ATOM_NONE;
    }
    ~X11ForegroundWatcher() override { xcb_disconnect(connection_); }

    std::optional<std::string> front_unavailable() override {
        std::lock_guard lock(mutex_);
        if (!usable_ || xcb_connection_has_error(connection_)) {
            return "the X display can't be reached";
        }
        return std::nullopt;
    }

    std::optional<FrontWindow> current_front() override {
        std::lock_guard lock(mutex_);
        const std::vector<uint8_t> active = property(root_, active_, XCB_ATOM_WINDOW);
        if (active.size() < 4) {
            return std::nullopt;
        }
        uint32_t window = 0;
        std::memcpy(&window, active.data(), 4);
        if (window == XCB_WINDOW_NONE) {
            return std::nullopt;
        }
        FrontWindow front;
        front.window = window;
        const std::vector<uint8_t> title = property(window, name_, utf8_);
        const std::vector<uint8_t> old_title =
            title.empty() ? property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : title;
        front.title.assign(old_title.begin(), old_title.end());
        const std::vector<uint8_t> pid = property(window, pid_, XCB_ATOM_CARDINAL);
        if (pid.size() >= 4) {
            std::memcpy(&front.pid, pid.data(), 4);
            if (front.pid > 0) {
                capture::Executable exe = capture::executable_of(front.pid);
                front.executable = std::move(exe.path);
                front.program = std::move(exe.name);
            }
        }
        return front;
    }

    bool window_alive(uint64_t window) override {
        std::lock_guard lock(mutex_);
        xcb_generic_error_t* error = nullptr;
        auto* reply = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, xcb_window_t(window)), &error);
        std::free(error);
        const bool alive = reply != nullptr;
        std::free(reply);
        return alive;
    }

  private:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    // The property's bytes when it has the type; empty otherwise (or for a window that is gone).
    std::vector<uint8_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        std::vector<uint8_t> out;
        if (name == XCB_ATOM_NONE || type == XCB_ATOM_NONE) {
            return out;
        }
        xcb_generic_error_t* error = nullptr;
        auto* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1 << 16), &error);
        std::free(error);
        if (reply != nullptr && reply->type == type) {
            const auto* bytes = static_cast<const uint8_t*>(xcb_get_property_value(reply));
            out.assign(bytes, bytes + xcb_get_property_value_length(reply));
        }
        std::free(reply);
        return out;
    }

    std::mutex mutex_;  // one question at a time on the connection
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t active_ = XCB_ATOM_NONE;
    xcb_atom_t name_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    xcb_atom_t pid_ = XCB_ATOM_NONE;
    bool usable_ = false;
};

class UnknownForeground : public ForegroundWatcher {
  public:
    explicit UnknownForeground(std::string why) : why_(std::move(why)) {}
    std::optional<FrontWindow> current_front() override { return std::nullopt; }
    bool window_alive(uint64_t) override { return false; }
    std::optional<std::string> front_unavailable() override { return why_; }

  private:
    std::string why_;
};

}  // namespace

std::shared_ptr<ForegroundWatcher> open_x11_foreground_watcher(const char* display) {
    return std::make_shared<X11ForegroundWatcher>(display);
}

std::shared_ptr<ForegroundWatcher> foreground_watcher_for(const char* wayland_display,
                                                          const char* session_type,
                                                          const char* x_display) {
    switch (capture::desktop_kind(wayland_display, session_type, x_display)) {
        case capture::DesktopKind::wayland:
            return std::make_shared<UnknownForeground>(
                "a Wayland desktop doesn't say which window is in front");
        case capture::DesktopKind::none:
            return std::make_shared<UnknownForeground>("there's no X display to ask");
        case capture::DesktopKind::x11:
            break;
    }
    return open_x11_foreground_watcher(x_display);
}

std::shared_ptr<ForegroundWatcher> desktop_foreground_watcher() {
    return foreground_watcher_for(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                                  std::getenv("DISPLAY"));
}

std::optional<std::string> front_app_unavailable_reason() {
    return desktop_foreground_watcher()->front_unavailable();
}

}  // namespace tandra
