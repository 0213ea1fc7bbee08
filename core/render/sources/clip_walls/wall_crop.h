#pragma once
// A wall's crop setting as a proxy key takes it: a fraction that is a multiple of 1/10000.

namespace tandra::render::clip_walls {

// Non-finite counts as 0; clamped to 0 ... 0.45, times 10000, rounded to the nearest integer,
// kept within 0 ... 65535 and divided by 10000.
double quantize_crop(double fraction);

}  // namespace tandra::render::clip_walls
