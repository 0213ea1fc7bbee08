#pragma once
// A video track's parameter sets (SPS and PPS): found in an Annex B byte string, or taken out of
// the encoder's header data into Annex B form with 4-byte start codes.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandra::output::h264 {

struct ParameterSets {
    std::vector<uint8_t> sps;  // whole NAL units, header byte included
    std::vector<uint8_t> pps;
    friend bool operator==(const ParameterSets&, const ParameterSets&) = default;
};

// The last SPS and the last PPS of an Annex B byte string (an access unit or an encoder's header
// data); none when either is missing.
std::optional<ParameterSets> find_parameter_sets(std::span<const uint8_t> annex_b);

// The encoder's header data in Annex B form: an AVC configuration record (first byte 1) gives its
// SPS and PPS, each behind 00 00 00 01, as far as their lengths stay within the record; anything
// else is Annex B already and comes back as it is. Never fails.
std::vector<uint8_t> avcc_to_annex_b(std::span<const uint8_t> extradata);

}  // namespace tandra::output::h264
