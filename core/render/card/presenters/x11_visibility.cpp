#include "render/card/presenters/x11_visibility.h"

#include <X11/Xlib.h>

namespace tandra::present {

bool x11_window_hidden(void* display, uint32_t window) {
    if (!display || window == 0) {
        return false;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(static_cast<Display*>(display), window, &attributes) == 0) {
        return true;
    }
    return attributes.map_state != IsViewable;
}

}  // namespace tandra::present
