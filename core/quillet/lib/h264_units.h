#pragma once
// The H.264 byte forms the link needs: NAL units of an Annex B stream, an access unit behind
// 4-byte big-endian lengths (without SEI and delimiters), whether it holds an IDR slice, the
// last SPS and PPS of a stream, and the AVC decoder configuration record the video track is
// registered with. Pure functions.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tandra::quillet {

using Bytes = std::vector<uint8_t>;

std::vector<std::span<const uint8_t>> split_annexb(std::span<const uint8_t> stream);
Bytes annexb_to_length_prefixed(std::span<const uint8_t> access_unit);
bool is_idr_access_unit(std::span<const uint8_t> access_unit);
// (SPS, PPS), each a whole NAL unit with its header; the last of each wins.
std::optional<std::pair<Bytes, Bytes>> find_parameter_sets(std::span<const uint8_t> stream);
// Nothing when the SPS or the PPS is longer than its 16-bit length field can say: such a set is
// refused rather than written with a cut length.
std::optional<Bytes> avc_decoder_config(std::span<const uint8_t> sps, std::span<const uint8_t> pps);

inline constexpr size_t parameter_set_limit = 65535;

}  // namespace tandra::quillet
