#pragma once
// The easing curves the overlay's animations share, and CSS-style cubic timing curves.

#include <cstdint>

namespace tandra::chat_overlay {

// A cubic Bezier from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2): the curve
// parameter found by 24 halvings, y taken at the final interval's midpoint. x is clamped to 0..1.
float cubic_bezier(float x1, float y1, float x2, float y2, float x);

float ease_in_out(float x);     // cubic-bezier(0.42, 0, 0.58, 1)
float ease_ping_pong(float x);  // 0 -> 1 -> 0 over one period
float ease_shake(float x);      // 0 -> -2 -> +2 -> 0 over one period

// (elapsed mod period) / period with the remainder taken non-negative; 0 for a period of 0.
float phase_of(int64_t elapsed, uint32_t period);

}  // namespace tandra::chat_overlay
