#pragma once
// Displays and windows of an X11 desktop. Displays are XRandR's monitors (each output, or a
// monitor the user set up across several), each with its outputs and the EDID their monitors
// gave; windows are the window manager's client list (`_NET_CLIENT_LIST`), each with its id, its
// title (`_NET_WM_NAME`, else `WM_NAME`), its class texts (`WM_CLASS`) and the process
// `_NET_WM_PID` names, with that process's executable from /proc.

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "capture/targets/target_records.h"

namespace tandra::capture {

// An open connection to an X server; closed when it goes.
class X11Connection {
  public:
    // The server named by `display_name` (null: $DISPLAY).
    static Result<X11Connection> open(const char* display_name);
    X11Connection(X11Connection&& other) noexcept;
    X11Connection& operator=(X11Connection&&) = delete;
    ~X11Connection();
    void* display() const { return display_; }

  private:
    explicit X11Connection(void* display) : display_(display) {}
    void* display_;
};

Result<std::vector<DisplayRecord>> x11_displays(const X11Connection& connection);

// A desktop without a window manager's list has no windows to offer: an empty list.
std::vector<WindowRecord> x11_windows(const X11Connection& connection);

// The window the root's `_NET_ACTIVE_WINDOW` names, described like a listed one (order 1); none
// when no window is active.
std::optional<WindowRecord> x11_active_window(const X11Connection& connection);

// The executable of a process: its full path and file name from /proc/<pid>/exe; empty when the
// process is gone or not ours to look at.
struct Executable {
    std::string path;
    std::string name;
};
Executable executable_of(uint64_t pid);

}  // namespace tandra::capture
