#pragma once
// The program drawn at an asked size into a buffer the front end owns, in the layout of a 32-bit
// RGB picture (each pixel one native-endian 0xffRRGGBB word: blue, green, red, 255 on this
// system's byte order). Drawn by the program's renderer on its own thread between two ticks, so a
// caller that sleeps between tries still gets it.

#include <cstdint>

#include "clock/clock_shared.h"

namespace tandra {

inline constexpr int32_t program_snapshot_written = 0;
inline constexpr int32_t program_snapshot_refused = -1;    // bad arguments
inline constexpr int32_t program_snapshot_not_ready = 1;   // no collection shown, no renderer yet or nothing on air
inline constexpr int32_t program_snapshot_failed = 2;      // the renderer holds an error

// Writes width x height x 4 bytes into `out` only on success; the caller checked the buffer.
int32_t program_snapshot_answer(clock::ClockShared& shared, uint32_t width, uint32_t height,
                                uint8_t* out, int64_t unix_ms);

}  // namespace tandra
