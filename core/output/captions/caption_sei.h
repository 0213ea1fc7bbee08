#pragma once
// One caption byte pair as an H.264 SEI NAL unit (an ATSC A/53 cc_data message registered by
// ITU-T T.35), and its place in an access unit in Annex-B form: before the first coded slice.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "output/captions/cea608_code.h"

namespace tandra::output {

// The NAL unit without a start code: the pair on field 1 (CC1), null padding on field 2, with
// emulation-prevention bytes where the payload needs them.
std::vector<uint8_t> caption_sei_nal(BytePair pair);

// The bytes of a NAL unit's payload with 0x03 put in wherever two zero bytes would be followed
// by a byte below 4.
std::vector<uint8_t> add_emulation_prevention(std::span<const uint8_t> payload);

// Puts 00 00 00 01 and the NAL unit before the start code of the first coded slice (NAL types
// 1 to 5), or at the end when there is none. Nothing when the access unit does not begin with a
// start code.
std::optional<std::vector<uint8_t>> insert_caption_nal(std::span<const uint8_t> access_unit,
                                                       std::span<const uint8_t> nal_unit);

}  // namespace tandra::output
