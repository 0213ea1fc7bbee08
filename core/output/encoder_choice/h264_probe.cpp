#include "output/encoder_choice/h264_probe.h"

extern "C" {
#include <libavutil/log.h>
}

#include <span>
#include <variant>
#include <vector>

#include "base/joined.h"
#include "output/encoder_choice/encoder_candidates.h"
#include "output/encoder_choice/h264_encoder.h"

namespace tandra::output {
namespace {

struct Tried {
    std::optional<std::string> opened;
    std::vector<std::string> failures;
};

Tried try_each(std::span<const EncoderCandidate> candidates, const H264Shape& shape) {
    av_log_set_level(AV_LOG_ERROR);
    Tried tried;
    for (const EncoderCandidate& candidate : candidates) {
        Result<H264Encoder> encoder =
            open_h264_encoder(candidate.encoder, candidate.card, shape, X264Options{});
        if (encoder) {
            if (auto* x264 = std::get_if<X264Encoder>(&*encoder)) {
                (void)finish_x264(*x264);
            }
            tried.opened = candidate.encoder;
            return tried;
        }
        tried.failures.push_back(candidate.encoder + ": " + encoder.error().message);
    }
    return tried;
}

H264Shape probe_shape(uint32_t width, uint32_t height, uint32_t fps_num, uint32_t fps_den,
                      bool low_latency) {
    return H264Shape{width, height, fps_num, fps_den, 4000, 2, low_latency};
}

}  // namespace

Result<std::string> probe_h264_encoders(uint32_t width, uint32_t height, uint32_t fps_num,
                                        uint32_t fps_den, bool low_latency) {
    const AutomaticCandidates candidates = automatic_candidates(gpu::gpu_choice().encode);
    Tried tried = try_each(candidates.candidates,
                           probe_shape(width, height, fps_num, fps_den, low_latency));
    if (tried.opened) {
        return std::move(*tried.opened);
    }
    return fail(joined(tried.failures, "; "));
}

Result<std::string> probe_hardware_h264_encoder(uint32_t width, uint32_t height,
                                                uint32_t fps_num, uint32_t fps_den) {
    gpu::EncodeCard choice = gpu::gpu_choice().encode;
    if (std::holds_alternative<gpu::EncodeSoftware>(choice)) {
        choice = gpu::EncodeAutomatic{};
    }
    std::vector<EncoderCandidate> hardware;
    for (EncoderCandidate& candidate : encoder_candidates(choice)) {
        if (!is_x264_name(candidate.encoder)) {
            hardware.push_back(std::move(candidate));
        }
    }
    if (hardware.empty()) {
        return fail("this computer has no hardware H.264 encoder Studio can use");
    }
    Tried tried = try_each(hardware, probe_shape(width, height, fps_num, fps_den, false));
    if (tried.opened) {
        return std::move(*tried.opened);
    }
    return fail("no hardware H.264 encoder opened (" + joined(tried.failures, "; ") + ")");
}

}  // namespace tandra::output
