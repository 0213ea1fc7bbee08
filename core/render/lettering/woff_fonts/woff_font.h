#pragma once
// A WOFF font file turned back into the TrueType/OpenType bytes it packs: its tables, each
// inflated with zlib when stored smaller, laid out after a fresh table directory, four-byte
// aligned. The result is read like any font file.

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace tandra::render {

// Fonts past this many bytes once unpacked are refused, so a small hostile file cannot ask for
// any amount of memory.
inline constexpr uint64_t largest_unpacked_font = 64ull << 20;

bool is_woff(std::span<const uint8_t> bytes);

// Fails with "not a WOFF font", "damaged WOFF font: <what>" or "WOFF font too large".
Result<std::vector<uint8_t>> sfnt_from_woff(std::span<const uint8_t> woff);

}  // namespace tandra::render
