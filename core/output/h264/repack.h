#pragma once
// An access unit rewritten for the senders that want Annex B (the WHIP and Quillet sinks): every
// unit behind a 4-byte start code without its trailing zeros, and a keyframe that holds no
// sequence parameter set of its own led by the track's parameter sets. The access unit may come
// in Annex B form or with 4-byte lengths. Never fails.

#include <cstdint>
#include <span>
#include <vector>

namespace tandra::output::h264 {

// `parameter_sets`: the track's parameter sets in Annex B form, put in front unchanged (possibly
// empty).
std::vector<uint8_t> repack_annex_b(std::span<const uint8_t> access_unit, bool keyframe,
                                    std::span<const uint8_t> parameter_sets);

}  // namespace tandra::output::h264
