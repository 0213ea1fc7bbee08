#pragma once
// The opened encoders of one encode and what its loop keeps beside them: the H.264 encoder of the
// full picture and one per rung, one AAC encoder per sound track, the RGBA-to-NV12 converter and
// the rungs' scalers with the frames they write into, the stream list the outputs choose from,
// and the timing the loop keeps to.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/encode_setup/encode_settings.h"
#include "output/ffmpeg_owners/ffmpeg_owners.h"
#include "output/sound_intake/sound_timeline.h"
#include "output/encoder_choice/card_encodes.h"
#include "output/encoder_choice/card_input.h"
#include "output/encoder_choice/card_path.h"
#include "output/encoder_choice/encode_card.h"
#include "output/encoder_choice/h264_encoder.h"
#include "output/x264/x264_codec_parameters.h"

namespace tandra::output {

enum class StreamKind : uint8_t {
    MainVideo = 0,
    Rung = 1,
    AacTrack = 2,
    AacTrack99 = 3,  // the track whose number is 99
    OpusTrack = 4,
};

struct PipelineStream {
    StreamKind kind = StreamKind::MainVideo;
    uint64_t index = 0;  // rungs: position + 1; sound: the track number
    CodecParametersPtr parameters;
    int32_t time_base_num = 1;
    int32_t time_base_den = 1;
};

// One sound encoder of the encode: where its blocks sit on the encode's timeline and the samples
// not yet given to it (`timeline.packed`: interleaved samples, Opus; AAC takes planar ones).
struct AudioEncoder {
    SoundTimeline timeline;
    CodecContextPtr encoder;
    FramePtr frame;  // nb_samples is the encoder's frame size
    size_t stream_index = 0;
    uint64_t track = 0;
};

struct RungEncoder {
    H264Encoder encoder;
    uint32_t pts_step = 1;  // the divisor
    std::optional<int64_t> next_due;
    ScalerPtr scaler;        // full-size NV12 to the rung's size
    ScalerPtr other_scaler;  // made when a source of another size comes
    uint32_t other_width = 0;   // the source size `other_scaler` was made for
    uint32_t other_height = 0;
    FramePtr frame;          // the rung's NV12 picture
    uint32_t divisor = 1;
    size_t stream_index = 0;
    bool keyframe_wanted = false;
    bool active = true;
};

enum class ZeroCopyState : uint8_t { Waiting = 0, Switched = 1, None = 2 };

struct EncodeLoop {
    H264Encoder encoder;
    CardEncodeRegistration card_registration;
    // The number of rungs the health watch sheds from; none when the rungs aren't shed.
    std::optional<size_t> health_watch_rungs;
    std::vector<PipelineStream> streams;  // main video, AAC tracks, rungs
    std::string encoder_name;
    std::vector<AudioEncoder> audio_encoders;
    std::vector<RungEncoder> rung_encoders;
    EncodeSettings settings;
    std::optional<EncodeCard> card;
    std::unique_ptr<CardInput> card_input;  // present: pictures go to the encoder on the card
    std::optional<std::string> card_path_note;
    std::optional<std::string> left_out;  // a hardware encoder Automatic left out
    EncodeTiming timing;
    ScalerPtr converter;  // RGBA to NV12 at the encode's size
    FramePtr rgba_frame;
    FramePtr nv12_frame;
    ZeroCopySetting zero_copy_setting = ZeroCopySetting::Automatic;
    ZeroCopyState zero_copy_state = ZeroCopyState::None;
    uint32_t fps_num = 30;
    uint32_t fps_den = 1;
    uint32_t width = 0;
    uint32_t height = 0;
};

}  // namespace tandra::output
