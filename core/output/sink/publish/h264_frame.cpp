#include "output/sink/publish/h264_frame.h"

#include "output/h264/parameter_sets.h"
#include "output/h264/repack.h"

namespace tandra::output {

std::vector<uint8_t> h264_frame_for_publish(std::span<const uint8_t> packet, bool keyframe,
                                            std::span<const uint8_t> parameters) {
    return h264::repack_annex_b(packet, keyframe, parameters);
}

std::vector<uint8_t> annex_b_parameters(std::span<const uint8_t> header) {
    return h264::avcc_to_annex_b(header);
}

}  // namespace tandra::output
