#pragma once
// The sRGB encoding of one linear channel in 32-bit floats, as the colour reports write it.
// Values above 1 stay above 1; the caller keeps the channel from going below 0.

namespace tandra::render {

float srgb_encode(float linear);

}  // namespace tandra::render
