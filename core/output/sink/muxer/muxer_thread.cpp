#include "output/sink/muxer/muxer_thread.h"

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
}

#include "base/saturate.h"
#include "output/sink/muxer/muxer_output.h"
#include "output/sink/muxer/send_rate.h"

namespace tandra::output {
namespace {

uint64_t size_on_disk(const MuxerTarget& target, uint64_t counted) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(std::get<MuxerFile>(target).path, failed);
    return failed ? counted : static_cast<uint64_t>(size);
}

void finish_status(const MuxerRun& run, std::optional<OutputError> error, bool replace) {
    SinkStatusGuard status = lock_sink_status(*run.status);
    if (error && (replace || !status->error)) {
        status->error = fmt_output_error(*error);
    }
    if (std::holds_alternative<MuxerFile>(run.deadlines.target)) {
        if (run.file_reply) {
            // What this writer wrote, for the sink's closing report: sent before `finished`, so
            // whoever sees the sink finished finds the reply waiting.
            FileWriterReply reply;
            reply.bytes = status->bytes;
            reply.written_frames = status->written_frames;
            reply.written_ticks = status->written_ticks;
            reply.error = status->error;
            (void)run.file_reply->try_send(std::move(reply));
        }
        status->bytes = size_on_disk(run.deadlines.target, status->bytes);
    }
    status->finished = true;
}

// The pictures of a file written so far and the span of their time line, in the ticks of the
// video's own time base (one a frame for the encoder's pictures).
struct WrittenVideo {
    std::optional<std::pair<int64_t, int64_t>> span;  // first picture's start, latest one's end

    uint64_t add(int64_t pts, int64_t duration) {
        const int64_t end = saturating_add(pts, duration < 1 ? 1 : duration);
        span = span ? std::pair{std::min(span->first, pts), std::max(span->second, end)}
                    : std::pair{pts, end};
        const int64_t ticks = saturating_sub(span->second, span->first);
        return ticks > 0 ? static_cast<uint64_t>(ticks) : 0;
    }
};

// Writes packets until the channel ends; the write error that ended it, if one did.
std::optional<OutputError> write_packets(MuxerRun& run, MuxerOutput& output,
                                         const std::vector<AVRational>& time_bases) {
    const bool is_file = std::holds_alternative<MuxerFile>(run.deadlines.target);
    // FFmpeg reads no Matroska file without a cluster: the first one ends after the first picture
    // (the muxer holds a sound packet back until the next packet), so that the recording opens
    // from then on, not only after its first second.
    bool cut_first_cluster = is_file && sink_format(run.deadlines.target).muxer == "matroska";
    SendRateWindow window;
    WrittenVideo written;
    for (;;) {
        auto next = run.packets.recv();
        if (!next) {
            return std::nullopt;
        }
        EncodedPacket& packet = *next;
        if (!packet.packet || packet.slot >= time_bases.size()) {
            count_sink_drops(*run.status, 1);  // not a stream of this sink: never written
            continue;
        }
        AVPacket* raw = packet.packet.get();
        // The picture's time in the encoder's own ticks, before the muxer's time base.
        const bool timed_picture = is_file && packet.slot == 0 && raw->pts != AV_NOPTS_VALUE;
        const int64_t picture_pts = raw->pts;
        const int64_t picture_duration = raw->duration;
        raw->stream_index = static_cast<int>(packet.slot);
        av_packet_rescale_ts(raw, AVRational{packet.time_base.num, packet.time_base.den},
                             time_bases[packet.slot]);
        const uint64_t size = packet.size();
        if (raw->data == nullptr && raw->side_data_elems == 0) {
            return muxer_error(run.deadlines.target, AVERROR_INVALIDDATA);
        }
        rearm(*run.deadlines.guard, run.deadlines.io_limit);
        int code = av_interleaved_write_frame(output.format, raw);
        if (code >= 0 && cut_first_cluster && packet.slot == 0) {
            cut_first_cluster = false;
            code = av_interleaved_write_frame(output.format, nullptr);
            if (code >= 0) {
                code = av_write_frame(output.format, nullptr);
            }
        }
        if (code < 0) {
            return guarded_call_error(run.deadlines, code, false);
        }
        if (output.file && output.file->failure() != 0) {
            return muxer_error(run.deadlines.target, AVERROR(output.file->failure()));
        }
        SinkStatusGuard status = lock_sink_status(*run.status);
        status->bytes += size;
        ++status->packets;
        if (packet.slot == 0) {
            ++status->video_frames;
            if (!status->first_picture_at) {
                status->first_picture_at =
                    packet.shown_at.value_or(std::chrono::steady_clock::now());
            }
            if (is_file) {
                ++status->written_frames;
            }
        }
        if (timed_picture) {
            status->written_ticks = written.add(picture_pts, picture_duration);
        }
        if (!is_file) {
            update_send_rate(window, *status, run.clock());
        }
    }
}

}  // namespace

void run_muxer_sink(MuxerRun run) {
    MuxerOutput output;
    if (auto opened = open_muxer_output(run.deadlines, run.streams, output); !opened) {
        output.close();
        (void)run.started.try_send(std::unexpected(std::move(opened.error())));
        return;
    }
    if (run.deadlines.guard->aborted.load()) {
        return;  // given up while opening: the start has already failed, the status stays as it was
    }
    std::vector<AVRational> time_bases;
    for (unsigned i = 0; i < output.format->nb_streams; ++i) {
        time_bases.push_back(output.format->streams[i]->time_base);
    }
    {
        SinkStatusGuard status = lock_sink_status(*run.status);
        status->phase = "live";
    }
    (void)run.started.try_send(MuxerStartResult{});
    run.started = {};

    if (std::optional<OutputError> failed = write_packets(run, output, time_bases)) {
        // No trailer after a failed write: the file holds every fragment written before it.
        rearm(*run.deadlines.guard, run.deadlines.io_limit);
        output.close();
        finish_status(run, std::move(failed), true);
        return;
    }
    rearm(*run.deadlines.guard, run.deadlines.io_limit);
    const int trailer = av_write_trailer(output.format);
    std::optional<OutputError> error;
    if (trailer < 0) {
        error = guarded_call_error(run.deadlines, trailer, false);
    }
    rearm(*run.deadlines.guard, run.deadlines.io_limit);
    if (const int closed = output.close(); closed < 0 && !error) {
        error = muxer_error(run.deadlines.target, closed);
    }
    finish_status(run, std::move(error), false);
}

}  // namespace tandra::output
