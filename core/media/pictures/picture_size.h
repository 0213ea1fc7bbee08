#pragma once
// Limits on the sizes a decoder or a camera reports, checked before any picture is allocated
// from them: a broken file or device must not make the core allocate gigabytes or wrap a size.

#include <cstdint>
#include <optional>

namespace tandra {

inline constexpr int64_t max_picture_side = 16384;
inline constexpr uint64_t max_picture_bytes = uint64_t{1} << 30;

// Both sides positive and at most `max_picture_side`.
bool picture_sides_fit(int64_t width, int64_t height);

// |stride| x rows in 64 bits; none when either is out of range, the product overflows or
// passes `max_picture_bytes`.
std::optional<uint64_t> checked_plane_bytes(int64_t stride, int64_t rows);

// width x height x 4 for a packed RGBA copy; none past the limits.
std::optional<uint64_t> checked_rgba_bytes(int64_t width, int64_t height);

}  // namespace tandra
