// The prefix variable-length integer of the Quillet wire: 1 to 9 bytes, big-endian, the count of
// leading one bits of the first byte giving the length (no 7-byte form).
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillet::coding {

// Error codes of the writers and readers.
inline constexpr int kOk = 0;
inline constexpr int kTruncated = 1;  // input ends early (wait for more), or output too small
inline constexpr int kTooLarge = 2;   // 2^62 or more
inline constexpr int kMalformed = 3;  // reserved form, count over its limit, bad parameter key
inline constexpr int kBadUtf8 = 4;

inline constexpr uint64_t kVarIntLimit = (uint64_t{1} << 62) - 1;

// Bytes the value takes (0 for 2^62 or more).
size_t VarIntSize(uint64_t value);

// Writes the value into out (room bytes); answers the bytes written, 0 on failure with error set
// to kTooLarge or kTruncated. Nothing is written on failure.
size_t EncodeVarInt(uint64_t value, uint8_t* out, size_t room, int* error = nullptr);

// Reads one value; answers the bytes consumed, 0 on failure with error set to kTruncated (nothing
// consumed) or kMalformed (first byte 0xFC or 0xFD).
size_t DecodeVarInt(const uint8_t* in, size_t available, uint64_t* value, int* error = nullptr);

}  // namespace quillet::coding
