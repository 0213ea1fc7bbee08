#include "output/encode_setup/aac_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/sound_intake/sound_encoders.h"

namespace tandra::output {

Result<AudioEncoder> open_aac_encoder(uint64_t track, size_t stream_index) {
    OpenedSoundEncoder opened = TRY(open_aac_codec());
    AudioEncoder encoder;
    encoder.timeline.packed = opened.packed;
    encoder.encoder = std::move(opened.context);
    encoder.frame = std::move(opened.frame);
    encoder.stream_index = stream_index;
    encoder.track = track;
    return encoder;
}

Result<PipelineStream> aac_stream(const AudioEncoder& encoder) {
    PipelineStream stream;
    stream.kind = encoder.track == 99 ? StreamKind::AacTrack99 : StreamKind::AacTrack;
    stream.index = encoder.track;
    stream.parameters = CodecParametersPtr(avcodec_parameters_alloc());
    if (!stream.parameters) {
        return fail("aac: out of memory for the stream");
    }
    if (const int copied =
            avcodec_parameters_from_context(stream.parameters.get(), encoder.encoder.get());
        copied < 0) {
        return fail("aac: " + ffmpeg_error_text(copied));
    }
    stream.time_base_num = 1;
    stream.time_base_den = 48000;
    return stream;
}

}  // namespace tandra::output
