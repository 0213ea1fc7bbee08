#include "output/sound_intake/sound_drain.h"

#include "output/ffmpeg_owners/ffmpeg_error_text.h"

#include "base/saturate.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <string>

namespace tandra::output {
namespace {

float take_front(std::deque<float>& queue) {
    if (queue.empty()) return 0.0f;
    const float value = queue.front();
    queue.pop_front();
    return value;
}

}  // namespace

std::expected<void, OutputError> drain_sound_encoder(AVCodecContext& encoder, AVFrame& frame,
                                                     SoundTimeline& timeline, bool flush,
                                                     const SoundPacketSink& sink) {
    const int n = frame.nb_samples > 0 ? frame.nb_samples : 1;
    const bool planar = frame.format == AV_SAMPLE_FMT_FLTP;
    if (!planar && frame.format != AV_SAMPLE_FMT_FLT)
        return std::unexpected(Other{"the sound encoder's frame does not hold 32-bit floats"});
    const std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) {
        av_packet_free(&p);
    });
    if (!packet) return std::unexpected(Other{"out of memory for a sound packet"});

    const auto whole_frame_due = [&] {
        return timeline.left.size() >= static_cast<size_t>(n) &&
               (!timeline.until || saturating_add(timeline.sent, n) <= *timeline.until);
    };
    while (whole_frame_due() || (flush && !timeline.left.empty())) {
        if (const int writable = av_frame_make_writable(&frame); writable < 0)
            return std::unexpected(Other{ffmpeg_error_text(writable)});
        if (planar) {
            auto* left = reinterpret_cast<float*>(frame.data[0]);
            for (int i = 0; i < n; ++i) left[i] = take_front(timeline.left);
            if (frame.ch_layout.nb_channels > 1) {
                auto* right = reinterpret_cast<float*>(frame.data[1]);
                for (int i = 0; i < n; ++i) right[i] = take_front(timeline.right);
            } else {
                for (int i = 0; i < n; ++i) take_front(timeline.right);
            }
        } else {
            auto* pairs = reinterpret_cast<float*>(frame.data[0]);
            for (int i = 0; i < n; ++i) {
                pairs[2 * i] = take_front(timeline.left);
                pairs[2 * i + 1] = take_front(timeline.right);
            }
        }
        frame.pts = timeline.sent;
        timeline.sent += n;
        if (const int sent = avcodec_send_frame(&encoder, &frame); sent < 0)
            return std::unexpected(Other{ffmpeg_error_text(sent)});
        while (avcodec_receive_packet(&encoder, packet.get()) >= 0) {
            sink(*packet);
            av_packet_unref(packet.get());
        }
    }
    return {};
}

}  // namespace tandra::output
