#include "gpu/surface/window_environment.h"

#include <cstdlib>

#include "gpu/library.h"

namespace tandra::gpu {

void prepare_window_environment() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (display && *display) {
        choose_egl_platform("x11");
    } else if (wayland && *wayland) {
        choose_egl_platform("wayland");
    }
    prepare_headless_environment();
}

}  // namespace tandra::gpu
