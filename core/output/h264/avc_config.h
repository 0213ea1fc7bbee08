#pragma once
// The AVC decoder configuration record (ISO/IEC 14496-15) of a video track: version 1, the SPS's
// profile, constraint and level bytes, 4-byte NAL lengths, one SPS and one PPS behind 16-bit
// lengths, and for the profiles whose SPS carries them the chroma format and bit depths. A
// parameter set longer than 65,535 bytes cannot be described by the record and is refused.

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace tandra::output::h264 {

// The record of the Quillet link: tolerant of a short or damaged SPS (a missing profile, constraint
// or level byte is 100, 0 and 31; an SPS too short to read gives no extension, and reading past
// its end reads zeros). The extension follows for the profiles 44, 83, 86, 100, 110, 118, 122,
// 128, 134, 135, 138, 139 and 244.
Result<std::vector<uint8_t>> avc_decoder_config(std::span<const uint8_t> sps,
                                                std::span<const uint8_t> pps);

// The record of the FLV video sequence header from the encoder's header data: data longer than 6
// bytes beginning with 1 is a record already and comes back as it is; otherwise the first SPS
// and the first PPS of the Annex B data make it, the extension following for the profiles 100,
// 110, 122 and 244. A missing set, an SPS shorter than 4 bytes or a damaged SPS is refused.
Result<std::vector<uint8_t>> avc_config_record(std::span<const uint8_t> extradata);

}  // namespace tandra::output::h264
