#pragma once
// The feed numbers of a Quillet stream's stems, in stem order: 0 for the first (the program mix),
// then 100, 101, 102 ...; each stem's sound arrives in the encode under its number.

#include <cstddef>
#include <cstdint>

namespace tandra::quillet {

inline constexpr uint64_t stem_feed_number(size_t stem) { return stem == 0 ? 0 : 99 + stem; }

}  // namespace tandra::quillet
