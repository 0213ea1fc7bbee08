#include "output/encode_body/sound_handing.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "output/encode_body/output_slots.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/sound_intake/sound_drain.h"

#include <algorithm>

#include "base/saturate.h"

namespace tandra::output {

namespace {

// Sound comes ahead of the pictures by the drawing and read-back behind each, and waits for them;
// it waits no longer than this, so a stalled picture road never holds a stream's sound back long.
constexpr int64_t longest_sound_wait = sound_rate;

// Where the pictures taken in so far end on the sound's time line, in samples; unset before the
// first.
std::optional<int64_t> pictures_reach(const EncodeRun& run) {
    if (!run.video_epoch || !run.next_index || run.loop.fps_num == 0) {
        return std::nullopt;
    }
    const unsigned __int128 reach = static_cast<unsigned __int128>(*run.next_index) * sound_rate *
                                    run.loop.fps_den / run.loop.fps_num;
    return reach > INT64_MAX ? INT64_MAX : static_cast<int64_t>(reach);
}

}  // namespace

std::expected<void, OutputError> drain_audio_encoder(EncodeRun& run, AudioEncoder& encoder,
                                                     bool flush) {
    SoundTimeline& timeline = encoder.timeline;
    const std::optional<int64_t> reach = pictures_reach(run);
    const int64_t queued_end =
        saturating_add(timeline.sent, static_cast<int64_t>(timeline.left.size()));
    timeline.until = reach ? std::optional(std::max(*reach, saturating_sub(queued_end,
                                                                           longest_sound_wait)))
                           : std::nullopt;
    const size_t stream = encoder.stream_index;
    return drain_sound_encoder(
        *encoder.encoder, *encoder.frame, encoder.timeline, flush,
        [&](const AVPacket& packet) { send_to_outputs(run, packet, stream, 1, sound_rate); });
}

namespace {

// A period whose sound the mixer filled with silence is told once it is in the file, once for
// the period whichever track brings it: sound from before the first picture, cut off, lacks
// nothing anyone hears.
void count_filled_period(EncodeRun& run, uint64_t sequence) {
    auto stats = run.stats->strict();
    if (sequence >= stats->audio_filled_from) {
        stats->audio_filled += 1;
        stats->audio_filled_from = sequence + 1;
    }
}

}  // namespace

std::expected<void, OutputError> hand_sound_block(EncodeRun& run, const SoundBlock& block) {
    if (!block.samples) {
        return {};
    }
    bool placed = false;
    for (AudioEncoder& encoder : run.loop.audio_encoders) {
        if (encoder.track != block.track) {
            continue;
        }
        const SoundBlockView view{block.sequence, *block.samples, block.made_at};
        if (!place_sound_block(encoder.timeline, view, run.video_epoch)) {
            continue;
        }
        placed = true;
        if (auto drained = drain_audio_encoder(run, encoder, false); !drained) {
            return drained;
        }
    }
    if (placed && block.filled) {
        count_filled_period(run, block.sequence);
    }
    return {};
}

std::expected<void, OutputError> finish_sound(EncodeRun& run) {
    AVPacket* packet = av_packet_alloc();
    if (!packet) {
        return std::unexpected(OutputError(Other{"out of memory for the last sound packets"}));
    }
    std::expected<void, OutputError> result;
    // The recording ends with its last picture: sound mixed for the instants after it, while
    // that picture was still being drawn, is left out.
    const std::optional<int64_t> reach = pictures_reach(run);
    for (AudioEncoder& encoder : run.loop.audio_encoders) {
        if (reach) {
            cut_sound_at(encoder.timeline, *reach);
        }
        if (auto drained = drain_audio_encoder(run, encoder, true); !drained) {
            result = drained;
            break;
        }
        if (const int ended = avcodec_send_frame(encoder.encoder.get(), nullptr); ended < 0) {
            result = std::unexpected(OutputError(Other{ffmpeg_error_text(ended)}));
            break;
        }
        while (avcodec_receive_packet(encoder.encoder.get(), packet) >= 0) {
            send_to_outputs(run, *packet, encoder.stream_index, 1, sound_rate);
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    return result;
}

}  // namespace tandra::output
