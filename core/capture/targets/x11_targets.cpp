#include "capture/targets/x11_targets.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "x11/x_connections.h"

namespace tandra::capture {

namespace {

::Display* as_display(void* display) {
    return static_cast<::Display*>(display);
}

// One property of a window as its raw items; empty when it is not there or of another type.
struct Property {
    std::vector<unsigned char> bytes;
    int format = 0;
    unsigned long items = 0;
};

Property read_property(::Display* display, Window window, const char* name, Atom type) {
    Property out;
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) {
        return out;
    }
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Up to 4 MB of 32-bit units: far past any title or client list.
    if (XGetWindowProperty(display, window, atom, 0, 1L << 20, False, type, &actual, &format,
                           &items, &after, &data) != Success) {
        return out;
    }
    if (data && actual == type && (format == 8 || format == 32)) {
        // Xlib hands 32-bit items as longs.
        const size_t unit = format == 32 ? sizeof(long) : 1;
        out.bytes.assign(data, data + items * unit);
        out.format = format;
        out.items = items;
    }
    if (data) {
        XFree(data);
    }
    return out;
}

std::string text_property(::Display* display, Window window, const char* name, Atom type) {
    const Property p = read_property(display, window, name, type);
    if (p.format != 8) {
        return {};
    }
    std::string text(p.bytes.begin(), p.bytes.end());
    return text;
}

std::string window_title(::Display* display, Window window) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string title = text_property(display, window, "_NET_WM_NAME", utf8);
    if (title.empty()) {
        title = text_property(display, window, "WM_NAME", XA_STRING);
    }
    return title;
}

struct ClassTexts {
    std::string instance;
    std::string class_name;
};

// WM_CLASS holds the instance name and then the class name, each ending in a NUL. A property
// with one text only is taken as the class.
ClassTexts window_class(::Display* display, Window window) {
    const std::string both = text_property(display, window, "WM_CLASS", XA_STRING);
    const size_t end_of_instance = both.find('\0');
    if (end_of_instance == std::string::npos) {
        return {{}, both};
    }
    std::string class_name = both.substr(end_of_instance + 1);
    if (const size_t end = class_name.find('\0'); end != std::string::npos) {
        class_name.resize(end);
    }
    return {both.substr(0, end_of_instance), std::move(class_name)};
}

// The EDID block the output's monitor gave the server; empty when it gave none.
std::vector<uint8_t> output_edid(::Display* display, RROutput output) {
    std::vector<uint8_t> edid;
    const Atom atom = XInternAtom(display, RR_PROPERTY_RANDR_EDID, True);
    if (atom == None) {
        return edid;
    }
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // EDID blocks are 128 bytes each, at most 256 of them: 32 kB in 32-bit units.
    if (XRRGetOutputProperty(display, output, atom, 0, 8192, False, False, AnyPropertyType, &actual,
                             &format, &items, &after, &data) == Success &&
        data && format == 8 && actual == XA_INTEGER) {
        edid.assign(data, data + items);
    }
    if (data) {
        XFree(data);
    }
    return edid;
}

std::vector<long> long_items(const Property& p) {
    std::vector<long> out(p.items);
    if (p.format == 32) {
        for (size_t i = 0; i < p.items; ++i) {
            std::memcpy(&out[i], p.bytes.data() + i * sizeof(long), sizeof(long));
        }
    }
    return out;
}

}  // namespace

Result<X11Connection> X11Connection::open(const char* display_name) {
    ::Display* display = x11::open_xlib_display(display_name ? display_name : "");
    if (!display) {
        return fail("no X server at " + std::string(display_name ? display_name : "$DISPLAY"));
    }
    return X11Connection(display);
}

X11Connection::X11Connection(X11Connection&& other) noexcept
    : display_(std::exchange(other.display_, nullptr)) {}

X11Connection::~X11Connection() {
    if (display_) {
        XCloseDisplay(as_display(display_));
    }
}

Result<std::vector<DisplayRecord>> x11_displays(const X11Connection& connection) {
    ::Display* display = as_display(connection.display());
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display, &event_base, &error_base) ||
        !XRRQueryVersion(display, &major, &minor) || (major == 1 && minor < 5)) {
        return fail("the X server has no XRandR 1.5 monitors");
    }
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    std::vector<DisplayRecord> out;
    for (int i = 0; monitors && i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        DisplayRecord record;
        if (char* name = XGetAtomName(display, m.name)) {
            record.name = name;
            XFree(name);
        }
        record.id = record.name;
        record.x = m.x;
        record.y = m.y;
        record.width = m.width < 0 ? 0 : static_cast<uint32_t>(m.width);
        record.height = m.height < 0 ? 0 : static_cast<uint32_t>(m.height);
        record.primary = m.primary != 0;
        XRRScreenResources* resources =
            m.noutput > 0 ? XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display))
                          : nullptr;
        for (int o = 0; resources && o < m.noutput; ++o) {
            DisplayRecord::Output output;
            if (XRROutputInfo* info = XRRGetOutputInfo(display, resources, m.outputs[o])) {
                output.name.assign(info->name, static_cast<size_t>(info->nameLen));
                XRRFreeOutputInfo(info);
            }
            output.edid = output_edid(display, m.outputs[o]);
            record.outputs.push_back(std::move(output));
        }
        if (resources) {
            XRRFreeScreenResources(resources);
        }
        out.push_back(std::move(record));
    }
    if (monitors) {
        XRRFreeMonitors(monitors);
    }
    return out;
}

namespace {

WindowRecord describe_window(::Display* display, Window window, uint64_t order) {
    WindowRecord record;
    record.order = order;
    record.window = static_cast<uint64_t>(window);
    record.title = window_title(display, window);
    ClassTexts class_texts = window_class(display, window);
    record.class_name = std::move(class_texts.class_name);
    record.instance = std::move(class_texts.instance);
    const std::vector<long> pid =
        long_items(read_property(display, window, "_NET_WM_PID", XA_CARDINAL));
    if (!pid.empty() && pid[0] > 0 && pid[0] <= long{INT32_MAX}) {
        record.pid = static_cast<uint32_t>(pid[0]);
        Executable exe = executable_of(record.pid);
        record.path = std::move(exe.path);
        record.exe = std::move(exe.name);
    }
    return record;
}

}  // namespace

std::vector<WindowRecord> x11_windows(const X11Connection& connection) {
    ::Display* display = as_display(connection.display());
    const Property list =
        read_property(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW);
    std::vector<WindowRecord> out;
    uint64_t order = 0;
    for (const long item : long_items(list)) {
        out.push_back(describe_window(display, static_cast<Window>(item), ++order));
    }
    return out;
}

std::optional<WindowRecord> x11_active_window(const X11Connection& connection) {
    ::Display* display = as_display(connection.display());
    const std::vector<long> active = long_items(
        read_property(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW));
    if (active.empty() || active[0] == 0) {
        return std::nullopt;
    }
    return describe_window(display, static_cast<Window>(active[0]), 1);
}

Executable executable_of(uint64_t pid) {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(
        std::filesystem::path("/proc") / std::to_string(pid) / "exe", error);
    if (error) {
        return {};
    }
    return {exe.string(), exe.filename().string()};
}

}  // namespace tandra::capture
