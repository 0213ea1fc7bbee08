#pragma once
// The environment Dawn's OpenGL ES back end needs when windows are to be presented to: with an
// X display named (DISPLAY) and EGL_PLATFORM not set, EGL_PLATFORM=x11, since a surface of an
// instance made for surfaceless EGL offers no format; with only a Wayland display named
// (WAYLAND_DISPLAY), EGL_PLATFORM=wayland. Work without a window behaves the same on each.
// Otherwise, and for the rest, as prepare_headless_environment. Call before the first instance.

namespace tandra::gpu {

void prepare_window_environment();

}  // namespace tandra::gpu
