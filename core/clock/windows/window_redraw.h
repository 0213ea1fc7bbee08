#pragma once
// Whether a preview window needs a newly composed picture on this tick: only when something it
// shows changed or moves. An unchanging scene is composed once and then left on the window, whose
// presenter shows it again by itself when the window is exposed or its overlay changes.

#include <cstdint>
#include <optional>

#include "clock/clock_shared.h"
#include "clock/windows/window_binding.h"

namespace tandra::clock {

// The marker recorded for a picture that was still moving: it matches no collection's, so the
// next tick composes the window again.
inline constexpr uint64_t moving_window_marker = UINT64_MAX;

// Due when the window asked to be presented again, was never shown anything at this binding, is
// now another size, shows an older collection (or a moving picture), or when the picture changes
// by itself at this tick (`animating`).
bool window_picture_due(const BoundWindow& window, const std::optional<PresentedPicture>& last,
                        uint64_t program_marker, bool animating);

}  // namespace tandra::clock
