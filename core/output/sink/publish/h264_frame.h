#pragma once
// One H.264 access unit in the form the WHIP and Quillet publishers take: Annex B with 4-byte
// start codes, and every keyframe carrying its track's parameter sets in front unless it already
// holds a sequence parameter set. The unit may come in Annex B form (3- or 4-byte start codes) or
// with 4-byte big-endian lengths. Never fails. The output's H.264 byte forms (output/h264) do the
// work: these are the publishing sinks' names for them.

#include <cstdint>
#include <span>
#include <vector>

namespace tandra::output {

std::vector<uint8_t> h264_frame_for_publish(std::span<const uint8_t> packet, bool keyframe,
                                            std::span<const uint8_t> parameters);

// A video track's parameter sets in Annex B form from the encoder's header data: an AVC
// configuration record (first byte 1) is unpacked, anything else is kept as it is.
std::vector<uint8_t> annex_b_parameters(std::span<const uint8_t> header);

}  // namespace tandra::output
