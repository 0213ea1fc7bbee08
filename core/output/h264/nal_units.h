#pragma once
// The NAL units of an H.264 access unit, as slices of its bytes. One scan serves every form the
// output reads: at each position a 00 00 01 is a 3-byte start code and a 00 00 00 01 a 4-byte
// one; a unit runs from the end of one start code to the beginning of the next (or the end);
// bytes before the first start code belong to no unit. A run of more than three zeros before a
// 01 leaves the extra zeros at the end of the unit before it.

#include <cstdint>
#include <span>
#include <vector>

namespace tandra::output::h264 {

using Bytes = std::vector<uint8_t>;
using Unit = std::span<const uint8_t>;

inline uint8_t nal_type(Unit unit) {
    return unit.empty() ? 0 : static_cast<uint8_t>(unit[0] & 0x1f);
}

inline constexpr uint8_t nal_idr = 5;
inline constexpr uint8_t nal_sei = 6;
inline constexpr uint8_t nal_sps = 7;
inline constexpr uint8_t nal_pps = 8;
inline constexpr uint8_t nal_aud = 9;

inline constexpr uint8_t start_code[] = {0, 0, 0, 1};

// Annex B form: at least 3 bytes beginning 00 00 01, or more than 3 beginning 00 00 00 01.
bool is_annex_b(std::span<const uint8_t> data);

// Every unit of an Annex B byte string, two adjacent start codes giving an empty one.
std::vector<Unit> annex_b_units_with_empty(std::span<const uint8_t> data);

// The non-empty units of an Annex B byte string; none without a start code.
std::vector<Unit> annex_b_units(std::span<const uint8_t> data);

// The units behind 4-byte big-endian lengths, while 4 bytes remain; a length running past the end
// ends the units, and bytes after the last whole unit belong to none.
std::vector<Unit> length_prefixed_units(std::span<const uint8_t> data);

// The units of an access unit in either form (Annex B when `is_annex_b`, else length-prefixed).
std::vector<Unit> access_unit_units(std::span<const uint8_t> data);

// The unit without its trailing zero bytes (cabac zero words), never shorter than one byte when
// it is not empty.
Unit without_trailing_zeros(Unit unit);

}  // namespace tandra::output::h264
