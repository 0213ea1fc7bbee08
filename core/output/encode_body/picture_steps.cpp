#include "output/encode_body/picture_steps.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>
#include <utility>

#include "output/captions/caption_schedule.h"
#include "output/captions/caption_sei.h"
#include "output/encode_body/output_slots.h"
#include "output/encode_setup/main_encoder.h"
#include "output/encode_setup/picture_converters.h"
#include "output/errors/output_log.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/gpu_input/card_input_check.h"
#include "output/picture_encode/frame_copies.h"
#include "output/x264/x264_codec_parameters.h"

namespace tandra::output {

namespace {

std::unexpected<OutputError> other_failure(std::string message) {
    return std::unexpected(OutputError(Other{std::move(message)}));
}

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using OwnedPacket = std::unique_ptr<AVPacket, PacketFree>;

Result<void> send_to_encoder(H264Encoder& encoder, AVFrame& frame, int64_t pts, bool keyframe) {
    frame.pts = pts;
    frame.pict_type = keyframe ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    frame.key_frame = keyframe ? 1 : 0;
    if (auto* x264 = std::get_if<X264Encoder>(&encoder)) {
        X264Frame picture;
        picture.y = frame.data[0];
        picture.y_stride = static_cast<size_t>(frame.linesize[0]);
        picture.uv = frame.data[1];
        picture.uv_stride = static_cast<size_t>(frame.linesize[1]);
        picture.width = static_cast<uint32_t>(frame.width);
        picture.height = static_cast<uint32_t>(frame.height);
        picture.pts = pts;
        picture.keyframe = keyframe;
        return x264_send_frame(*x264, picture);
    }
    const int sent = avcodec_send_frame(std::get<CodecContextPtr>(encoder).get(), &frame);
    if (sent < 0) {
        return fail(ffmpeg_error_text(sent));
    }
    return {};
}

// The encoder's next packet into `packet`; false when it has none ready.
bool next_packet(H264Encoder& encoder, AVPacket& packet) {
    if (auto* x264 = std::get_if<X264Encoder>(&encoder)) {
        X264Packet got;
        if (!read_x264_packet(*x264, got)) {
            return false;
        }
        if (av_new_packet(&packet, static_cast<int>(got.data.size())) < 0) {
            return false;
        }
        if (!got.data.empty()) {
            std::memcpy(packet.data, got.data.data(), got.data.size());
        }
        packet.pts = got.pts;
        packet.dts = got.dts;
        packet.flags = got.keyframe ? AV_PKT_FLAG_KEY : 0;
        return true;
    }
    return avcodec_receive_packet(std::get<CodecContextPtr>(encoder).get(), &packet) >= 0;
}

int32_t time_base_den(const EncodeRun& run) {
    return static_cast<int32_t>(std::clamp<uint64_t>(run.loop.fps_num, 1, INT32_MAX));
}
int32_t time_base_num(const EncodeRun& run) {
    return static_cast<int32_t>(std::clamp<uint64_t>(run.loop.fps_den, 1, INT32_MAX));
}

bool requested_by_outputs(EncodeRun& run) {
    bool requested = false;
    for (const OutputSinkPtr& sink : run.slots) {
        if (sink && sink->shares.keyframe_request->exchange(0) != 0) {
            requested = true;
        }
    }
    return requested;
}

// The packet with captions put in when some are due; else the packet itself.
const AVPacket& with_captions(EncodeRun& run, AVPacket& packet, OwnedPacket& captioned) {
    if (!run.captions) {
        return packet;
    }
    update_captions_taken(run);
    if (!run.captions->in_use.load() || packet.pts == AV_NOPTS_VALUE) {
        return packet;
    }
    const double divisor = run.loop.fps_num >= 2 ? run.loop.fps_num : 1;
    const double seconds = static_cast<double>(packet.pts) * run.loop.fps_den / divisor;
    std::optional<std::vector<uint8_t>> nal = next_caption_nal(*run.captions, seconds);
    if (!nal) {
        return packet;
    }
    std::optional<std::vector<uint8_t>> bytes;
    if (packet.data && packet.size > 0) {
        bytes = insert_caption_nal(
            std::span<const uint8_t>(packet.data, static_cast<size_t>(packet.size)), *nal);
    }
    if (!bytes) {
        if (!run.captions_said) {
            run.captions_said = true;
            log_output_line(fmt::format(
                "[tandra-captions] {}'s packets aren't Annex-B; captions left out of this encode",
                run.loop.encoder_name));
        }
        return packet;
    }
    captioned.reset(av_packet_alloc());
    if (!captioned || av_new_packet(captioned.get(), static_cast<int>(bytes->size())) < 0) {
        return packet;
    }
    std::memcpy(captioned->data, bytes->data(), bytes->size());
    av_packet_copy_props(captioned.get(), &packet);
    return *captioned;
}

// The rung's picture, scaled from the previous rung's when that one is at least as large (a
// smaller picture costs less to scale from), else from the full picture.
Result<void> scale_for_rung(RungEncoder& rung, const AVFrame& full, const AVFrame* previous) {
    const AVFrame* source = &full;
    SwsContext* scaler = rung.scaler.get();
    if (previous && previous->width >= rung.frame->width &&
        previous->height >= rung.frame->height) {
        const auto from_width = static_cast<uint32_t>(previous->width);
        const auto from_height = static_cast<uint32_t>(previous->height);
        if (!rung.other_scaler || rung.other_width != from_width ||
            rung.other_height != from_height) {
            rung.other_scaler =
                TRY(nv12_scaler(from_width, from_height, static_cast<uint32_t>(rung.frame->width),
                                static_cast<uint32_t>(rung.frame->height)));
            rung.other_width = from_width;
            rung.other_height = from_height;
        }
        source = previous;
        scaler = rung.other_scaler.get();
    }
    const int scaled = sws_scale(scaler, source->data, source->linesize, 0, source->height,
                                 rung.frame->data, rung.frame->linesize);
    if (scaled < 0) {
        return fail(ffmpeg_error_text(scaled));
    }
    return {};
}

// The rungs this picture goes to, in rung order: the active ones that are due, and every active
// one on a keyframe.
std::vector<bool> due_rungs(const EncodeRun& run, uint64_t index, bool keyframe) {
    std::vector<bool> due;
    for (const RungEncoder& rung : run.loop.rung_encoders) {
        due.push_back(rung.active && (keyframe || !rung.next_due ||
                                      static_cast<int64_t>(index) >= *rung.next_due));
    }
    return due;
}

// Gives the card input up for good and opens the encoders again on pictures through memory; the
// NV12 frame already holds the current picture.
std::expected<void, OutputError> fall_back_to_memory(EncodeRun& run, std::string_view reason) {
    log_output_line(
        fmt::format("[tandra-record] {} takes its pictures through memory from now on: {}",
                    run.loop.encoder_name, reason));
    return reopen_encoders(run);
}

// The picture onto the card for an encode that takes its pictures there, scaled there for every
// rung due: the rungs' card pictures in rung order. On any failure of the card the encode gives
// its card input up for good, its encoders are opened again on pictures through memory, and no
// card picture is returned.
std::expected<std::vector<std::optional<FramePtr>>, OutputError> feed_card(
    EncodeRun& run, bool changed, const std::vector<bool>& due) {
    EncodeLoop& loop = run.loop;
    if (!loop.card_input) {
        return {};
    }
    beat_phase(run, 2);
    Result<std::vector<std::optional<FramePtr>>> fed =
        card_input_feed(*loop.card_input, *loop.nv12_frame, changed, due);
    if (fed) {
        ++loop.card_input->pictures;
        return std::move(*fed);
    }
    if (auto fell = fall_back_to_memory(run, fed.error().message); !fell) {
        return std::unexpected(std::move(fell).error());
    }
    return {};
}

// A card path refused during its first pictures is given up for good; after them a refusal
// counts as the encoder's own failure.
constexpr uint64_t card_trial_pictures = 120;

}  // namespace

std::expected<void, OutputError> send_video_frame(EncodeRun& run, int64_t frame_number,
                                                  bool keyframe) {
    CardInput* card = run.loop.card_input.get();
    AVFrame& picture = card && card->picture ? *card->picture : *run.loop.nv12_frame;
    Result<void> sent = send_to_encoder(run.loop.encoder, picture, frame_number, keyframe);
    if (!sent) {
        return other_failure(sent.error().message);
    }
    return {};
}

std::expected<void, OutputError> drain_video_packets(EncodeRun& run) {
    OwnedPacket packet(av_packet_alloc());
    if (!packet) {
        return {};
    }
    while (next_packet(run.loop.encoder, *packet)) {
        run.beat->last_packet_ms.store(beat_now_ms(*run.beat));
        run.beat->packets_out.fetch_add(1);
        restamp_packet(run.pts_map, *packet);
        OwnedPacket captioned;
        const AVPacket& out = with_captions(run, *packet, captioned);
        send_to_outputs(run, out, 0, time_base_num(run), time_base_den(run));
        const int64_t shown = packet->pts == AV_NOPTS_VALUE ? 0 : packet->pts;
        carry_out_removals(run, [&](const QueuedRemoval& removal) {
            return static_cast<int64_t>(removal.stop_index) <= shown + 1;
        });
        av_packet_unref(packet.get());
    }
    return {};
}

void drain_rung_packets(EncodeRun& run, size_t rung) {
    OwnedPacket packet(av_packet_alloc());
    if (!packet) {
        return;
    }
    RungEncoder& encoder = run.loop.rung_encoders[rung];
    while (next_packet(encoder.encoder, *packet)) {
        restamp_packet(run.rung_maps[rung], *packet);
        send_to_outputs(run, *packet, encoder.stream_index, time_base_num(run), time_base_den(run));
        av_packet_unref(packet.get());
    }
}

void publish_input_mode(EncodeRun& run) {
    EncodeInput wanted;
    wanted.mode = 0;
    wanted.sizes.emplace_back(run.loop.width, run.loop.height);
    for (size_t i = 0; i < run.loop.rung_encoders.size(); ++i) {
        if (run.loop.rung_encoders[i].active && i < run.loop.settings.rungs.size()) {
            const Rung& rung = run.loop.settings.rungs[i];
            wanted.sizes.emplace_back(rung.width, rung.height);
        }
    }
    auto input = run.input->strict();
    if (*input != wanted) {
        *input = std::move(wanted);
    }
}

std::expected<void, OutputError> reopen_encoders(EncodeRun& run) {
    const EncodeSettings settings = run.loop.settings;
    const std::string name = run.loop.encoder_name;
    run.loop.card_input.reset();
    run.beat->card_input.store(false);

    Result<H264Encoder> main =
        open_h264_encoder(name, run.loop.card, main_shape(settings), settings.x264);
    if (!main) {
        log_output_line(
            fmt::format("[tandra-record] opening {} again failed: {}", name, main.error().message));
        return other_failure(fmt::format("{} couldn't be opened again: {}", name, main.error().message));
    }
    std::vector<H264Encoder> rungs;
    for (const Rung& rung : settings.rungs) {
        H264Shape shape = main_shape(settings);
        shape.width = rung.width;
        shape.height = rung.height;
        shape.kbps = rung.kbps;
        shape.fps_den = static_cast<uint32_t>(std::min<uint64_t>(
            uint64_t{std::max<uint32_t>(settings.fps_den, 1)} * std::max<uint32_t>(rung.divisor, 1),
            UINT32_MAX));
        Result<H264Encoder> opened = open_h264_encoder(name, run.loop.card, shape, settings.x264);
        if (!opened) {
            return other_failure(fmt::format("{} at {}x{} couldn't be opened again: {}", name, rung.width,
                                     rung.height, opened.error().message));
        }
        rungs.push_back(std::move(*opened));
    }

    if (Result<CodecParametersPtr> parameters = h264_stream_parameters(*main); parameters) {
        run.loop.streams[0].parameters = std::move(*parameters);
    }
    run.loop.encoder = std::move(*main);
    for (size_t i = 0; i < rungs.size() && i < run.loop.rung_encoders.size(); ++i) {
        RungEncoder& rung = run.loop.rung_encoders[i];
        if (Result<CodecParametersPtr> parameters = h264_stream_parameters(rungs[i]); parameters) {
            run.loop.streams[rung.stream_index].parameters = std::move(*parameters);
        }
        rung.encoder = std::move(rungs[i]);
        rung.keyframe_wanted = true;
    }
    run.keyframes.keyframe_wanted = true;
    return {};
}

std::expected<void, OutputError> reopen_video_encoder(EncodeRun& run, const std::string& reason) {
    const auto started = RunClock::now();
    log_output_line(fmt::format("[tandra-record] the video encoder ({}, {}x{}) is opened again: {}",
                           run.loop.encoder_name, run.loop.width, run.loop.height, reason));
    if (auto reopened = reopen_encoders(run); !reopened) {
        return reopened;
    }
    const auto now = RunClock::now();
    run.reopens.note(now);
    const auto live = std::ranges::count_if(run.slots, [](const auto& sink) { return !!sink; });
    log_output_line(fmt::format(
        "[tandra-record] {} is open again in {} ms ({} of {} in {} s); its {} output(s) carry on "
        "from a keyframe",
        run.loop.encoder_name,
        std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count(),
        run.reopens.times.size(), most_reopens, reopen_window_length.count(), live));
    return {};
}

std::expected<void, OutputError> encode_picture(
    EncodeRun& run, uint64_t index, const std::shared_ptr<const std::vector<uint8_t>>& pixels,
    PictureKind kind) {
    EncodeLoop& loop = run.loop;
    if (kind == PictureKind::Rgba) {
        run.held_picture.reset();
        Result<void> copied =
            copy_rgba_into_frame(*loop.rgba_frame, *pixels, loop.width, loop.height);
        if (!copied) {
            return other_failure(copied.error().message);
        }
        const int scaled = sws_scale(loop.converter.get(), loop.rgba_frame->data,
                                     loop.rgba_frame->linesize, 0, static_cast<int>(loop.height),
                                     loop.nv12_frame->data, loop.nv12_frame->linesize);
        if (scaled < 0) {
            return other_failure(ffmpeg_error_text(scaled));
        }
    } else if (kind == PictureKind::Nv12) {
        run.held_picture.reset();
        Result<void> copied =
            copy_nv12_into_frame(*loop.nv12_frame, *pixels, loop.width, loop.height);
        if (!copied) {
            return other_failure(copied.error().message);
        }
    }

    const std::optional<int64_t> frame_number = run.pts_map.record(index);
    if (!frame_number) {
        return {};
    }
    bool keyframe =
        run.keyframes.decide(index, requested_by_outputs(run), loop.timing.keyframe_frames);

    std::vector<std::optional<FramePtr>> card_rungs;
    if (loop.card_input) {
        auto fed = feed_card(run, kind != PictureKind::Held, due_rungs(run, index, keyframe));
        if (!fed) {
            return std::unexpected(std::move(fed).error());
        }
        card_rungs = std::move(*fed);
        if (!loop.card_input) {
            // The encoders were opened again: this picture starts them on a keyframe.
            run.keyframes.last_keyframe = index;
            run.keyframes.keyframe_wanted = false;
            keyframe = true;
        }
    }

    beat_phase(run, 3);
    const auto submit_started = RunClock::now();
    std::expected<void, OutputError> sent = send_video_frame(run, *frame_number, keyframe);
    if (!sent) {
        const std::string error = fmt_output_error(sent.error());
        if (loop.card_input && run.card_pictures < card_trial_pictures) {
            if (auto fell = fall_back_to_memory(
                    run, fmt::format("{} refused its first pictures on the card ({})",
                                     loop.encoder_name, error));
                !fell) {
                return fell;
            }
        } else if (!run.reopens.allowed(loop.encoder_name, RunClock::now())) {
            return sent;
        } else if (auto reopened =
                       reopen_video_encoder(run, fmt::format("it failed ({})", error));
                   !reopened) {
            return reopened;
        }
        run.keyframes.last_keyframe = index;
        run.keyframes.keyframe_wanted = false;
        keyframe = true;
        sent = send_video_frame(run, *frame_number, true);
        if (!sent) {
            return other_failure(fmt::format("{} failed again after it was opened again: {}",
                                     loop.encoder_name, fmt_output_error(sent.error())));
        }
    }

    if (loop.card_input) {
        ++run.card_pictures;
    }
    const uint64_t now_ms = beat_now_ms(*run.beat);
    uint64_t unset = beat_unset;
    run.beat->first_picture_ms.compare_exchange_strong(unset, now_ms);
    run.beat->last_picture_ms.store(now_ms);
    run.beat->pictures_in.fetch_add(1);
    beat_phase(run, 4);
    if (auto drained = drain_video_packets(run); !drained) {
        return drained;
    }
    beat_phase(run, 5);
    const double elapsed_ms =
        std::chrono::duration<double, std::milli>(RunClock::now() - submit_started).count();
    ++run.video_submitted;
    run.video_submit_ms += elapsed_ms;
    run.video_submit_max_ms = std::max(run.video_submit_max_ms, elapsed_ms);

    const AVFrame* previous = nullptr;  // the last rung's picture of this one
    for (size_t i = 0; i < loop.rung_encoders.size(); ++i) {
        RungEncoder& rung = loop.rung_encoders[i];
        rung.keyframe_wanted = rung.keyframe_wanted || keyframe;
        if (!rung.active ||
            (rung.next_due && static_cast<int64_t>(index) < *rung.next_due && !keyframe)) {
            continue;
        }
        const std::optional<int64_t> rung_frame = run.rung_maps[i].record(index);
        if (!rung_frame) {
            continue;
        }
        rung.next_due = static_cast<int64_t>(index + rung.divisor);
        const bool rung_key = std::exchange(rung.keyframe_wanted, false);
        AVFrame* rung_picture = nullptr;
        if (loop.card_input && i < card_rungs.size() && card_rungs[i] && *card_rungs[i]) {
            rung_picture = card_rungs[i]->get();  // scaled on the card
        } else {
            if (auto scaled = scale_for_rung(rung, *loop.nv12_frame, previous); !scaled) {
                return other_failure(scaled.error().message);
            }
            rung_picture = rung.frame.get();
            previous = rung_picture;
        }
        Result<void> rung_sent =
            send_to_encoder(rung.encoder, *rung_picture, *rung_frame, rung_key);
        if (!rung_sent) {
            if (loop.card_input && run.card_pictures <= card_trial_pictures) {
                if (auto fell = fall_back_to_memory(
                        run, fmt::format("{} refused its first {}x{} pictures on the card ({})",
                                         loop.encoder_name, rung.frame->width, rung.frame->height,
                                         rung_sent.error().message));
                    !fell) {
                    return fell;
                }
                break;
            }
            return other_failure(rung_sent.error().message);
        }
        drain_rung_packets(run, i);
    }
    publish_input_mode(run);
    return {};
}

std::expected<void, OutputError> finish_video(EncodeRun& run) {
    beat_phase(run, 4);
    if (auto* x264 = std::get_if<X264Encoder>(&run.loop.encoder)) {
        if (Result<void> finished = finish_x264(*x264); !finished) {
            return other_failure(finished.error().message);
        }
    } else {
        const int ended =
            avcodec_send_frame(std::get<CodecContextPtr>(run.loop.encoder).get(), nullptr);
        if (ended < 0) {
            return other_failure(ffmpeg_error_text(ended));
        }
    }
    if (auto drained = drain_video_packets(run); !drained) {
        return drained;
    }
    for (size_t i = 0; i < run.loop.rung_encoders.size(); ++i) {
        H264Encoder& encoder = run.loop.rung_encoders[i].encoder;
        if (auto* x264 = std::get_if<X264Encoder>(&encoder)) {
            (void)finish_x264(*x264);
        } else {
            (void)avcodec_send_frame(std::get<CodecContextPtr>(encoder).get(), nullptr);
        }
        drain_rung_packets(run, i);
    }
    return {};
}

}  // namespace tandra::output
