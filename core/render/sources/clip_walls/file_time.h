#pragma once
// A clip file's modification time in milliseconds since 1970, from the file system's count of
// 100-nanosecond units since 1601.

#include <cstdint>
#include <optional>

namespace tandra::render::clip_walls {

inline constexpr uint64_t file_time_1970 = 116444736000000000u;

// (units - 116444736000000000) / 10000; 0 without a time or for one before 1970.
int64_t file_time_unix_ms(std::optional<uint64_t> units_since_1601);

}  // namespace tandra::render::clip_walls
