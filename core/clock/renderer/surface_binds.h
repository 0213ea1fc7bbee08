#pragma once
// Binding a native window to one of the renderer's surfaces, letting it go, and asking for its
// picture again. A null handle or a number naming no surface is refused.

#include <cstdint>

#include "clock/renderer/renderer_handle.h"

namespace tandra {

// A window of 0 unbinds: the window's presenter shows nothing more when this returns, and the
// clock has let its surface go (or a second passed). A window needs its X11 display connection.
// -1 refused, 0 done.
int32_t surface_bind(TandraRenderer* handle, uint32_t number, uint64_t window, void* display,
                     uint32_t width, uint32_t height);

// -1 refused, 0 asked (nothing happens while no window is bound).
int32_t surface_wake(TandraRenderer* handle, uint32_t number);

}  // namespace tandra
