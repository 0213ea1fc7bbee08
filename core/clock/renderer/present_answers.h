#pragma once
// The work of the window-presentation entry points: windows attached to and detached from a
// present target, the view and the pictures the front end gives a target, a presenter woken, and
// what a target's presenter answers of itself. A target code that names no target, or a null
// handle, does nothing and answers the empty answer.

#include <cstdint>
#include <optional>
#include <string>

#include "clock/windows/present_settings.h"
#include "clock/renderer/renderer_handle.h"

namespace tandra {

// The surface number of a target code: 0 main, 1 vertical, 2 studio preview, 1000 + n projector n
// (n from 1).
std::optional<uint32_t> present_target_surface(int32_t target);

// Kinds 1 to 5 attach a window (its size at least 1 x 1); any other kind detaches, returning once
// nothing more is shown in the window (at most about a second). On this system X11 windows (kind
// 3: the window's id first, the Xlib display second) and Wayland surfaces (kind 4: the wl_surface*
// first, the wl_display* second) are presented to; other kinds are recorded as attached windows
// that cannot be presented to.
void present_attach(TandraRenderer* handle, int32_t target, uint32_t kind, uint64_t first,
                    uint64_t second, int32_t width, int32_t height);

void present_view(TandraRenderer* handle, int32_t target, const clock::PresentViewRecord& view);
void present_picture(TandraRenderer* handle, int32_t target, clock::PresentPictureSlot slot,
                     const uint8_t* pixels, uint32_t width, uint32_t height, uint64_t stride);
void present_kick(TandraRenderer* handle, int32_t target);

// 1 pictures arrive, -1 the window cannot be presented to (and a bad target or handle), 2
// attached but no presenter made yet, 3 the window not visible, 0 otherwise.
int32_t present_state(const TandraRenderer* handle, int32_t target);
uint64_t present_count(const TandraRenderer* handle, int32_t target);
// Why the window cannot be presented to (a lost device among them), else empty.
std::string present_note(const TandraRenderer* handle, int32_t target);
// The running presenter's statistics line, else empty.
std::string present_stats_text(const TandraRenderer* handle, int32_t target);

// The target's settings as last given, for a presenter made later.
std::optional<clock::PresentTargetSettings> present_settings(const TandraRenderer* handle,
                                                             int32_t target);

}  // namespace tandra
