#include "output/encode_setup/open_output_encoders.h"

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <climits>

#include "gpu/cards/gpu_choice.h"
#include "output/encode_setup/aac_encoder.h"
#include "output/encode_setup/main_encoder.h"
#include "output/encode_setup/picture_converters.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/errors/record_log.h"

namespace tandra::output {
namespace {

std::unexpected<OutputError> other(std::string message) {
    return std::unexpected(OutputError(Other{std::move(message)}));
}

int32_t time_base_part(uint64_t n) {
    return static_cast<int32_t>(std::clamp<uint64_t>(n, 1, INT32_MAX));
}

std::string place_text(const std::string& name, const std::optional<EncodeCard>& card) {
    if (!card) {
        return is_x264_name(name) ? "on the CPU" : "on the card its driver chose (Automatic)";
    }
    if (gpu::encode_card_setting()) {
        return fmt::format("{}, chosen in Settings › Graphics cards", card_label(*card));
    }
    const std::optional<gpu::AdapterId> automatic = gpu::automatic_card();
    return fmt::format("{} (Automatic: {})", card_label(*card),
                       automatic ? automatic->name : std::string("its encoder"));
}

}  // namespace

std::expected<EncodeLoop, OutputError> open_output_encoders(const EncodeSettings& settings,
                                                            bool card_path_allowed) {
    // FFmpeg's own chatter (an AAC encoder closed unused prints its average quantizer) stays out
    // of the log; its errors are still written.
    av_log_set_level(AV_LOG_ERROR);
    SetupCandidates setup = setup_candidates(settings);
    OpenedMain opened = TRY(open_main_encoder(setup.candidates, settings, card_path_allowed));

    EncodeLoop loop;
    loop.encoder = std::move(opened.encoder);
    loop.encoder_name = opened.name;
    loop.card = opened.card;
    loop.card_input = std::move(opened.card_input);
    loop.card_path_note = opened.card_path_note;
    loop.left_out = std::move(setup.left_out);
    loop.settings = settings;
    if (opened.card_path_note) {
        record_log(fmt::format("[tandra-record] {} takes its pictures through memory: {}",
                               opened.name, *opened.card_path_note));
    }

    const uint64_t num = std::max<uint32_t>(settings.fps_num, 1);
    const uint64_t den = std::max<uint32_t>(settings.fps_den, 1);
    {
        Result<CodecParametersPtr> parameters = h264_stream_parameters(loop.encoder);
        if (!parameters) {
            return other(parameters.error().message);
        }
        loop.streams.push_back(PipelineStream{StreamKind::MainVideo, 0, std::move(*parameters),
                                              time_base_part(den), time_base_part(num)});
    }

    if (settings.audio_on) {
        const std::vector<uint64_t> tracks =
            settings.audio_tracks.empty() ? std::vector<uint64_t>{0} : settings.audio_tracks;
        for (const uint64_t track : tracks) {
            Result<AudioEncoder> aac = open_aac_encoder(track, loop.streams.size());
            if (!aac) {
                return other(aac.error().message);
            }
            Result<PipelineStream> stream = aac_stream(*aac);
            if (!stream) {
                return other(stream.error().message);
            }
            loop.streams.push_back(std::move(*stream));
            loop.audio_encoders.push_back(std::move(*aac));
        }
    }

    {
        Result<ScalerPtr> converter = rgba_to_nv12_converter(settings.width, settings.height);
        Result<FramePtr> rgba = picture_frame(settings.width, settings.height, AV_PIX_FMT_RGBA);
        Result<FramePtr> nv12 = picture_frame(settings.width, settings.height, AV_PIX_FMT_NV12);
        if (!converter) {
            return other(converter.error().message);
        }
        if (!rgba) {
            return other(rgba.error().message);
        }
        if (!nv12) {
            return other(nv12.error().message);
        }
        loop.converter = std::move(*converter);
        loop.rgba_frame = std::move(*rgba);
        loop.nv12_frame = std::move(*nv12);
    }

    for (size_t position = 0; position < settings.rungs.size(); ++position) {
        const Rung& rung = settings.rungs[position];
        const uint32_t divisor = std::max<uint32_t>(rung.divisor, 1);
        std::optional<H264Encoder> encoder;
        if (position < opened.card_rungs.size() && opened.card_rungs[position]) {
            encoder = std::move(*opened.card_rungs[position]);
        } else {
            H264Shape shape = main_shape(settings);
            shape.width = rung.width;
            shape.height = rung.height;
            shape.kbps = rung.kbps;
            shape.fps_den = static_cast<uint32_t>(
                std::min<uint64_t>(den * divisor, UINT32_MAX));
            Result<H264Encoder> rung_encoder =
                open_h264_encoder(opened.name, opened.card, shape, settings.x264);
            if (!rung_encoder) {
                return other(fmt::format("{} at {}x{}: {}", opened.name, rung.width,
                                         rung.height, rung_encoder.error().message));
            }
            encoder = std::move(*rung_encoder);
        }
        Result<CodecParametersPtr> parameters = h264_stream_parameters(*encoder);
        if (!parameters) {
            return other(parameters.error().message);
        }
        loop.streams.push_back(PipelineStream{StreamKind::Rung, position + 1,
                                              std::move(*parameters),
                                              time_base_part(den * divisor), time_base_part(num)});
        Result<ScalerPtr> scaler =
            nv12_scaler(settings.width, settings.height, rung.width, rung.height);
        if (!scaler) {
            return other(scaler.error().message);
        }
        Result<FramePtr> frame = picture_frame(rung.width, rung.height, AV_PIX_FMT_NV12);
        if (!frame) {
            return other(frame.error().message);
        }
        RungEncoder made;
        made.encoder = std::move(*encoder);
        made.pts_step = divisor;
        made.scaler = std::move(*scaler);
        made.frame = std::move(*frame);
        made.divisor = divisor;
        made.stream_index = loop.streams.size() - 1;
        loop.rung_encoders.push_back(std::move(made));
    }

    record_log(fmt::format("[tandra-record] encoding {}x{} with {} {}", settings.width,
                           settings.height, opened.name, place_text(opened.name, opened.card)));
    if (loop.card_input) {
        record_log(fmt::format("[tandra-record] {} takes its pictures on the graphics card ({}){}",
                               opened.name, loop.card_input->description(),
                               settings.rungs.empty() ? "" : ", the lower qualities scaled there"));
    }
    if (card_path_allowed && !loop.card_input && !is_x264_name(opened.name)) {
        loop.zero_copy_setting = zero_copy_setting();
        if (!zero_copy_refusal(loop.zero_copy_setting, opened.name)) {
            record_log(fmt::format(
                "[tandra-record] encode: {} will take the renderer's pictures on the card once "
                "one checks out (until then they're copied through memory)",
                opened.name));
            loop.zero_copy_state = ZeroCopyState::Waiting;
        }
    }

    loop.timing = encode_timing(settings);
    loop.card_registration = register_card_encode(opened.card, opened.name);
    if (settings.shed && !settings.rungs.empty()) {
        loop.health_watch_rungs = settings.rungs.size();
    }
    loop.fps_num = settings.fps_num;
    loop.fps_den = settings.fps_den;
    loop.width = settings.width;
    loop.height = settings.height;
    return loop;
}

}  // namespace tandra::output
