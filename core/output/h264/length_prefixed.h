#pragma once
// Access units in the length-prefixed form (each NAL unit behind its length as a 4-byte
// big-endian number) that FLV and the Quillet library carry.

#include <cstdint>
#include <span>
#include <vector>

namespace tandra::output::h264 {

// FLV's video payload: Annex B data (see `is_annex_b`) has every non-empty unit written behind
// its length; any other data is taken as length-prefixed already and copied unchanged.
std::vector<uint8_t> length_prefixed_access_unit(std::span<const uint8_t> access_unit);

// The Quillet link's frame: every unit of an Annex B access unit except SEI and access unit
// delimiters, behind its length; data without a start code gives nothing.
std::vector<uint8_t> annexb_to_length_prefixed(std::span<const uint8_t> access_unit);

// True when one of the Annex B access unit's units is an IDR slice.
bool is_idr_access_unit(std::span<const uint8_t> access_unit);

}  // namespace tandra::output::h264
