#include "gpu/surface/window_environment.h"

#include <cstdlib>

#include "gpu/library.h"

namespace tandra::gpu {

void prepare_window_environment() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (display && *display) {
        setenv("EGL_PLATFORM", "x11", 0);
    } else if (wayland && *wayland) {
        setenv("EGL_PLATFORM", "wayland", 0);
    }
    prepare_headless_environment();
}

}  // namespace tandra::gpu
