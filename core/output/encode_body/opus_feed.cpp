#include "output/encode_body/opus_feed.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <utility>

#include "output/sound_intake/sound_encoders.h"

namespace tandra::output {

std::expected<size_t, OutputError> add_opus_encoder(EncodeRun& run, uint64_t track, uint32_t kbps) {
    Result<OpenedSoundEncoder> opened = open_opus_codec(kbps);
    if (!opened) {
        return std::unexpected(OutputError(Other{opened.error().message}));
    }
    PipelineStream stream;
    stream.kind = StreamKind::OpusTrack;
    stream.index = track;
    stream.parameters = CodecParametersPtr(avcodec_parameters_alloc());
    if (!stream.parameters) {
        return std::unexpected(OutputError(Other{"libopus: out of memory for the stream"}));
    }
    if (avcodec_parameters_from_context(stream.parameters.get(), opened->context.get()) < 0) {
        return std::unexpected(OutputError(Other{"libopus: its stream couldn't be described"}));
    }
    stream.time_base_num = 1;
    stream.time_base_den = 48000;

    AudioEncoder encoder;
    encoder.timeline.packed = true;
    encoder.encoder = std::move(opened->context);
    encoder.frame = std::move(opened->frame);
    encoder.track = track;
    encoder.stream_index = run.loop.streams.size();
    run.loop.streams.push_back(std::move(stream));
    run.loop.audio_encoders.push_back(std::move(encoder));
    return run.loop.audio_encoders.back().stream_index;
}

}  // namespace tandra::output
