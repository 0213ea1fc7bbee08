#pragma once
// The larger magnitude of a frame's two samples, as std::fmax(|left|, |right|) gives it (a
// channel that is not a number is passed over) without the library call that std::fmax is.

namespace tandra::audio {

inline float larger_magnitude(float left, float right) {
    const float a = __builtin_fabsf(left);
    const float b = __builtin_fabsf(right);
    // Both are +0 or more, so equal ones are the same number.
    return a > b || b != b ? a : b;
}

}  // namespace tandra::audio
